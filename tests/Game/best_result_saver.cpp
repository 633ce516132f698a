// A test program that saves best results in a loop through the game's own SaveFile, in the
// working directory's DATA folder, so that a test can kill it at any moment. Before each save it
// writes "b <index>" to standard output and after it "e <index>", each line with one write, so
// whoever kills it knows which records were begun and which were finished.
// Usage: best_result_saver FIRST COUNT
#include "CVelora/cvelora_ehs.h"
#include "Game/highscore.h"
#include "best_result_records.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
bool Announce(char fp_cWhat, int fp_iIndex)
{
    const std::string tmp_strLine =
        std::string(1, fp_cWhat) + ' ' + std::to_string(fp_iIndex) + '\n';
    return write(STDOUT_FILENO, tmp_strLine.data(), tmp_strLine.size()) ==
           static_cast<ssize_t>(tmp_strLine.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: best_result_saver FIRST COUNT\n");
        return 2;
    }
    const int tmp_iFirst = std::atoi(argv[1]);
    const int tmp_iCount = std::atoi(argv[2]);
    try
    {
        for (int i = tmp_iFirst; i < tmp_iFirst + tmp_iCount; ++i)
        {
            // A reader that went away ends the loop (and SIGPIPE ends the program first).
            if (!Announce('b', i))
                return 1;
            g_strBestName = RecordName(i);
            g_fBestTime = RecordTime(i);
            SaveFile();
            if (!Announce('e', i))
                return 1;
        }
    }
    catch (const CEHSException& e)
    {
        std::fprintf(stderr, "best_result_saver: %s\n", e.m_strDesc.c_str());
        return 1;
    }
    return 0;
}
