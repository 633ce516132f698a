// Windows: transitions on the curve (colour, position, state, children disabled while moving),
// the show/hide/enable/disable commands with their sounds and actions inside the command call,
// parameters and their read-back.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_window.h"
#include "Platform/plat_audio.h"
#include "Platform/plat_audio_test.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Names of the actions in the order they ran. SetUp clears it so that each test starts empty.
std::vector<std::string> g_Events;
// Lets the free action functions ask about sound status. SetUp sets it for each test.
CVelora* g_pVLA = nullptr;
// Indices of the sounds whose state is checked. -1 means the event carries no sound mark.
int g_iShowSound = -1;
int g_iHideSound = -1;

// Each action records its name and whether the window's sound was already playing when it ran.
std::string SoundMark(int fp_iSound)
{
    // With no sound index, the event is the bare name, as most tests expect.
    if (fp_iSound < 0)
        return "";
    // "+sound" means the sound was already playing when the action ran, i.e. it started before the
    // action.
    return g_pVLA->SoundGetStatus(fp_iSound) == kPlatAudioPlaying ? "+sound" : "-sound";
}
void OnShow()
{
    g_Events.push_back("show" + SoundMark(g_iShowSound));
}
void OnHide()
{
    g_Events.push_back("hide" + SoundMark(g_iHideSound));
}
void OnEnable()
{
    g_Events.push_back("enable");
}
void OnDisable()
{
    g_Events.push_back("disable");
}

class GUIWindowTest : public GUITest
{
protected:
    void SetUp() override
    {
        // The globals are reset after the base setup, so that g_pVLA points at this test's m_pVLA.
        GUITest::SetUp();
        g_Events.clear();
        g_pVLA = m_pVLA;
        g_iShowSound = -1;
        g_iHideSound = -1;
    }
    void TearDown() override
    {
        // The sound test sets the window active; it is set back to inactive before the base
        // teardown.
        SetWindowActive(false);
        GUITest::TearDown();
    }

    void StartWith(const std::string& fp_strWindowAttrs)
    {
        Start();
        m_pGUI->RegisterAction(OnShow, "OnShow");
        m_pGUI->RegisterAction(OnHide, "OnHide");
        m_pGUI->RegisterAction(OnEnable, "OnEnable");
        m_pGUI->RegisterAction(OnDisable, "OnDisable");
        // Window W holds a child tile C at offset (10, 20) with every action bound. The extra
        // attributes are pasted inside the window's start tag.
        LoadGUI("<desktop><window id=\"W\" coords=\"999 999 300 200\" enabled=\"1\" "
                "on_show=\"OnShow\" on_hide=\"OnHide\" on_enable=\"OnEnable\" "
                "on_disable=\"OnDisable\" " +
                fp_strWindowAttrs +
                "><tile id=\"C\" coords=\"10 20 50 50\" visible=\"1\" enabled=\"1\" "
                "/></window></desktop>");
        m_pWnd = dynamic_cast<CGUIWindow*>(Element("W"));
        m_pChild = Element("C");
        ASSERT_NE(m_pWnd, nullptr);
    }
    void Command(int fp_iCommand) { m_pGUI->ExecuteElementCommand("W", fp_iCommand, 0.0f); }

    CGUIWindow* m_pWnd = nullptr;
    CGUIElement* m_pChild = nullptr;
};

// Sets T = 0.5 s with three locations: hidden (0, -100), middle (200, 0) and shown (100, 50).
const char* const kSlide = "time_showhide=\"0.5\" location_hidden=\"0 -100\" "
                           "location_middle=\"200 0\" location_shown=\"100 50\"";

// Expected state after one frame: clock, window state, alpha, position, and whether window and
// child are enabled.
struct CurveRow
{
    float m_fClock;
    int m_iState;
    float m_fAlpha, m_fX, m_fY;
    bool m_bChildEnabled;
};

} // namespace

TEST_F(GUIWindowTest, CurveValues)
{
    // h at k = 0, s at k = 1; the middle value pulls the path without lying on it.
    EXPECT_FLOAT_EQ(CGUIWindow::Curve(0.0f, 0.5f, 1.0f, 0.5f), 0.5f);
    // With k = 0 the result is the first argument, and with k = 1 the last; the middle argument
    // has no effect at either end.
    EXPECT_FLOAT_EQ(CGUIWindow::Curve(3.0f, 100.0f, 7.0f, 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(CGUIWindow::Curve(3.0f, 100.0f, 7.0f, 1.0f), 7.0f);
    // 125 agrees with (1-k)²h + 2k(1-k)m + k²s = 0 + 100 + 25 for k = 0.5.
    EXPECT_FLOAT_EQ(CGUIWindow::Curve(0.0f, 200.0f, 100.0f, 0.5f), 125.0f);
}

TEST_F(GUIWindowTest, ShowAndHideFollowTheCurve)
{
    StartWith(kSlide);
    // Without a show command a frame leaves the window hidden and not drawn.
    Frame(0.125f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDDEN);
    EXPECT_FALSE(m_pWnd->m_bEffVisible);
    // The command itself switches the state to showing; no frame is needed.
    Command(GUICMD_SHOW);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_SHOWING);
    // T = 0.5, alpha hidden 0, middle 0.5, shown 1; locations (0, -100), (200, 0), (100, 50).
    const CurveRow tmp_Show[] = {
        {0.125f, GUIWND_SHOWING, 0.25f, 81.25f, -53.125f, false},
        {0.25f, GUIWND_SHOWING, 0.5f, 125.0f, -12.5f, false},
        {0.375f, GUIWND_SHOWING, 0.75f, 131.25f, 21.875f, false},
        {0.5f, GUIWND_SHOWN, 1.0f, 100.0f, 50.0f, true},
        {0.5f, GUIWND_SHOWN, 1.0f, 100.0f, 50.0f, true},
    };
    // Each frame adds 0.125 s, and k = clock / T. For example, clock 0.125 gives k = 0.25, x =
    // 0.5625·0 + 0.375·200 + 0.0625·100 = 81.25. The last row shows the clock holds at T once
    // shown.
    for (const CurveRow& r : tmp_Show)
    {
        Frame(0.125f);
        SCOPED_TRACE(r.m_fClock);
        EXPECT_FLOAT_EQ(m_pWnd->m_fClock, r.m_fClock);
        EXPECT_EQ(m_pWnd->m_iState, r.m_iState);
        EXPECT_FLOAT_EQ(m_pWnd->m_EffColor.h, r.m_fAlpha);
        EXPECT_FLOAT_EQ(m_pWnd->m_EffRect.x, r.m_fX);
        EXPECT_FLOAT_EQ(m_pWnd->m_EffRect.y, r.m_fY);
        EXPECT_TRUE(m_pWnd->m_bEffVisible);
        // The window is not effectively enabled until it reaches the shown state.
        EXPECT_EQ(m_pWnd->m_bEffEnabled, r.m_bChildEnabled);
        // The child follows the moving position and inherits the fade.
        EXPECT_FLOAT_EQ(m_pChild->m_EffRect.x, r.m_fX + 10.0f);
        EXPECT_FLOAT_EQ(m_pChild->m_EffRect.y, r.m_fY + 20.0f);
        EXPECT_FLOAT_EQ(m_pChild->m_EffColor.h, r.m_fAlpha);
        EXPECT_TRUE(m_pChild->m_bEffVisible);
        EXPECT_EQ(m_pChild->m_bEffEnabled, r.m_bChildEnabled);
    }
    // The size comes from "coords"; its x and y are not used.
    EXPECT_EQ(m_pWnd->m_EffRect.w, 300.0f);

    // Hiding runs the clock back down from T over the same curve, so the rows mirror the show
    // rows.
    Command(GUICMD_HIDE);
    const CurveRow tmp_Hide[] = {
        {0.375f, GUIWND_HIDING, 0.75f, 131.25f, 21.875f, false},
        {0.25f, GUIWND_HIDING, 0.5f, 125.0f, -12.5f, false},
        {0.125f, GUIWND_HIDING, 0.25f, 81.25f, -53.125f, false},
    };
    for (const CurveRow& r : tmp_Hide)
    {
        Frame(0.125f);
        SCOPED_TRACE(r.m_fClock);
        EXPECT_FLOAT_EQ(m_pWnd->m_fClock, r.m_fClock);
        EXPECT_EQ(m_pWnd->m_iState, r.m_iState);
        EXPECT_FLOAT_EQ(m_pWnd->m_EffColor.h, r.m_fAlpha);
        EXPECT_FLOAT_EQ(m_pWnd->m_EffRect.x, r.m_fX);
        EXPECT_FLOAT_EQ(m_pWnd->m_EffRect.y, r.m_fY);
        EXPECT_FALSE(m_pChild->m_bEffEnabled);
    }
    // The clock reaches 0: hidden, clock reset, not drawn.
    Frame(0.125f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDDEN);
    EXPECT_EQ(m_pWnd->m_fClock, 0.0f);
    EXPECT_FALSE(m_pWnd->m_bEffVisible);
    // A hidden window no longer updates its children: they keep their last values.
    EXPECT_FLOAT_EQ(m_pChild->m_EffRect.x, 81.25f + 10.0f);
    EXPECT_TRUE(m_pChild->m_bEffVisible);
}

TEST_F(GUIWindowTest, ReversingHalfWayRunsBackFromTheCurrentPoint)
{
    StartWith(kSlide);
    Command(GUICMD_SHOW);
    // After two frames the clock is at 0.25 and alpha at 0.5.
    Frame(0.125f);
    Frame(0.125f);
    Command(GUICMD_HIDE);
    // The hide starts from the current clock 0.25, not from T, so one frame lowers the clock to
    // 0.125 and alpha to 0.25.
    Frame(0.125f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDING);
    EXPECT_FLOAT_EQ(m_pWnd->m_EffColor.h, 0.25f);
    Command(GUICMD_SHOW);
    Frame(0.125f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_SHOWING);
    EXPECT_FLOAT_EQ(m_pWnd->m_EffColor.h, 0.5f);
    // Each reversal from a transition runs the actions once more.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"show", "hide", "show"}));
}

TEST_F(GUIWindowTest, TimeShortenedDuringHidingRunsTheRestInTheNewTime)
{
    StartWith(kSlide);
    Command(GUICMD_SHOW);
    Frame(0.5f);
    Command(GUICMD_HIDE);
    Frame(0.125f);
    // 0.375 s of the old half second were left; the new time is 0.1 s.
    m_pGUI->SetElementParam("W", "time_showhide", CGUIValue(0.1f));
    // The clock of 0.375 is above the new T of 0.1. These values match a clock capped at 0.1 and
    // lowered by 0.05, i.e. k = 0.5.
    Frame(0.05f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDING);
    EXPECT_FLOAT_EQ(m_pWnd->m_EffRect.x, CGUIWindow::Curve(0.0f, 200.0f, 100.0f, 0.5f));
    EXPECT_FLOAT_EQ(m_pWnd->m_EffRect.y, CGUIWindow::Curve(-100.0f, 0.0f, 50.0f, 0.5f));
    EXPECT_GE(m_pWnd->m_EffColor.h, 0.0f);
    EXPECT_LE(m_pWnd->m_EffColor.h, 1.0f);
    // The remaining 0.05 s brings the clock to 0 and the window to hidden.
    Frame(0.05f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDDEN);
}

TEST_F(GUIWindowTest, DefaultTimeShowsInTheFirstUpdate)
{
    StartWith("");
    // With no time_showhide the time is 0.001 s, so one 0.02 s frame completes the show.
    EXPECT_FLOAT_EQ(m_pWnd->m_fTime, 0.001f);
    Command(GUICMD_SHOW);
    Frame(0.02f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_SHOWN);
    EXPECT_TRUE(m_pWnd->m_bEffEnabled);
    EXPECT_TRUE(m_pChild->m_bEffEnabled);
    EXPECT_FLOAT_EQ(m_pWnd->m_EffColor.h, 1.0f);
}

TEST_F(GUIWindowTest, ShowThenHideInOneFrameRunsBothActionsInsideTheCalls)
{
    StartWith(kSlide);
    // Actions run inside the command call, before any frame.
    Command(GUICMD_SHOW);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"show"}));
    Command(GUICMD_HIDE);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"show", "hide"}));
    // Hiding from a show that has not advanced starts at clock 0, so the next frame ends hidden.
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDING);
    EXPECT_EQ(m_pWnd->m_fClock, 0.0f);
    Frame(0.02f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDDEN);
}

TEST_F(GUIWindowTest, RepeatedCommandsReEnterTheTransitionWithoutActions)
{
    StartWith("");
    Command(GUICMD_SHOW);
    // The second show finds the window already showing and runs no action.
    Command(GUICMD_SHOW); // already showing: no second action
    Frame(0.02f);
    ASSERT_EQ(m_pWnd->m_iState, GUIWND_SHOWN);
    // Shown and shown again: showing until the next update, whose clock is already at T, so
    // that update ends shown with the children enabled.
    Command(GUICMD_SHOW);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_SHOWING);
    Frame(0.02f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_SHOWN);
    EXPECT_TRUE(m_pChild->m_bEffEnabled);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"show"}));

    // Hidden and hidden again: hiding until the next update, no action.
    Command(GUICMD_HIDE);
    Frame(0.02f);
    ASSERT_EQ(m_pWnd->m_iState, GUIWND_HIDDEN);
    Command(GUICMD_HIDE);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDING);
    Frame(0.02f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_HIDDEN);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(GUIWindowTest, VisibleDoesNotApplyAndDisableBlocksTheChildren)
{
    // visible="0" and the base colour are both ignored; the state decides visibility and the
    // transition colours decide the tint.
    StartWith("visible=\"0\" color=\"0.5 0.5 0.5 0.5\"");
    Command(GUICMD_SHOW);
    Frame(0.02f);
    EXPECT_EQ(m_pWnd->m_iState, GUIWND_SHOWN);
    EXPECT_TRUE(m_pWnd->m_bEffVisible);
    // The base colour does not tint a window either.
    EXPECT_FLOAT_EQ(m_pWnd->m_EffColor.x, 1.0f);
    EXPECT_TRUE(m_pChild->m_bEffEnabled);

    // on_disable runs inside the call and clears m_bEnabled at once.
    Command(GUICMD_DISABLE);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"show", "disable"}));
    EXPECT_FALSE(m_pWnd->m_bEnabled);
    // On the next frame the window stays drawn, but its child is no longer effectively enabled.
    Frame(0.02f);
    EXPECT_TRUE(m_pWnd->m_bEffVisible);
    EXPECT_TRUE(m_pChild->m_bEffVisible);
    EXPECT_FALSE(m_pChild->m_bEffEnabled);

    Command(GUICMD_ENABLE);
    Frame(0.02f);
    EXPECT_TRUE(m_pChild->m_bEffEnabled);
    EXPECT_EQ(g_Events.back(), "enable");
}

TEST_F(GUIWindowTest, SoundsPlayBeforeTheActionsAndMissingSoundsAreSkipped)
{
    // SDL's dummy driver lets the sound subsystem start without audio hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StartWith(kSlide);
    SetWindowActive(true);
    m_pVLA->InitSoundSubsystem(44100);
    PlatAudioTestDetachDevice(true);
    const std::string tmp_strClick = std::string(VELORA_GAME_DATA_DIR) + "/sounds/click.wav";
    // Both sounds load the same file under different names, so each has its own index.
    g_iShowSound = m_pVLA->LoadSound(tmp_strClick, "SND_SHOW", 0, false, 1, false, 0, 0);
    g_iHideSound = m_pVLA->LoadSound(tmp_strClick, "SND_HIDE", 0, false, 1, false, 0, 0);
    ASSERT_GE(g_iShowSound, 0);
    ASSERT_GE(g_iHideSound, 0);
    // sound_show is given as an index in a float, while sound_hide is given by name. The check
    // below shows the name resolves to its index.
    m_pGUI->SetElementParam("W", "sound_show", CGUIValue(static_cast<float>(g_iShowSound)));
    m_pGUI->SetElementParam("W", "sound_hide", CGUIValue("SND_HIDE"));
    EXPECT_EQ(m_pWnd->m_iSoundHide, g_iHideSound);

    Command(GUICMD_SHOW);
    Command(GUICMD_HIDE);
    // Both "+sound" marks show each sound was playing before its action ran, inside the command
    // calls.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"show+sound", "hide+sound"}));

    // A sound loaded without a sound card has iID -2: the window plays nothing and goes on.
    m_pGUI->SetElementParam("W", "sound_show", CGUIValue(-2.0f));
    // The mark is turned off because no sound is expected to play.
    g_iShowSound = -1;
    Command(GUICMD_SHOW);
    EXPECT_EQ(g_Events.back(), "show");
    // Undoes the detach call made above.
    PlatAudioTestDetachDevice(false);
}

TEST_F(GUIWindowTest, ParametersAndTheirReadBack)
{
    StartWith("");
    struct Row
    {
        const char* m_pszName;
        CGUIValue m_Set;
        CGUIValue m_Expected;
    };
    // Rows whose read-back differs: a time of 0 or -3 is raised to 0.001, a sound index of 4.9
    // becomes 4, and -1 is kept.
    const Row tmp_Rows[] = {
        {"color_hidden", CGUIValue(GUIRECT{0.1f, 0.2f, 0.3f, 0.4f}),
         CGUIValue(GUIRECT{0.1f, 0.2f, 0.3f, 0.4f})},
        {"color_middle", CGUIValue(GUIRECT{1, 0, 1, 0}), CGUIValue(GUIRECT{1, 0, 1, 0})},
        {"color_shown", CGUIValue(GUIRECT{0, 1, 0, 1}), CGUIValue(GUIRECT{0, 1, 0, 1})},
        {"location_hidden", CGUIValue(GUIPOINT{-5, 6}), CGUIValue(GUIPOINT{-5, 6})},
        {"location_middle", CGUIValue(GUIPOINT{7, 8}), CGUIValue(GUIPOINT{7, 8})},
        {"location_shown", CGUIValue(GUIPOINT{9, 10}), CGUIValue(GUIPOINT{9, 10})},
        {"time_showhide", CGUIValue(0.75f), CGUIValue(0.75f)},
        {"time_showhide", CGUIValue(0.0f), CGUIValue(0.001f)},
        {"time_showhide", CGUIValue(-3.0f), CGUIValue(0.001f)},
        {"sound_show", CGUIValue(4.9f), CGUIValue(4.0f)},
        {"sound_hide", CGUIValue(-1.0f), CGUIValue(-1.0f)},
    };
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(r.m_pszName);
        m_pGUI->SetElementParam("W", r.m_pszName, r.m_Set);
        CGUIValue tmp_Got;
        m_pGUI->GetElementParam("W", r.m_pszName, tmp_Got);
        ASSERT_EQ(tmp_Got.GetType(), r.m_Expected.GetType());
        // The comparison follows the expected type. Floats are compared approximately, and points
        // and rects by two of their fields.
        if (r.m_Expected.GetType() == GUIVAL_FLOAT)
            EXPECT_FLOAT_EQ(tmp_Got.GetFloat(), r.m_Expected.GetFloat());
        else if (r.m_Expected.GetType() == GUIVAL_POINT)
        {
            EXPECT_EQ(tmp_Got.GetPoint().x, r.m_Expected.GetPoint().x);
            EXPECT_EQ(tmp_Got.GetPoint().y, r.m_Expected.GetPoint().y);
        }
        else
        {
            EXPECT_EQ(tmp_Got.GetRect().x, r.m_Expected.GetRect().x);
            EXPECT_EQ(tmp_Got.GetRect().h, r.m_Expected.GetRect().h);
        }
    }
    // Actions cannot be read back; unknown numbers end in the base's errors.
    CGUIValue tmp_Out;
    EXPECT_EQ(ErrorOf([&] { m_pGUI->GetElementParam("W", "on_show", tmp_Out); }),
              "Cannot get GUI element param: unknown ID! ID = 26  Element ID = W");
    EXPECT_EQ(ErrorOf([&] { m_pGUI->SetElementParam("W", 31, CGUIValue(1.0f)); }),
              "Cannot set GUI element param: unknown ID! ID = 31  Element ID = W");
    EXPECT_EQ(ErrorOf([&] { Command(5); }),
              "Cannot execute GUI element command: unknown ID! ID = 5  Element ID = W");
    // The common parameters still work through the base.
    m_pGUI->SetElementParam("W", "tag", CGUIValue(12.0f));
    m_pGUI->GetElementParam("W", "tag", tmp_Out);
    EXPECT_EQ(tmp_Out.GetFloat(), 12.0f);
}
