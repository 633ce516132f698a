// `vla run --watch`: a script saved while the game runs is running soon after (the game writes
// its version to a file, as a person would see it on the screen); a broken script prints its
// error on standard error and the watch waits, and the next good save runs; Escape ends the
// watch with status 0. Each change is named by one line on standard error.
#include "vla_process_support.h"

#include <filesystem>
#include <string>

namespace
{
class VlaWatchTest : public TempDirTest
{
protected:
    // A script that writes fp_strVersion to version.txt (in the game's folder) in its first
    // frame, draws, and ends on Escape.
    static void SaveScript(const std::string& fp_strVersion)
    {
        WriteFile("game/DATA/main.lua", "local written = false\n"
                                        "function OnFrame()\n"
                                        "    if not written then\n"
                                        "        local f = io.open(\"version.txt\", \"w\")\n"
                                        "        f:write(\"" +
                                            fp_strVersion +
                                            "\")\n"
                                            "        f:close()\n"
                                            "        written = true\n"
                                            "    end\n"
                                            "    VLA_GFX_SceneBegin()\n"
                                            "    VLA_GFX_SceneClearScreen(0.1, 0.2, 0.3)\n"
                                            "    VLA_GFX_SceneEnd()\n"
                                            "    VLA_GFX_ScenePresent()\n"
                                            "    return not VLA_INP_KeyboardIsKeyPressed(1)\n"
                                            "end\n");
    }
    static bool Shows(const std::string& fp_strVersion)
    {
        return ReadFile("game/version.txt") == fp_strVersion;
    }
    static bool ErrorSays(const std::string& fp_strText)
    {
        return ReadFile("vla.err").find(fp_strText) != std::string::npos;
    }
};

TEST_F(VlaWatchTest, SavedScriptsRunBrokenOnesWaitAndEscapeEnds)
{
    ASSERT_EQ(RunVlaTool("new game"), 0);
    SaveScript("one");
    CVlaBackground tmp_Run("run game --windowed --watch");
    ASSERT_TRUE(WaitUntil([] { return Shows("one"); })) << ReadFile("vla.err");

    SaveScript("two");
    EXPECT_TRUE(WaitUntil([] { return Shows("two"); })) << ReadFile("vla.err");
    EXPECT_TRUE(ErrorSays("vla: run: DATA/main.lua changed, restarting\n")) << ReadFile("vla.err");

    // A syntax error: the report on standard error, the watch still there.
    WriteFile("game/DATA/main.lua", "function OnFrame(\n");
    EXPECT_TRUE(WaitUntil([] { return ErrorSays("vla: run: waiting for a change under DATA\n"); }))
        << ReadFile("vla.err");
    EXPECT_TRUE(ErrorSays(" !!!: Error type: Lua.\n")) << ReadFile("vla.err");
    EXPECT_TRUE(ErrorSays("[string \"SCR_MAIN\"]:2: ")) << ReadFile("vla.err");
    EXPECT_TRUE(tmp_Run.Running());

    // A new file in a new folder counts too; the good save runs again.
    std::filesystem::create_directories("game/DATA/more");
    SaveScript("three");
    EXPECT_TRUE(WaitUntil([] { return Shows("three"); })) << ReadFile("vla.err");
    EXPECT_TRUE(ErrorSays("vla: run: DATA/main.lua changed, starting again\n"))
        << ReadFile("vla.err");
    WriteFile("game/DATA/more/notes.txt", "x");
    EXPECT_TRUE(WaitUntil([] { return ErrorSays("vla: run: DATA/more/notes.txt changed"); }))
        << ReadFile("vla.err");
    std::filesystem::remove("game/version.txt");
    EXPECT_TRUE(WaitUntil([] { return Shows("three"); })) << ReadFile("vla.err");

    ASSERT_FALSE(FocusRunWindow().empty()) << ReadFile("vla.err");
    HoldKey("Escape");
    EXPECT_EQ(tmp_Run.WaitForExit(), 0) << ReadFile("vla.err");
    EXPECT_FALSE(FileExists("game/ehslog.txt") &&
                 ReadFile("game/ehslog.txt").find("three") != std::string::npos);
}

// A file changed outside DATA, or an editor's swap file inside it, starts nothing again.
TEST_F(VlaWatchTest, OnlyTheGamesDataCounts)
{
    ASSERT_EQ(RunVlaTool("new game"), 0);
    SaveScript("one");
    CVlaBackground tmp_Run("run game --windowed --watch");
    ASSERT_TRUE(WaitUntil([] { return Shows("one"); })) << ReadFile("vla.err");
    WriteFile("game/notes.txt", "x");
    WriteFile("game/DATA/.main.lua.swp", "x");
    WriteFile("game/DATA/main.lua~", "x");
    // Then a real change: the only line is the one naming it.
    SaveScript("two");
    ASSERT_TRUE(WaitUntil([] { return Shows("two"); })) << ReadFile("vla.err");
    EXPECT_EQ(ReadFile("vla.err"), "vla: run: DATA/main.lua changed, restarting\n");
    ASSERT_FALSE(FocusRunWindow().empty());
    HoldKey("Escape");
    EXPECT_EQ(tmp_Run.WaitForExit(), 0) << ReadFile("vla.err");
}
// Without a DATA folder to watch there is nothing to run: the watch says so and ends.
TEST_F(VlaWatchTest, NothingToWatchIsAnError)
{
    std::filesystem::create_directory("empty");
    for (const char* tmp_pszDir : {"empty", "no-such-folder"})
    {
        EXPECT_EQ(RunVlaTool(std::string("run ") + tmp_pszDir + " --watch"), 1) << tmp_pszDir;
        EXPECT_EQ(ReadFile("vla.err").rfind("vla: run: cannot ", 0), 0u) << ReadFile("vla.err");
    }
}
} // namespace
