// Replays fuzz inputs without libFuzzer: every file named on the command line, or found in a
// folder named there, goes once through the target's LLVMFuzzerTestOneInput. The normal test
// run uses it to replay each target's seed corpus, earlier findings included.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* fp_pData, size_t fp_uSize);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> tmp_Files;
    for (int i = 1; i < argc; ++i)
    {
        // Absolute: a target may change the working directory (the GUI targets do).
        const fs::path tmp_Arg = fs::absolute(argv[i]);
        if (fs::is_directory(tmp_Arg))
        {
            for (const fs::directory_entry& e : fs::directory_iterator(tmp_Arg))
                if (e.is_regular_file())
                    tmp_Files.push_back(e.path());
        }
        else
            tmp_Files.push_back(tmp_Arg);
    }
    std::sort(tmp_Files.begin(), tmp_Files.end());
    for (const fs::path& tmp_Path : tmp_Files)
    {
        std::ifstream tmp_File(tmp_Path, std::ios::binary);
        if (!tmp_File)
        {
            std::fprintf(stderr, "cannot read %s\n", tmp_Path.c_str());
            return 1;
        }
        const std::vector<uint8_t> tmp_Bytes((std::istreambuf_iterator<char>(tmp_File)),
                                             std::istreambuf_iterator<char>());
        std::printf("%s\n", tmp_Path.filename().c_str());
        std::fflush(stdout);
        // A null pointer for no bytes, as libFuzzer may pass.
        LLVMFuzzerTestOneInput(tmp_Bytes.empty() ? nullptr : tmp_Bytes.data(), tmp_Bytes.size());
    }
    std::printf("replayed %zu inputs\n", tmp_Files.size());
    return 0;
}
