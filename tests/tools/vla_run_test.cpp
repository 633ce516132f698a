// `vla run`: a folder whose script draws quads and text, takes a screenshot, logs and ends after
// a few frames gives the right picture, log and status; an engine error inside the script ends
// the run with both reports naming the Lua function; the example game and the GUI gallery run.
#include "test_support.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace
{

// fp_strEnv adds VAR=value assignments after SDL_AUDIODRIVER=dummy; the shell applies them left to
// right, so an SDL_AUDIODRIVER given there overrides the default.
int RunVla(const std::string& fp_strArgs, const std::string& fp_strEnv = "")
{
    const std::string tmp_strCmd = "SDL_AUDIODRIVER=dummy " + fp_strEnv + " " +
                                   std::string(VLA_TOOL_PATH) + " " + fp_strArgs +
                                   " >vla.out 2>vla.err";
    const int tmp_iRaw = std::system(tmp_strCmd.c_str());
    return WIFEXITED(tmp_iRaw) ? WEXITSTATUS(tmp_iRaw) : -1;
}

// A 24-bit BMP as 0xRRGGBB words, rows top-down.
struct SPicture
{
    int m_iWidth = 0;
    int m_iHeight = 0;
    std::vector<uint32_t> m_Pixels;
    // Row-major lookup with no bounds check: x and y must lie inside the picture.
    uint32_t At(int x, int y) const { return m_Pixels[size_t(y) * size_t(m_iWidth) + size_t(x)]; }
};
// Accepts only uncompressed 24-bit BMPs; anything else, or a file too short for its rows, yields
// an empty picture of width 0, so size assertions fail instead of reading past the buffer.
SPicture ReadBmp(const std::string& fp_strPath)
{
    const std::string b = ReadFile(fp_strPath);
    // Little-endian 32-bit read at byte offset o, the order in which BMP header fields are stored.
    auto U32 = [&](size_t o)
    {
        return uint32_t(uint8_t(b[o])) | uint32_t(uint8_t(b[o + 1])) << 8 |
               uint32_t(uint8_t(b[o + 2])) << 16 | uint32_t(uint8_t(b[o + 3])) << 24;
    };
    SPicture p;
    // 54 bytes is the 14-byte file header plus the 40-byte info header; byte 28 holds the bits per
    // pixel.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (uint8_t(b[28]) != 24))
        return p;
    // Offset 10 holds where pixel data starts, 18 the width and 22 the signed height.
    const uint32_t tmp_uiOffset = U32(10);
    p.m_iWidth = int(U32(18));
    const int32_t tmp_iHeight = int32_t(U32(22));
    p.m_iHeight = tmp_iHeight < 0 ? -tmp_iHeight : tmp_iHeight;
    // Each stored row is padded to a multiple of 4 bytes: width 800 gives 2400 bytes unchanged,
    // width 5 gives 15 rounded up to 16.
    const size_t tmp_uiStride = (size_t(p.m_iWidth) * 3 + 3) & ~size_t(3);
    if (b.size() < tmp_uiOffset + tmp_uiStride * size_t(p.m_iHeight))
        return SPicture();
    p.m_Pixels.resize(size_t(p.m_iWidth) * size_t(p.m_iHeight));
    for (int y = 0; y < p.m_iHeight; ++y)
    {
        // With a height of 600, output row 0 comes from stored row 599.
        const int tmp_iRow = tmp_iHeight > 0 ? p.m_iHeight - 1 - y : y; // bottom-up when positive
        const size_t o = tmp_uiOffset + size_t(tmp_iRow) * tmp_uiStride;
        for (int x = 0; x < p.m_iWidth; ++x)
        {
            const size_t q = o + size_t(x) * 3;
            // Stored order is blue, green, red; repacked here as 0xRRGGBB.
            p.m_Pixels[size_t(y) * size_t(p.m_iWidth) + size_t(x)] =
                uint32_t(uint8_t(b[q + 2])) << 16 | uint32_t(uint8_t(b[q + 1])) << 8 |
                uint32_t(uint8_t(b[q]));
        }
    }
    return p;
}

class VlaRunTest : public TempDirTest
{
protected:
    // A game folder "game" with the font and techniques the scripts draw with.
    void MakeGame(const std::string& fp_strScript)
    {
        // Copies the font image and its description from the game data and the technique pack from
        // the script_quads example, then writes a descriptor with tag 1 for drawing resources and
        // tag 2 for the script.
        std::filesystem::create_directories("game/DATA/fonts");
        for (const char* f : {"fonts/font1.png", "fonts/font1.xml"})
            std::filesystem::copy_file(std::string(VELORA_GAME_DATA_DIR) + "/" + f,
                                       std::string("game/DATA/") + f);
        std::filesystem::copy_file(std::string(VELORA_EXAMPLES_DIR) + "/script_quads/DATA/std.teq",
                                   "game/DATA/std.teq");
        WriteFile("game/DATA/game.xml",
                  "<respack>"
                  "<res id=\"TEQ_PACK_STD\" typeid=\"TECHNIQUE\" filename=\"std.teq\" tag=\"1\"/>"
                  "<res id=\"TEX_FONT1\" typeid=\"TEXTURE\" filename=\"fonts/font1.png\" "
                  "data1=\"3\" tag=\"1\"/>"
                  "<res id=\"FNT_FONT1\" typeid=\"FONT\" filename=\"fonts/font1.xml\" tag=\"1\"/>"
                  "<res id=\"SCR_MAIN\" typeid=\"SCRIPT\" filename=\"main.lua\" tag=\"2\"/>"
                  "</respack>");
        WriteFile("game/DATA/main.lua", fp_strScript);
    }
};

// Returns false on frame 3 right after the screenshot, so the run ends by itself with status 0;
// the 0.5 blue clear colour is expected as 0x00007F in the BMP.
const char* const kDrawingScript = R"(
frames = 0
function OnFrame()
    frames = frames + 1
    VLA_LOG_AddEntry("frame " .. frames)
    VLA_GFX_SceneBegin()
    VLA_GFX_SceneClearScreen(0, 0, 0.5)
    VLA_GFX_TechApply("TEQ_QUAD")
    VLA_GFX_TexSetNoTexture()
    VLA_GFX_VQuadSetPos(100, 100, 200, 150)
    VLA_GFX_VQuadSetColor(1, 0, 0)
    VLA_GFX_SceneRender()
    VLA_GFX_VQuadSetPos(500, 100, 100, 100)
    VLA_GFX_VQuadSetColor(0, 1, 0)
    VLA_GFX_SceneRender()
    VLA_GFX_FontSet("FNT_FONT1")
    VLA_GFX_FontDrawText("HELLO", 100, 400, 0, 0, 1)
    VLA_GFX_SceneEnd()
    VLA_GFX_ScenePresent()
    if frames == 3 then
        VLA_GFX_SceneMakeScreenshot()
        return false
    end
    return true
end
)";

TEST_F(VlaRunTest, ScriptDrawsLogsTakesAScreenshotAndEnds)
{
    MakeGame(kDrawingScript);
    // --tags 1,2 loads both groups: the drawing resources and the script.
    ASSERT_EQ(RunVla("run game --tags 1,2"), 0) << ReadFile("vla.err");
    const std::string tmp_strLog = ReadFile("game/gamelog.txt");
    // Three frames logged in sequence and no fourth: the false return stops the loop right after
    // frame 3.
    EXPECT_NE(tmp_strLog.find("\nframe 1\nframe 2\nframe 3\n"), std::string::npos) << tmp_strLog;
    EXPECT_EQ(tmp_strLog.find("frame 4"), std::string::npos);
    EXPECT_EQ(tmp_strLog.find("!!!"), std::string::npos);
    // Stopped in order, scripts last.
    const size_t tmp_uiInp = tmp_strLog.find("Deinitializing Input Subsystem...");
    const size_t tmp_uiScr = tmp_strLog.find("Deinitializing Scripts Subsystem...");
    ASSERT_NE(tmp_uiScr, std::string::npos);
    EXPECT_LT(tmp_uiInp, tmp_uiScr);
    EXPECT_NE(tmp_strLog.find("End of log.", tmp_uiScr), std::string::npos);
    // ehslog.txt appears only with an error report, as the next test shows.
    EXPECT_FALSE(FileExists("game/ehslog.txt"));

    const SPicture p = ReadBmp("game/screenshot1.bmp");
    ASSERT_EQ(p.m_iWidth, 800);
    ASSERT_EQ(p.m_iHeight, 600);
    // The red quad at 100,100 of size 200x150 covers x 100..299 and y 100..249; the checks probe
    // its corners and the pixels just outside.
    EXPECT_EQ(p.At(200, 175), 0xFF0000u); // inside the red quad
    EXPECT_EQ(p.At(100, 100), 0xFF0000u); // its first pixel
    EXPECT_EQ(p.At(299, 249), 0xFF0000u); // its last pixel
    EXPECT_EQ(p.At(300, 175), 0x00007Fu); // just right of it: the clear colour
    EXPECT_EQ(p.At(200, 250), 0x00007Fu); // just below it
    // The green quad at 500,100 of size 100x100 covers x 500..599 and y 100..199.
    EXPECT_EQ(p.At(550, 150), 0x00FF00u); // the green quad
    EXPECT_EQ(p.At(10, 10), 0x00007Fu);
    // The text: white ink inside its line, none far below it.
    int tmp_iInk = 0, tmp_iStray = 0;
    for (int y = 380; y < 460; ++y)
        for (int x = 90; x < 400; ++x)
        {
            const uint32_t c = p.At(x, y);
            const bool tmp_bWhite = (c >> 16) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
            if (tmp_bWhite)
                (y >= 400 && y < 432 ? tmp_iInk : tmp_iStray)++;
        }
    EXPECT_GT(tmp_iInk, 100);
    EXPECT_EQ(tmp_iStray, 0);
}

TEST_F(VlaRunTest, EngineErrorInTheScriptEndsTheRunWithBothReports)
{
    // Sound ID 42 was never loaded, so the engine raises an error from inside OnFrame.
    MakeGame("function OnFrame() VLA_SFX_SoundPlay(42, false, 0, 0, 0) return true end");
    // Status 1 marks a run ended by an engine error, as distinct from the status 2 of usage
    // errors.
    EXPECT_EQ(RunVla("run game"), 1);
    const std::string tmp_strLog = ReadFile("game/gamelog.txt");
    EXPECT_NE(tmp_strLog.find(" !!!: Error type: Game.\n"
                              " !!!: Error code: 0\n"
                              " !!!: Error desc: Invalid sound ID: 42\n"),
              std::string::npos)
        << tmp_strLog;
    // The report names the engine source file that raised the error.
    EXPECT_NE(tmp_strLog.find("cvelora_sfx_sound.cpp\n"), std::string::npos);
    EXPECT_NE(tmp_strLog.find(" !!!: Last called Lua function name: OnFrame\n"), std::string::npos);
    EXPECT_NE(tmp_strLog.find("Deinitializing Scripts Subsystem..."), std::string::npos);
    // ehslog.txt carries the same type, code and description in its own wording.
    const std::string tmp_strEHS = ReadFile("game/ehslog.txt");
    EXPECT_NE(tmp_strEHS.find("Exception type: Game.\nException code: 0\n"
                              "Exception desc: Invalid sound ID: 42\n"),
              std::string::npos)
        << tmp_strEHS;
}

// GUI data whose flex element is bound to script functions: the update action gets the
// element's values every frame, the redraw action draws where VLARUN_RenderGUI puts the GUI,
// and an engine error raised inside the action reaches both reports unchanged.
TEST_F(VlaRunTest, GUIScriptActionsRunAndTheirErrorsReachTheReport)
{
    // OnFlex raises an engine error on its third call through the invalid technique ID 99; the
    // screenshot is taken on a frame after the second update.
    MakeGame(R"(
updates = 0
function OnFlex(x, y, w, h, r, g, b, a, visible, enabled)
    updates = updates + 1
    VLA_LOG_AddEntry("flex " .. updates .. ": " .. x .. " " .. y .. " " .. w .. " " .. h .. " "
        .. a .. " " .. tostring(visible) .. " " .. tostring(enabled))
    if updates == 3 then VLA_GFX_TechApply(99) end
end
function OnRedraw()
    VLA_GFX_TechApply("TEQ_QUAD")
    VLA_GFX_TexSetNoTexture()
    local x, y, w, h = VLAGUI_GetElementParam("FLEX", "coords")
    VLA_GFX_VQuadSetPos(x + 100, y + 50, w, h)
    VLA_GFX_VQuadSetColor(1, 0, 0)
    VLA_GFX_SceneRender()
end
function OnFrame()
    VLA_GFX_SceneBegin()
    VLA_GFX_SceneClearScreen(0, 0, 0)
    VLARUN_RenderGUI()
    VLA_GFX_SceneEnd()
    VLA_GFX_ScenePresent()
    if updates == 2 then VLA_GFX_SceneMakeScreenshot() end
    return true
end
)");
    // No --tags is given below, and the test expects tags 3 and 4 to load along with 1 and 2.
    WriteFile("game/DATA/gui.xml",
              "<respack><res id=\"GUI_MAIN\" typeid=\"GUIDATA\" filename=\"gui/main.xml\" "
              "tag=\"3\"/></respack>");
    std::filesystem::create_directories("game/DATA/gui");
    // The window's location 100 50 plus the flex's 20 30 gives the position 120 80 seen in the
    // log; the near-zero show time lets the window appear almost at once.
    WriteFile("game/DATA/gui/main.xml",
              R"(<desktop><window id="W" location_shown="100 50" time_showhide="0.001" enabled="1">
  <flex id="FLEX" coords="20 30 40 10" visible="1" enabled="1" on_update="OnFlex"
        on_redraw="OnRedraw"/></window></desktop>)");
    // A second script asks window W to show, so the flex is updated and drawn.
    WriteFile("game/DATA/show.lua", "VLAGUI_ExecuteElementCommand(\"W\", 1)\n");
    WriteFile("game/DATA/show.xml",
              "<respack><res id=\"SCR_SHOW\" typeid=\"SCRIPT\" filename=\"show.lua\" "
              "tag=\"4\"/></respack>");
    EXPECT_EQ(RunVla("run game"), 1); // full screen: screenshots are made only there
    const std::string tmp_strLog = ReadFile("game/gamelog.txt");
    // The first two updates log the flex position, size, alpha 1 and both flags; the third starts
    // and then raises the error, so there is no fourth.
    for (const char* tmp_pszLine : {"\nflex 1: 120 80 40 10 1 true true\n",
                                    "\nflex 2: 120 80 40 10 1 true true\n", "\nflex 3: "})
        EXPECT_NE(tmp_strLog.find(tmp_pszLine), std::string::npos) << tmp_pszLine;
    EXPECT_EQ(tmp_strLog.find("flex 4"), std::string::npos);
    EXPECT_NE(tmp_strLog.find(" !!!: Error desc: Invalid technique ID! ID = 99\n"),
              std::string::npos)
        << tmp_strLog;
    EXPECT_NE(tmp_strLog.find(" !!!: Last called Lua function name: OnFlex\n"), std::string::npos);
    EXPECT_NE(ReadFile("game/ehslog.txt").find("Exception desc: Invalid technique ID! ID = 99\n"),
              std::string::npos);
    const SPicture p = ReadBmp("game/screenshot1.bmp");
    ASSERT_EQ(p.m_iWidth, 800);
    // coords gives the flex's own 20 30 and OnRedraw adds 100 and 50, so the 40x10 quad covers x
    // 120..159 and y 80..89.
    EXPECT_EQ(p.At(120, 80), 0xFF0000u);
    EXPECT_EQ(p.At(159, 89), 0xFF0000u);
    EXPECT_EQ(p.At(160, 80), 0x000000u);
    EXPECT_EQ(p.At(119, 80), 0x000000u);
}

// The generator behind playlists and math.random is seeded anew on every run.
TEST_F(VlaRunTest, EveryRunDrawsADifferentRandomSequence)
{
    MakeGame("function OnFrame()\n"
             "    VLA_LOG_AddEntry(\"draws \" .. math.random(1000000) .. \" \" .. "
             "math.random(1000000) .. \" \" .. math.random(1000000))\n"
             "    return false\n"
             "end\n");
    // The first draws line of each run, taken up to its newline.
    std::vector<std::string> tmp_Draws;
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(RunVla("run game --windowed"), 0) << ReadFile("vla.err");
        const std::string tmp_strLog = ReadFile("game/gamelog.txt");
        const size_t tmp_uAt = tmp_strLog.find("\ndraws ");
        ASSERT_NE(tmp_uAt, std::string::npos) << tmp_strLog;
        tmp_Draws.push_back(
            tmp_strLog.substr(tmp_uAt, tmp_strLog.find('\n', tmp_uAt + 1) - tmp_uAt));
    }
    // Identical triples of draws from 1..1000000 in two runs would point to a fixed seed.
    EXPECT_NE(tmp_Draws[0], tmp_Draws[1]);
}

TEST_F(VlaRunTest, UsageErrors)
{
    // Bad arguments give status 2, and a folder that does not exist gives 1.
    const struct
    {
        const char* m_pszArgs;
        int m_iStatus;
    } tmp_Rows[] = {{"run", 2},
                    {"run a b", 2},
                    {"run game --tags", 2},
                    {"run game --tags 1,x", 2},
                    {"run game --fast", 2},
                    {"run no-such-folder", 1}};
    for (const auto& tmp_Row : tmp_Rows)
        EXPECT_EQ(RunVla(tmp_Row.m_pszArgs), tmp_Row.m_iStatus) << tmp_Row.m_pszArgs;
    EXPECT_EQ(RunVla("run --help"), 0);
    EXPECT_NE(ReadFile("vla.out").find("Usage: vla run DIR"), std::string::npos);
}

TEST_F(VlaRunTest, ScriptsWithoutOnFrameAreAnError)
{
    // A script that defines no global OnFrame has nothing to call each frame, so the run fails
    // with status 1.
    MakeGame("x = 1");
    EXPECT_EQ(RunVla("run game --windowed"), 1);
    EXPECT_NE(ReadFile("game/gamelog.txt")
                  .find(" !!!: Error desc: The scripts define no global function OnFrame!\n"),
              std::string::npos);
}

// The example runs as shipped, with sound and on a machine without a sound card: from a copy
// laid out like the repository.
TEST_F(VlaRunTest, ExampleGameRunsWithAndWithoutSoundCard)
{
    std::filesystem::create_directories("examples");
    std::filesystem::copy(std::string(VELORA_EXAMPLES_DIR) + "/script_quads",
                          "examples/script_quads", std::filesystem::copy_options::recursive);
    // A "game" symlink beside examples reproduces the repository layout in which the example sits
    // next to the game folder.
    std::filesystem::create_directory_symlink(std::string(VELORA_GAME_DATA_DIR) + "/..", "game");
    const struct
    {
        const char* m_pszDriver;
        bool m_bSoundCard;
    } tmp_Rows[] = {{"dummy", true}, {"no-such-driver", false}};
    for (const auto& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszDriver);
        // Removed before each row so that a report from the first run cannot affect the second
        // row's check.
        std::filesystem::remove("examples/script_quads/ehslog.txt");
        ASSERT_EQ(
            RunVla("run examples/script_quads --windowed",
                   std::string("VLA_EXAMPLE_FRAMES=5 SDL_AUDIODRIVER=") + tmp_Row.m_pszDriver),
            0)
            << ReadFile("vla.err") << ReadFile("examples/script_quads/gamelog.txt");
        const std::string tmp_strLog = ReadFile("examples/script_quads/gamelog.txt");
        EXPECT_NE(tmp_strLog.find("\nExample ended after 5 frames.\n"), std::string::npos)
            << tmp_strLog;
        EXPECT_EQ(tmp_strLog.find("!!!"), std::string::npos);
        // The no-sound-card line is absent exactly when a sound card is expected.
        EXPECT_EQ(tmp_strLog.find(" !: No sound card available!\n") == std::string::npos,
                  tmp_Row.m_bSoundCard);
        EXPECT_FALSE(std::filesystem::exists("examples/script_quads/ehslog.txt"));
    }
}

// The GUI gallery runs as shipped: its window shows, every element updates and draws through
// the script's handlers for a second's worth of frames, and the run ends cleanly.
TEST_F(VlaRunTest, GuiGalleryRuns)
{
    std::filesystem::create_directories("examples");
    std::filesystem::copy(std::string(VELORA_EXAMPLES_DIR) + "/gui_gallery", "examples/gui_gallery",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory_symlink(std::string(VELORA_GAME_DATA_DIR) + "/..", "game");
    // VLA_EXAMPLE_FRAMES sets the run length, and the gallery's closing log line reports the same
    // count.
    ASSERT_EQ(RunVla("run examples/gui_gallery --windowed", "VLA_EXAMPLE_FRAMES=60"), 0)
        << ReadFile("vla.err");
    const std::string tmp_strLog = ReadFile("examples/gui_gallery/gamelog.txt");
    EXPECT_NE(tmp_strLog.find("\nGallery ended after 60 frames.\n"), std::string::npos)
        << tmp_strLog;
    EXPECT_EQ(tmp_strLog.find("!!!"), std::string::npos) << tmp_strLog;
}

} // namespace
