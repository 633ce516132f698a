// The best result survives a killed game: a saver program writes numbered records through the
// game's SaveFile in a loop and is killed with SIGKILL at random moments, hundreds of times in
// one folder; after every kill the file holds either the last record it finished or the one it
// was writing, whole, and the game's LoadFile reads exactly that record.
#include "CVelora/cvelora.h"
#include "Game/gameinit_routine.h"
#include "Game/highscore.h"
#include "best_result_records.h"
#include "test_support.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// A sanitized saver takes ten times as long to start; the memory checks need fewer rounds.
constexpr int kRounds = 60;
#else
constexpr int kRounds = 300;
#endif
constexpr int kSaverCount = 1000000; // far more than any round reaches before its kill
const char* const kTempFile = "DATA/qbhs.dat.tmp";

// What one killed saver reported: the highest record it began and the highest it finished
// (-1 for none).
struct SaverReport
{
    int m_iLastBegun = -1;
    int m_iLastFinished = -1;
    std::string m_strError; // "" when the saver was killed and its report is well formed
};

class BestResultKillTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        std::filesystem::create_directories("DATA");
        // LoadFile logs through the engine root; nothing else of the engine is started.
        m_pVLA = new CVelora();
        g_pVLA = m_pVLA;
    }
    void TearDown() override
    {
        g_pVLA = nullptr;
        delete m_pVLA;
        TempDirTest::TearDown();
    }

    // Starts the saver at record fp_iFirst, kills it fp_iDelayUs microseconds after it began
    // its first save (or after its start, when fp_bFromStart), and reads what it reported.
    SaverReport RunAndKill(int fp_iFirst, int fp_iDelayUs, bool fp_bFromStart)
    {
        SaverReport tmp_Report;
        int tmp_aPipe[2];
        if (pipe(tmp_aPipe) != 0)
        {
            tmp_Report.m_strError = "no pipe";
            return tmp_Report;
        }
        posix_spawn_file_actions_t tmp_Actions;
        posix_spawn_file_actions_init(&tmp_Actions);
        posix_spawn_file_actions_adddup2(&tmp_Actions, tmp_aPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&tmp_Actions, tmp_aPipe[0]);
        posix_spawn_file_actions_addclose(&tmp_Actions, tmp_aPipe[1]);
        std::string tmp_strFirst = std::to_string(fp_iFirst);
        std::string tmp_strCount = std::to_string(kSaverCount);
        std::string tmp_strPath = BEST_RESULT_SAVER_PATH;
        char* tmp_aArgs[] = {tmp_strPath.data(), tmp_strFirst.data(), tmp_strCount.data(), nullptr};
        pid_t tmp_Pid = 0;
        const int tmp_iSpawn =
            posix_spawn(&tmp_Pid, tmp_strPath.c_str(), &tmp_Actions, nullptr, tmp_aArgs, environ);
        posix_spawn_file_actions_destroy(&tmp_Actions);
        close(tmp_aPipe[1]);
        if (tmp_iSpawn != 0)
        {
            close(tmp_aPipe[0]);
            tmp_Report.m_strError = "the saver did not start";
            return tmp_Report;
        }

        std::string tmp_strOut;
        char tmp_aBuffer[4096];
        if (!fp_bFromStart)
        {
            // Until the first line: the saver is inside its loop.
            while (tmp_strOut.find('\n') == std::string::npos)
            {
                const ssize_t tmp_iRead = read(tmp_aPipe[0], tmp_aBuffer, sizeof(tmp_aBuffer));
                if (tmp_iRead <= 0)
                    break;
                tmp_strOut.append(tmp_aBuffer, static_cast<size_t>(tmp_iRead));
            }
        }
        usleep(static_cast<useconds_t>(fp_iDelayUs));
        kill(tmp_Pid, SIGKILL);
        int tmp_iStatus = 0;
        waitpid(tmp_Pid, &tmp_iStatus, 0);
        ssize_t tmp_iRead = 0;
        while ((tmp_iRead = read(tmp_aPipe[0], tmp_aBuffer, sizeof(tmp_aBuffer))) > 0)
            tmp_strOut.append(tmp_aBuffer, static_cast<size_t>(tmp_iRead));
        close(tmp_aPipe[0]);
        if (!WIFSIGNALED(tmp_iStatus) || WTERMSIG(tmp_iStatus) != SIGKILL)
        {
            tmp_Report.m_strError = "the saver ended by itself (status " +
                                    std::to_string(tmp_iStatus) + "): " + tmp_strOut;
            return tmp_Report;
        }

        // Each line went out in one write, so even a kill leaves only whole lines; records are
        // begun and finished strictly in turn.
        std::istringstream tmp_Lines(tmp_strOut);
        std::string tmp_strLine;
        int tmp_iExpected = fp_iFirst;
        bool tmp_bOpen = false;
        while (std::getline(tmp_Lines, tmp_strLine))
        {
            const std::string tmp_strWant =
                std::string(tmp_bOpen ? "e " : "b ") + std::to_string(tmp_iExpected);
            if (tmp_strLine != tmp_strWant)
            {
                tmp_Report.m_strError =
                    "report line \"" + tmp_strLine + "\", expected \"" + tmp_strWant + "\"";
                return tmp_Report;
            }
            if (tmp_bOpen)
                tmp_Report.m_iLastFinished = tmp_iExpected++;
            else
                tmp_Report.m_iLastBegun = tmp_iExpected;
            tmp_bOpen = !tmp_bOpen;
        }
        if (!tmp_strOut.empty() && tmp_strOut.back() != '\n')
            tmp_Report.m_strError = "a report line cut short";
        return tmp_Report;
    }

    CVelora* m_pVLA = nullptr;
};
} // namespace

TEST_F(BestResultKillTest, AfterEveryKillTheFileHoldsTheOldOrTheNewRecordWhole)
{
    std::mt19937 tmp_Random(20261212u);
    std::uniform_int_distribution<int> tmp_Delay(0, 2000);
    std::uniform_int_distribution<int> tmp_Mode(0, 7);

    int tmp_iHeld = -1; // the record the file holds; -1 while there is no file
    int tmp_iNext = 1;
    int tmp_iKeptOld = 0, tmp_iTookNew = 0, tmp_iTempLeft = 0;
    for (int tmp_iRound = 0; tmp_iRound < kRounds; ++tmp_iRound)
    {
        SCOPED_TRACE("round " + std::to_string(tmp_iRound) + ", first record " +
                     std::to_string(tmp_iNext));
        // One round in eight is killed while the saver may still be starting.
        const bool tmp_bFromStart = tmp_Mode(tmp_Random) == 0;
        const SaverReport tmp_Report = RunAndKill(tmp_iNext, tmp_Delay(tmp_Random), tmp_bFromStart);
        ASSERT_EQ(tmp_Report.m_strError, "");

        // The record the file held before this round, or the last one finished, or the one
        // being written when the kill came: nothing else.
        const int tmp_iOld =
            tmp_Report.m_iLastFinished >= 0 ? tmp_Report.m_iLastFinished : tmp_iHeld;
        const int tmp_iNew = tmp_Report.m_iLastBegun;
        const bool tmp_bExists = std::filesystem::exists(kBestResultFile);
        int tmp_iFound = -1;
        if (tmp_bExists)
        {
            const std::string tmp_strBytes = ReadFile(kBestResultFile);
            tmp_iFound = RecordIndexOf(tmp_strBytes);
            ASSERT_GE(tmp_iFound, 0) << "not one whole record: " << tmp_strBytes.size() << " bytes";
        }
        ASSERT_TRUE(tmp_iFound == tmp_iOld || (tmp_iFound == tmp_iNew && tmp_iNew >= 0))
            << "file holds record " << tmp_iFound << "; old " << tmp_iOld << ", new " << tmp_iNew;

        // The game reads exactly that record, or the defaults while there has never been one.
        ASSERT_EQ(LoadFile(), tmp_bExists);
        if (tmp_bExists)
        {
            EXPECT_EQ(g_strBestName, RecordName(tmp_iFound));
            EXPECT_EQ(g_fBestTime, RecordTime(tmp_iFound));
        }
        else
        {
            EXPECT_EQ(g_strBestName, "Unknown");
        }

        if (tmp_iFound == tmp_iOld)
            ++tmp_iKeptOld;
        else
            ++tmp_iTookNew;
        // A temporary file left by the kill is never longer than one record; the next saver
        // starts over it.
        if (std::filesystem::exists(kTempFile))
        {
            ++tmp_iTempLeft;
            EXPECT_LE(std::filesystem::file_size(kTempFile), RecordBytes(0).size());
        }
        tmp_iHeld = tmp_iFound;
        tmp_iNext = std::max(tmp_iNext, tmp_Report.m_iLastBegun + 1);
    }
    // Once a record exists there is always one.
    EXPECT_TRUE(std::filesystem::exists(kBestResultFile));
    std::printf("%d kills: %d left the last finished record, %d the one being written, %d left a "
                "temporary file; %d records begun\n",
                kRounds, tmp_iKeptOld, tmp_iTookNew, tmp_iTempLeft, tmp_iNext - 1);
}
