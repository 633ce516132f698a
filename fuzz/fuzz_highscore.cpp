// libFuzzer target: any bytes as the best-result file DATA/qbhs.dat read by LoadFile, in a
// scratch folder. A record it accepts is turned into the clock text the main screen shows, then
// written back with SaveFile and read again: it must come back unchanged.
#include "CVelora/cvelora.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Game/highscore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string g_strScratch;

// The scratch folder becomes the working directory: LoadFile reads DATA/ below it and the
// engine writes its log there. It lies in memory where there is a memory file system: the
// record is written through a rename, which makes a disk file system flush every time.
void Start()
{
    static const bool s_bStarted = []
    {
        std::string tmp_strDir =
            std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
            "/fuzz_highscore_XXXXXX";
        if (mkdtemp(tmp_strDir.data()) == nullptr || chdir(tmp_strDir.c_str()) != 0)
            std::abort();
        g_strScratch = tmp_strDir;
        std::atexit([] { std::filesystem::remove_all(g_strScratch); });
        std::filesystem::create_directories("DATA");
        g_pVLA = new CVelora;
        return true;
    }();
    (void)s_bStarted;
}

void WriteBestResultFile(const uint8_t* fp_pData, size_t fp_uSize)
{
    std::FILE* tmp_pFile = std::fopen(kBestResultFile, "wb");
    if (tmp_pFile == nullptr)
        std::abort();
    if (fp_uSize != 0 && std::fwrite(fp_pData, 1, fp_uSize, tmp_pFile) != fp_uSize)
        std::abort();
    std::fclose(tmp_pFile);
}

// LoadFile's outcome: true when it took the file; a Game error (a damaged file) is false, as
// the program's top-level handler ends the run with a report.
bool Load()
{
    try
    {
        return LoadFile();
    }
    catch (const CEHSException&)
    {
        return false;
    }
    catch (const char*)
    {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* fp_pData, size_t fp_uSize)
{
    Start();
    WriteBestResultFile(fp_pData, fp_uSize);
    if (Load())
    {
        // What was taken is the name of one or more bytes before the first zero byte, followed
        // by four bytes of a time above zero.
        const std::string tmp_strName = g_strBestName;
        const float tmp_fTime = g_fBestTime;
        if (tmp_strName.empty() || tmp_strName.size() + 5 > fp_uSize ||
            std::memcmp(tmp_strName.data(), fp_pData, tmp_strName.size()) != 0 ||
            fp_pData[tmp_strName.size()] != 0 || !(tmp_fTime > 0.0f))
            std::abort();
        if (TimeToText(tmp_fTime).empty())
            std::abort();
        SaveFile();
        if (!Load() || g_strBestName != tmp_strName || g_fBestTime != tmp_fTime)
            std::abort();
    }
    // Keep the log from filling the disk over a long run.
    struct stat tmp_Stat;
    if (stat("gamelog.txt", &tmp_Stat) == 0 && tmp_Stat.st_size > (1 << 20))
        std::remove("gamelog.txt");
    return 0;
}
