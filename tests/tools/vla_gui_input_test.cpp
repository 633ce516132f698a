// Real input to the GUI: `vla run` on a small data folder the test writes, driven with xdotool
// through the real window and input devices on the virtual display. Element events run Lua
// handlers that append one line per event to events.txt in the run's folder, which the test
// reads back: the player-visible outcome, in order.
//
// Helpers for further cases (GUIInputTest below):
//   WriteGame(gui, handlers)  the folder "game": GUI data, the harness script and your handlers
//   StartRun()                starts `vla run game --windowed`, finds its window, gives it focus
//   MoveTo(x, y)              moves the pointer to a point of the window's client area
//   Down() / Up()             left button held across frames / released
//   ClickAt(x, y)             MoveTo, then a click held across frames
//   Key(keysym)               a key held across frames
//   WaitForEvents(n)          the first n lines of events.txt (waits up to 10 s for them)
//   StopRun()                 asks the script to end and returns the exit status
// Handlers call Record("text") to write a line. Input is polled once per frame, so every
// action is held for 0.15 s and at least two frames (the harness counts them in frames.txt).
#include "test_support.h"
#include "xdotool_support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
const char* const kTitle = "Velora2D script host";

// The harness every case shares: draws the GUI each frame, writes the frame count to
// frames.txt, records lines, ends when the test writes the file "stop".
const char* const kHarness = R"(
function Record(line)
    local f = io.open("events.txt", "a")
    f:write(line .. "\n")
    f:close()
end
frames = 0
function OnFrame()
    frames = frames + 1
    local count = io.open("frames.txt", "w")
    count:write(frames)
    count:close()
    VLA_GFX_SceneBegin()
    VLA_GFX_SceneClearScreen(0.1, 0.1, 0.15)
    VLARUN_RenderGUI()
    VLA_GFX_SceneEnd()
    VLA_GFX_ScenePresent()
    local stop = io.open("stop", "r")
    if stop then
        stop:close()
        return false
    end
    return true
end
)";

class GUIInputTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        XDoQuietly("mouseup 1");
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        TempDirTest::TearDown();
    }

    // Writes game/DATA: the GUI data document fp_strGUI (root "desktop") as a GUIDATA resource
    // and the harness plus fp_strHandlers as the script. Every .xml file in DATA is read as a
    // resource pack descriptor, so the GUI data file has another extension.
    void WriteGame(const std::string& fp_strGUI, const std::string& fp_strHandlers)
    {
        std::filesystem::create_directories("game/DATA");
        WriteFile("game/DATA/pack.xml",
                  "<respack>"
                  "<res id=\"GUI_MAIN\" typeid=\"GUIDATA\" filename=\"screen.gui\" tag=\"1\"/>"
                  "<res id=\"SCR_MAIN\" typeid=\"SCRIPT\" filename=\"main.lua\" tag=\"1\"/>"
                  "</respack>");
        WriteFile("game/DATA/screen.gui", fp_strGUI);
        WriteFile("game/DATA/main.lua", std::string(kHarness) + fp_strHandlers);
    }

    // Starts the run in the background and gives its window the input focus.
    void StartRun()
    {
        const std::string tmp_strCmd = "exec env SDL_AUDIODRIVER=dummy " +
                                       std::string(VLA_TOOL_PATH) +
                                       " run game --windowed >vla.out 2>vla.err";
        char tmp_szSh[] = "/bin/sh";
        char tmp_szC[] = "-c";
        std::vector<char> tmp_Cmd(tmp_strCmd.begin(), tmp_strCmd.end());
        tmp_Cmd.push_back('\0');
        char* tmp_Argv[] = {tmp_szSh, tmp_szC, tmp_Cmd.data(), nullptr};
        ASSERT_EQ(posix_spawn(&m_Pid, "/bin/sh", nullptr, nullptr, tmp_Argv, environ), 0);
        // Start-up can be slow on a loaded machine: up to three waits of 10 s for the window.
        for (int i = 0; i < 3 && m_strWid.empty(); ++i)
            m_strWid = XWindowId(kTitle);
        ASSERT_FALSE(m_strWid.empty()) << ReadFile("vla.err") << ReadFile("game/gamelog.txt");
        XDo("windowfocus --sync " + m_strWid);
        MoveTo(1, 1);
    }

    // Frames the run has drawn so far (0 before its first).
    static int FrameCount() { return std::atoi(ReadFile("game/frames.txt").c_str()); }

    // Keeps the current input for 0.15 s and at least two whole frames, however slow the
    // machine: the GUI polls the devices once per frame.
    static void Hold()
    {
        const int tmp_iStart = FrameCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        for (int i = 0; i < 200 && FrameCount() < tmp_iStart + 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    void MoveTo(int fp_iX, int fp_iY)
    {
        XDo("mousemove --sync --window " + m_strWid + " " + std::to_string(fp_iX) + " " +
            std::to_string(fp_iY));
        Hold();
    }
    void Down()
    {
        XDo("mousedown 1");
        Hold();
    }
    void Up()
    {
        XDo("mouseup 1");
        Hold();
    }
    void ClickAt(int fp_iX, int fp_iY)
    {
        MoveTo(fp_iX, fp_iY);
        Down();
        Up();
    }
    void Key(const std::string& fp_strKeysym)
    {
        XDo("keydown " + fp_strKeysym);
        Hold();
        XDo("keyup " + fp_strKeysym);
        Hold();
    }

    // The lines of events.txt once it holds at least fp_uiCount of them (or after 10 s).
    std::vector<std::string> WaitForEvents(size_t fp_uiCount)
    {
        std::vector<std::string> tmp_Lines;
        for (int i = 0; i < 100; ++i)
        {
            tmp_Lines.clear();
            const std::string tmp_strText = ReadFile("game/events.txt");
            size_t tmp_uiStart = 0;
            for (size_t p = tmp_strText.find('\n'); p != std::string::npos;
                 p = tmp_strText.find('\n', tmp_uiStart))
            {
                tmp_Lines.push_back(tmp_strText.substr(tmp_uiStart, p - tmp_uiStart));
                tmp_uiStart = p + 1;
            }
            if (tmp_Lines.size() >= fp_uiCount)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return tmp_Lines;
    }

    // Asks the script to end; the exit status of the run (-1 when it had to be killed).
    int StopRun()
    {
        WriteFile("game/stop", "");
        for (int i = 0; i < 100; ++i)
        {
            int tmp_iStatus = 0;
            if (waitpid(m_Pid, &tmp_iStatus, WNOHANG) == m_Pid)
            {
                m_Pid = -1;
                return WIFEXITED(tmp_iStatus) ? WEXITSTATUS(tmp_iStatus) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

    pid_t m_Pid = -1;
    std::string m_strWid;
};

// A button, a check box (tag 1) and a radio button (tag 2).
const char* const kControls = R"(<desktop>
  <button id="BTN" coords="100 100 120 40" on_gotfocus="OnEnter" on_lostfocus="OnLeave"
    on_click="OnClick" on_press="OnPress" visible="1" enabled="1"/>
  <checkbox id="CHK" coords="100 200 24 24" tag="1" on_check="OnCheck" on_uncheck="OnUncheck"
    visible="1" enabled="1"/>
  <checkbox id="RAD" coords="100 260 24 24" tag="2" radiobutton="1" on_check="OnCheck"
    on_uncheck="OnUncheck" visible="1" enabled="1"/>
</desktop>)";

const char* const kControlHandlers = R"(
function OnEnter() Record("enter") end
function OnLeave() Record("leave") end
function OnClick() Record("click") end
function OnPress() Record("press") end
function OnCheck(tag) Record("check " .. tag) end
function OnUncheck(tag) Record("uncheck " .. tag) end
)";

// A text box that reports starting and ending the editing and every change, with its text.
const char* const kTextBox = R"(<desktop>
  <textbox id="NAME" coords="100 100 400 40" on_enable="OnEnable" on_disable="OnDisable"
    on_input="OnInput" visible="1"/>
</desktop>)";

const char* const kTextBoxHandlers = R"(
local function Text() return VLAGUI_GetElementParam("NAME", "text") end
function OnEnable() Record("enable") end
function OnInput() Record("input:" .. Text()) end
function OnDisable() Record("disable:" .. Text()) end
)";
} // namespace

TEST_F(GUIInputTest, ButtonEnterClickPressAndNoPressWhenReleasedOutside)
{
    WriteGame(kControls, kControlHandlers);
    StartRun();
    MoveTo(160, 120); // onto the button
    Down();
    Up(); // released over it
    MoveTo(400, 400);
    MoveTo(160, 120);
    Down();
    MoveTo(400, 400); // dragged off while held
    Up();             // released outside
    const std::vector<std::string> tmp_Want = {"enter", "click", "press", "leave",
                                               "enter", "click", "leave"};
    EXPECT_EQ(WaitForEvents(tmp_Want.size()), tmp_Want);
    EXPECT_EQ(StopRun(), 0) << ReadFile("game/gamelog.txt");
    EXPECT_EQ(WaitForEvents(tmp_Want.size()), tmp_Want); // nothing came after
}

TEST_F(GUIInputTest, CheckBoxTogglesAndACheckedRadioButtonIgnoresClicks)
{
    WriteGame(kControls, kControlHandlers);
    StartRun();
    ClickAt(112, 212); // check box: checked
    ClickAt(112, 272); // radio button: checked
    ClickAt(112, 272); // checked radio button: ignored
    ClickAt(112, 212); // check box: unchecked
    const std::vector<std::string> tmp_Want = {"check 1", "check 2", "uncheck 1"};
    EXPECT_EQ(WaitForEvents(tmp_Want.size()), tmp_Want);
    EXPECT_EQ(StopRun(), 0) << ReadFile("game/gamelog.txt");
    EXPECT_EQ(WaitForEvents(tmp_Want.size()), tmp_Want);
}

TEST_F(GUIInputTest, TextBoxClickedTypedIntoBackspaceAndEnter)
{
    WriteGame(kTextBox, kTextBoxHandlers);
    StartRun();
    ClickAt(150, 120); // into the box: editing starts
    Key("a");
    Key("b");
    Key("BackSpace");
    Key("c");
    Key("Return"); // editing ends
    const std::vector<std::string> tmp_Want = {"enable",  "input:a",  "input:ab",
                                               "input:a", "input:ac", "disable:ac"};
    EXPECT_EQ(WaitForEvents(tmp_Want.size()), tmp_Want);
    EXPECT_EQ(StopRun(), 0) << ReadFile("game/gamelog.txt");
    EXPECT_EQ(WaitForEvents(tmp_Want.size()), tmp_Want); // nothing came after
}

namespace
{
// A horizontal scroll bar: track 200, range 0..60, page 20, so the slider is 50 long and each
// pixel of offset is 0.4 of value; its handler writes the value and the frame's time.
const char* const kScrollBar = R"(<desktop>
  <horscroll id="SB" coords="100 100 200 20" minvalue="0" maxvalue="60" pagesize="20"
    scrollspeed="100" on_scroll="OnScroll" visible="1" enabled="1"/>
</desktop>)";

const char* const kScrollBarHandlers = R"(
function OnScroll()
    Record("scroll " .. VLAGUI_GetElementParam("SB", "curvalue") .. " " .. VLA_SYS_TimerGetDelta())
end
)";

// A list box of 10 cells of 20 in 100 pixels, moved by the arrow keys.
const char* const kListBox = R"(<desktop>
  <listbox id="LB" coords="100 100 200 100" cellheight="20" cellscount="10" scroll_enabled="1"
    on_checkcell="OnCheckCell" on_scrollshift="OnScrollShift" visible="1" enabled="1"/>
</desktop>)";

const char* const kListBoxHandlers = R"(
function OnCheckCell() Record("check " .. VLAGUI_GetElementParam("LB", "checkedcell")) end
function OnScrollShift(y) Record("shift " .. y) end
)";

// "scroll V T" as the value V and the frame time T (as the engine's float).
std::pair<int, float> ParseScroll(const std::string& fp_strLine)
{
    int tmp_iValue = -1;
    double tmp_dTime = -1.0;
    if (std::sscanf(fp_strLine.c_str(), "scroll %d %lf", &tmp_iValue, &tmp_dTime) != 2)
        ADD_FAILURE() << "not a scroll line: " << fp_strLine;
    return {tmp_iValue, static_cast<float>(tmp_dTime)};
}

// How far one wheel notch moves the value in a frame of fp_fTime seconds at speed 100: the
// step of that frame, three times, at least 1.
int WheelStep(float fp_fTime)
{
    return std::max(static_cast<int>(100.0f * fp_fTime) * 3, 1);
}
} // namespace

TEST_F(GUIInputTest, ScrollBarDraggedWheeledAndPaged)
{
    WriteGame(kScrollBar, kScrollBarHandlers);
    StartRun();
    MoveTo(110, 110); // on the slider (100..150)
    Down();
    MoveTo(259, 110); // offset 149: value (149 / 150 x 60 + 0.5) = 60
    MoveTo(184, 110); // offset 74: value 30
    Up();
    MoveTo(200, 110);
    XDo("click 5"); // one notch down: the value grows by three steps
    Hold();
    XDo("click 4"); // one notch up
    Hold();
    Key("Next"); // Page Down: one page
    const std::vector<std::string> tmp_Lines = WaitForEvents(5);
    EXPECT_EQ(StopRun(), 0) << ReadFile("game/gamelog.txt");
    ASSERT_EQ(tmp_Lines.size(), 5u) << ReadFile("game/gamelog.txt");
    std::vector<int> tmp_Values;
    std::vector<float> tmp_Times;
    for (const std::string& tmp_strLine : tmp_Lines)
    {
        const auto [tmp_iValue, tmp_fTime] = ParseScroll(tmp_strLine);
        tmp_Values.push_back(tmp_iValue);
        tmp_Times.push_back(tmp_fTime);
    }
    EXPECT_EQ(tmp_Values[0], 60);
    EXPECT_EQ(tmp_Values[1], 30);
    // The steps depend on the frame times of the run: the value stays within 0..60.
    auto tmp_Clamp = [](int fp_iValue) { return std::clamp(fp_iValue, 0, 60); };
    EXPECT_EQ(tmp_Values[2], tmp_Clamp(30 + WheelStep(tmp_Times[2])));
    EXPECT_EQ(tmp_Values[3], tmp_Clamp(tmp_Values[2] - WheelStep(tmp_Times[3])));
    EXPECT_EQ(tmp_Values[4], tmp_Clamp(tmp_Values[3] + 20));
}

TEST_F(GUIInputTest, ListBoxClickedAndMovedWithTheArrowKeys)
{
    WriteGame(kListBox, kListBoxHandlers);
    StartRun();
    ClickAt(150, 150); // cell 2
    Key("Down");
    Key("Down");
    Key("Down"); // cell 5 at y 100 leaves the view: scrolled by 20
    Key("Up");
    const std::vector<std::string> tmp_Want = {"check 2", "shift 0",  "check 3",
                                               "shift 0", "check 4",  "shift 20",
                                               "check 5", "shift 20", "check 4"};
    EXPECT_EQ(WaitForEvents(tmp_Want.size()), tmp_Want);
    EXPECT_EQ(StopRun(), 0) << ReadFile("game/gamelog.txt");
    EXPECT_EQ(WaitForEvents(tmp_Want.size()), tmp_Want);
}
