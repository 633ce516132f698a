// Start-up and shutdown: the display-mode choice, the run that ends at the message box, and the
// runs that bad data ends with a fatal report, each shutting the game down once and the engine
// in order.
#include "game_fixture.h"

#include "CVelora/cvelora.h"
#include "Game/engineroutine.h"
#include "Game/gameinit_routine.h"
#include "Platform/plat_gfx.h"
#include "Platform/plat_sys.h"

#include <cstdlib>
#include <vector>

namespace
{
// Separator rows in the log; kClosing is the exact tail every finished log must end with.
const std::string kSep1 = "|---------------------------------------------------|\n";
const std::string kSep3 = "|:::::::::::::::::::::::::::::::::::::::::::::::::::|\n";
const std::string kClosing = "\n" + kSep1 + kSep1 + "--==: End of log.\n" + kSep1 + kSep1 + "\n";

using M = PlatDisplayMode;
constexpr uint32_t kFmt32 = 22; // X8R8G8B8
constexpr uint32_t kFmt16 = 23; // R5G6B5

class GameEntryTest : public TempDirTest
{
protected:
    // Each run starts without a quit left over from an earlier test, since IsQuitRequested is
    // checked afterwards.
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResetQuitRequest();
        // SDL's dummy drivers let video and audio start without a real display or sound device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override
    {
        // Passing nullptr undoes OfferModes, whose adapter is a member of this fixture.
        PlatGfxTestSetAdapter(nullptr);
        TempDirTest::TearDown();
    }

    void OfferModes(const std::vector<M>& fp_Modes)
    {
        // The desktop mode is the same for every test; only the offered list varies.
        m_Adapter.m_DesktopMode = M{1024, 768, 60, kFmt32};
        m_Adapter.m_Modes = fp_Modes;
        PlatGfxTestSetAdapter(&m_Adapter);
    }

    PlatGfxTestAdapter m_Adapter;
};

// Positions of the subsystems' closing blocks in the log, in the order they must come.
std::vector<size_t> TeardownPositions(const std::string& fp_strLog, size_t fp_uiFrom)
{
    // A name that is not found stays npos, which the caller treats as a failure; searching from
    // fp_uiFrom ignores any block before the fatal report.
    std::vector<size_t> tmp_Positions;
    for (const char* tmp_pszName : {"Input", "Sound and Music", "Graphics", "Resources", "Scripts"})
        tmp_Positions.push_back(fp_strLog.find(
            std::string("--==: Deinitializing ") + tmp_pszName + " Subsystem...", fp_uiFrom));
    return tmp_Positions;
}
} // namespace

TEST_F(GameEntryTest, TheDisplayModeIsTheBestOfferedAt800x600)
{
    struct Row
    {
        const char* m_pszName;
        std::vector<M> m_Modes;
        int m_iMode;
    };
    // Each row is an offered mode list and the g_iDisplayMode value CheckVideoModes must leave for
    // it.
    const Row tmp_Rows[] = {
        {"16 and 32 bits", {{800, 600, 70, 24}, {800, 600, 60, kFmt16}, {800, 600, 60, kFmt32}}, 2},
        {"16 bits only", {{800, 600, 60, kFmt16}, {640, 480, 60, kFmt32}}, 1},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszName);
        OfferModes(tmp_Row.m_Modes);
        // CheckVideoModes works on the global engine, so each row builds its own, resets the
        // chosen mode and tears both down again before the next row.
        g_pVLA = new CVelora;
        g_iDisplayMode = 0;
        CheckVideoModes();
        EXPECT_EQ(g_iDisplayMode, tmp_Row.m_iMode);
        EXPECT_FALSE(IsQuitRequested());
        // Graphics are shut down before the engine object is deleted.
        g_pVLA->GfxDeinit();
        delete g_pVLA;
        g_pVLA = nullptr;
    }
}

TEST_F(GameEntryTest, WithoutAnyModeAMessageBoxEndsTheRunInOrder)
{
    WriteGameTestData(GameSettings());
    // Modes are offered, but none at 800 x 600, so no usable mode exists.
    OfferModes({{640, 480, 60, kFmt16}, {1024, 768, 60, kFmt32}});
    // No display for a message-box window: the text goes to standard error instead.
    unsetenv("DISPLAY");
    // Standard error is captured around the whole run, which is where the message text lands
    // without a display.
    testing::internal::CaptureStderr();
    // The program entry returns 0 even when the run ends at the message box.
    EXPECT_EQ(VeloraProgramEntry(GameMain), 0);
    const std::string tmp_strErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(tmp_strErr.find("No video modes available!: No video modes available: your video "
                              "card cannot handle 800x600x16bit resolution\n"),
              std::string::npos)
        << tmp_strErr;
    const std::string tmp_strLog = ReadFile("gamelog.txt");
    EXPECT_TRUE(tmp_strLog.ends_with(kClosing));
    EXPECT_NE(tmp_strLog.find("--==: Starting Quibbet v. 1.0"), std::string::npos);
    // Neither input, sound, scripts nor the GUI were started; nothing was loaded.
    EXPECT_EQ(tmp_strLog.find("Initializing Input"), std::string::npos);
    EXPECT_EQ(tmp_strLog.find("Initializing Sound"), std::string::npos);
    EXPECT_EQ(tmp_strLog.find("Initializing Scripts"), std::string::npos);
    EXPECT_EQ(tmp_strLog.find("Loading resources with Tag"), std::string::npos);
    EXPECT_EQ(GetGUI(), nullptr);
    // The game is shut down exactly once on this path.
    EXPECT_EQ(GetShutdownGameCount(), 1);
    // Ending at the message box writes no fatal-error report file.
    EXPECT_FALSE(FileExists("ehslog.txt"));
}

// One bad-data case: the settings and record to write, the error text expected, the source file
// that raises it and the checkpoint file ID, if any.
struct FatalRow
{
    const char* m_pszName;
    GameSettings m_Settings;
    std::string m_strRecord; // the bytes of qbhs.dat; none when empty
    const char* m_pszError;
    const char* m_pszSourceFile;
    int m_iCheckpointFileID; // 0: the engine's last step before the check, not checked here
};

// Reuses GameEntryTest's setup and teardown while taking one FatalRow per instance.
class GameFatalTest : public GameEntryTest, public ::testing::WithParamInterface<FatalRow>
{
};

TEST_P(GameFatalTest, BadDataEndsTheRunWithTheReportAndAnOrderedShutdown)
{
    const FatalRow& tmp_Row = GetParam();
    // Writes the settings and, when the row has one, the best-result file before starting the
    // program.
    WriteGameTestData(tmp_Row.m_Settings);
    if (!tmp_Row.m_strRecord.empty())
        WriteBestResultFile(tmp_Row.m_strRecord);
    // Kept so the report's minute can still be matched if the run crosses into the next minute.
    const PlatLocalTime tmp_Before = PlatGetLocalTime();
    EXPECT_EQ(VeloraProgramEntry(GameMain), 0);

    const std::string tmp_strLog = ReadFile("gamelog.txt");
    // Every tag was loaded before the settings were checked.
    const size_t tmp_uiTag8 = tmp_strLog.find("resources with Tag = 8 loaded.");
    ASSERT_NE(tmp_uiTag8, std::string::npos);
    // The report's path is read from the log itself, since only its ending can be predicted.
    const size_t tmp_uiFileAt = tmp_strLog.find(" !!!:    File: ");
    ASSERT_NE(tmp_uiFileAt, std::string::npos);
    const size_t tmp_uiFileStart = tmp_uiFileAt + std::string(" !!!:    File: ").size();
    const std::string tmp_strFile = tmp_strLog.substr(
        tmp_uiFileStart, tmp_strLog.find('\n', tmp_uiFileStart) - tmp_uiFileStart);
    EXPECT_TRUE(tmp_strFile.ends_with(std::string("Source/Game/") + tmp_Row.m_pszSourceFile))
        << tmp_strFile;
    // The report must carry the line where the source raises this exact message, found by
    // searching the source for ThrowGame(" followed by the text.
    const int tmp_iLine =
        SourceLineOf(tmp_Row.m_pszSourceFile, std::string("ThrowGame(\"") + tmp_Row.m_pszError);
    ASSERT_GT(tmp_iLine, 0);
    // The whole fatal block must appear verbatim: two blank lines, a row of colons, type, code,
    // description, file, line, an empty Lua function name and a closing row of colons.
    const std::string tmp_strReport =
        "\n\n" + kSep3 + " !!!: Fatal error!\n !!!: Error type: Game.\n !!!: Error code: 0\n" +
        " !!!: Error desc: " + tmp_Row.m_pszError + "\n !!!: Error location: \n" +
        " !!!:    File: " + tmp_strFile + "\n !!!:    Line: " + std::to_string(tmp_iLine) +
        "\n !!!: Last called Lua function name: \n" + kSep3 + "\n\n";
    const size_t tmp_uiReport = tmp_strLog.find(tmp_strReport);
    ASSERT_NE(tmp_uiReport, std::string::npos) << tmp_strLog.substr(tmp_uiTag8);
    // The report must come after the last tag finished loading.
    EXPECT_GT(tmp_uiReport, tmp_uiTag8);

    // After the report: the subsystems stop in order, and the log closes.
    const std::vector<size_t> tmp_Teardown = TeardownPositions(tmp_strLog, tmp_uiReport);
    // Every subsystem block must exist after the report and come after the one listed before it.
    for (size_t i = 0; i < tmp_Teardown.size(); ++i)
    {
        ASSERT_NE(tmp_Teardown[i], std::string::npos) << i;
        if (i > 0)
        {
            EXPECT_GT(tmp_Teardown[i], tmp_Teardown[i - 1]) << i;
        }
    }
    // The log is closed normally even after a fatal error.
    EXPECT_TRUE(tmp_strLog.ends_with(kClosing));
    // The game is shut down exactly once, and the GUI is gone afterwards.
    EXPECT_EQ(GetShutdownGameCount(), 1);
    EXPECT_EQ(GetGUI(), nullptr);

    // The report file: the same error, with the last checkpoint.
    const std::string tmp_strEHS = ReadFile("ehslog.txt");
    // The report carries the minute it was written in; the run may cross into the next one.
    const auto tmp_Head = [&](const PlatLocalTime& t)
    {
        // Fields are written by std::to_string, so they carry no zero padding.
        return "\n\n\nDate: " + std::to_string(t.day) + "." + std::to_string(t.month) + "." +
               std::to_string(t.year) + "\nTime: " + std::to_string(t.hour) + ":" +
               std::to_string(t.minute) + "\nException type: Game.\nException code: 0\n" +
               "Exception desc: " + tmp_Row.m_pszError + "\nFile: " + tmp_strFile +
               "\nLine: " + std::to_string(tmp_iLine) + "\nLast checkpoint:\n   FileID: ";
    };
    // Tries the current minute first and falls back to the minute taken before the run.
    std::string tmp_strHead = tmp_Head(PlatGetLocalTime());
    if (!tmp_strEHS.starts_with(tmp_strHead))
        tmp_strHead = tmp_Head(tmp_Before);
    ASSERT_TRUE(tmp_strEHS.starts_with(tmp_strHead)) << tmp_strEHS;
    // Rows with checkpoint ID 0 stop at the head; the others expect that file ID and the line two
    // below the "bool LoadFile()" signature, then nothing more.
    if (tmp_Row.m_iCheckpointFileID != 0)
    {
        const int tmp_iEntry = SourceLineOf(tmp_Row.m_pszSourceFile, "bool LoadFile()") + 2;
        EXPECT_EQ(tmp_strEHS.substr(tmp_strHead.size()),
                  std::to_string(tmp_Row.m_iCheckpointFileID) +
                      "\n   Line:   " + std::to_string(tmp_iEntry) + "\n");
    }
}

// The rows: first setting 3 is refused as a resource ID; a size of 0; 18 columns reach 100 + 18 x
// 40 = 820 past the 800-pixel screen; 19 rows reach 50 + 19 x 30 = 620 past 600; 65536 x 65536 is
// 2^32 cells, more than a 32-bit int holds; then records with no time bytes, a zero or negative
// time, or an empty name. Each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(Data, GameFatalTest,
                         ::testing::Values(FatalRow{"gameid3",
                                                    {3, 3, 2},
                                                    "",
                                                    "Error in GameModInit: invalid resource ID!",
                                                    "gameinit_routine.cpp",
                                                    0},
                                           FatalRow{"sizex0",
                                                    {4, 0, 2},
                                                    "",
                                                    "Error in GameModInit(): invalid array size!",
                                                    "gameinit_routine.cpp",
                                                    0},
                                           FatalRow{"sizey0",
                                                    {4, 3, 0},
                                                    "",
                                                    "Error in GameModInit(): invalid array size!",
                                                    "gameinit_routine.cpp",
                                                    0},
                                           // The test board starts at (100, 50) with
                                           // 40 x 30 cells on the 800 x 600 screen.
                                           FatalRow{"pastrightedge",
                                                    {4, 18, 2},
                                                    "",
                                                    "Error in GameModInit(): invalid array size!",
                                                    "gameinit_routine.cpp",
                                                    0},
                                           FatalRow{"pastbottomedge",
                                                    {4, 3, 19},
                                                    "",
                                                    "Error in GameModInit(): invalid array size!",
                                                    "gameinit_routine.cpp",
                                                    0},
                                           FatalRow{"cellcountoverflow",
                                                    {4, 65536, 65536},
                                                    "",
                                                    "Error in GameModInit(): invalid array size!",
                                                    "gameinit_routine.cpp",
                                                    0},
                                           FatalRow{"recordwithouttime",
                                                    {4, 3, 2},
                                                    std::string("Bob") + '\0',
                                                    "Error in LoadFile: Invalid count time!",
                                                    "highscore.cpp",
                                                    1021},
                                           FatalRow{"recordzerotime",
                                                    {4, 3, 2},
                                                    BestResultBytes("Bob", 0.0f),
                                                    "Error in LoadFile: Invalid count time!",
                                                    "highscore.cpp",
                                                    1021},
                                           FatalRow{"recordnegativetime",
                                                    {4, 3, 2},
                                                    BestResultBytes("Bob", -2.5f),
                                                    "Error in LoadFile: Invalid count time!",
                                                    "highscore.cpp",
                                                    1021},
                                           FatalRow{"recordemptyname",
                                                    {4, 3, 2},
                                                    BestResultBytes("", 30.0f),
                                                    "Error in LoadFile: Invalid player name!",
                                                    "highscore.cpp",
                                                    1021}),
                         [](const ::testing::TestParamInfo<FatalRow>& fp_Info)
                         { return fp_Info.param.m_pszName; });
