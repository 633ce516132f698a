// `vla new`: the folder it writes passes `vla gui check` clean and plays at once under
// `vla run` (the picture on the screen, the button bound to its script function, Escape ends
// it with status 0 and no report); a folder that holds anything is refused untouched.
#include "vla_process_support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
class VlaNewTest : public TempDirTest
{
};

TEST_F(VlaNewTest, BothKindsPassTheGUICheckClean)
{
    for (const char* tmp_pszOptions : {"", " --gui"})
    {
        SCOPED_TRACE(tmp_pszOptions);
        std::filesystem::remove_all("game");
        ASSERT_EQ(RunVlaTool(std::string("new game") + tmp_pszOptions), 0) << ReadFile("vla.err");
        for (const char* tmp_pszFile : {"game.xml", "std.teq", "fonts/font1.png", "fonts/font1.xml",
                                        "textures/sprite.png", "sounds/click.wav", "main.lua"})
            EXPECT_TRUE(FileExists(std::string("game/DATA/") + tmp_pszFile)) << tmp_pszFile;
        EXPECT_EQ(FileExists("game/DATA/gui/main.xml"), *tmp_pszOptions != '\0');
        EXPECT_EQ(RunVlaTool("gui check game"), 0);
        EXPECT_EQ(ReadFile("vla.out"), "");
        EXPECT_EQ(ReadFile("vla.err"), "");
    }
}

// The font is the game's own, byte for byte.
TEST_F(VlaNewTest, FontIsTheGames)
{
    ASSERT_EQ(RunVlaTool("new game"), 0);
    for (const char* tmp_pszFile : {"fonts/font1.png", "fonts/font1.xml"})
        EXPECT_EQ(ReadFile(std::string("game/DATA/") + tmp_pszFile),
                  ReadFile(std::string(VELORA_GAME_DATA_DIR) + "/" + tmp_pszFile))
            << tmp_pszFile;
}

TEST_F(VlaNewTest, RefusesAFolderThatHoldsAnything)
{
    std::filesystem::create_directories("full/sub");
    WriteFile("file", "x");
    std::filesystem::create_directory("hidden");
    WriteFile("hidden/.keep", "");
    const struct
    {
        const char* m_pszArgs;
        int m_iStatus;
    } tmp_Rows[] = {{"new full", 1}, {"new hidden", 1}, {"new file", 1},
                    {"new", 2},      {"new a b", 2},    {"new a --fast", 2}};
    for (const auto& tmp_Row : tmp_Rows)
    {
        EXPECT_EQ(RunVlaTool(tmp_Row.m_pszArgs), tmp_Row.m_iStatus) << tmp_Row.m_pszArgs;
        EXPECT_NE(ReadFile("vla.err"), "") << tmp_Row.m_pszArgs;
    }
    EXPECT_FALSE(FileExists("full/DATA"));
    EXPECT_FALSE(FileExists("hidden/DATA"));
    EXPECT_EQ(ReadFile("file"), "x");
    EXPECT_FALSE(FileExists("a"));
    // An empty folder that exists is fine.
    std::filesystem::create_directory("empty");
    EXPECT_EQ(RunVlaTool("new empty"), 0) << ReadFile("vla.err");
    EXPECT_TRUE(FileExists("empty/DATA/main.lua"));
}

// Played full screen as a person would: the sprite and the button show, a click on the button
// changes the label above it, and Escape ends the game with status 0 and no report.
TEST_F(VlaNewTest, GUIGamePlaysAndEndsOnEscape)
{
    ASSERT_EQ(RunVlaTool("new game --gui"), 0);
    CVlaBackground tmp_Run("run game");
    ASSERT_TRUE(tmp_Run.Started());
    ASSERT_FALSE(FocusRunWindow().empty()) << ReadFile("vla.err");

    const std::string tmp_strGrab = std::string("python3 ") + XGRAB_PATH;
    // The label's ink (its colour is e8edf5) above the button, once the picture is steady.
    const std::string tmp_strLabel = tmp_strGrab + " settle 0 430 800 30 e8edf5 20";
    const std::string tmp_strBefore = ShellOutput(tmp_strLabel);
    ASSERT_NE(tmp_strBefore, "unsettled");
    // The button's face: the accent blue of the drawn texture.
    EXPECT_GT(std::atoi(ShellOutput(tmp_strGrab + " count 310 480 180 36 5fbcf0 48").c_str()), 500);

    // The button's middle at 400, 498 of the 800 x 600 picture, which full screen scales to
    // fit the display and centres.
    int tmp_iW = 0, tmp_iH = 0;
    ASSERT_EQ(
        std::sscanf(ShellOutput("xdotool getdisplaygeometry").c_str(), "%d %d", &tmp_iW, &tmp_iH),
        2);
    const double tmp_dScale = std::min(tmp_iW / 800.0, tmp_iH / 600.0);
    const int tmp_iX = int((tmp_iW - 800 * tmp_dScale) / 2 + 400 * tmp_dScale);
    const int tmp_iY = int((tmp_iH - 600 * tmp_dScale) / 2 + 498 * tmp_dScale);
    XDo("mousemove --sync " + std::to_string(tmp_iX) + " " + std::to_string(tmp_iY));
    HoldButton();
    std::string tmp_strAfter;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            tmp_strAfter = ShellOutput(tmp_strLabel);
            return tmp_strAfter != "unsettled" && tmp_strAfter != tmp_strBefore;
        },
        30))
        << tmp_strBefore << " / " << tmp_strAfter;

    HoldKey("Escape");
    EXPECT_EQ(tmp_Run.WaitForExit(), 0) << ReadFile("vla.err");
    const std::string tmp_strLog = ReadFile("game/gamelog.txt");
    EXPECT_EQ(tmp_strLog.find("!!!"), std::string::npos) << tmp_strLog;
    EXPECT_NE(tmp_strLog.find("End of log."), std::string::npos);
    EXPECT_FALSE(FileExists("game/ehslog.txt"));
}

// The game without the interface: it shows its sprite and ends on Escape, windowed.
TEST_F(VlaNewTest, PlainGameEndsOnEscape)
{
    ASSERT_EQ(RunVlaTool("new game"), 0);
    CVlaBackground tmp_Run("run game --windowed");
    ASSERT_FALSE(FocusRunWindow().empty()) << ReadFile("vla.err");
    EXPECT_TRUE(WaitUntil(
        [] { return ReadFile("game/gamelog.txt").find("SCR_MAIN") != std::string::npos; }));
    HoldKey("Escape");
    EXPECT_EQ(tmp_Run.WaitForExit(), 0) << ReadFile("vla.err");
    EXPECT_EQ(ReadFile("game/gamelog.txt").find("!!!"), std::string::npos);
    EXPECT_FALSE(FileExists("game/ehslog.txt"));
}
} // namespace
