// Buttons: the three states frame by frame with their events in order, releasing outside, hold
// repeat, textures and children colours per state, enable and disable actions, the active
// rectangle and the sounds of the transitions.
#include "vlagui_event_recorder.h"
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_button.h"

namespace
{
// A button B at (100, 100), 80 x 30, every event recorded.
const char* const kButtonScreen = R"(<desktop>
  <button id="B" coords="100 100 80 30" on_gotfocus="REC_enter" on_lostfocus="REC_leave"
    on_click="REC_click" on_press="REC_press" on_hotkey="REC_hotkey" on_enable="REC_enable"
    on_disable="REC_disable" visible="1" enabled="1">
    <tile id="CAPTION" coords="10 5 60 20" visible="1" enabled="1"/>
  </button>
</desktop>)";

struct Step
{
    int m_iX, m_iY;
    bool m_bLeft;
    std::vector<std::string> m_Want;
    int m_iState;
};

class ButtonTest : public GUITest
{
protected:
    void StartButton(const std::string& fp_strXML = kButtonScreen)
    {
        Start();
        RegisterEventRecorders(m_pGUI);
        LoadGUI(fp_strXML);
        m_pButton = dynamic_cast<CGUIButton*>(Element("B"));
        ASSERT_NE(m_pButton, nullptr);
    }
    void RunSteps(const std::vector<Step>& fp_Steps)
    {
        for (size_t i = 0; i < fp_Steps.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i));
            SetMouse(fp_Steps[i].m_iX, fp_Steps[i].m_iY);
            SetButton(1, fp_Steps[i].m_bLeft);
            Frame();
            EXPECT_EQ(TakeEvents(), fp_Steps[i].m_Want);
            EXPECT_EQ(m_pButton->m_iState, fp_Steps[i].m_iState);
        }
    }
    // Texture iIDs made from one small picture under the given strIDs.
    std::vector<int> MakeTextures(const std::vector<std::string>& fp_IDs)
    {
        const std::string tmp_strPNG = ReadFile(TestDataPath("gfxscene/orange.png"));
        std::vector<int> tmp_IDs;
        for (const std::string& tmp_strID : fp_IDs)
            tmp_IDs.push_back(m_pVLA->TexLoadFromMemory(
                tmp_strPNG.data(), static_cast<int>(tmp_strPNG.size()), 4, tmp_strID, 1, 0, 0));
        return tmp_IDs;
    }
    // The texture on stage 0 after drawing the GUI.
    int DrawnTexture()
    {
        m_pVLA->SceneBegin();
        m_pGUI->Render();
        m_pVLA->SceneEnd();
        return m_pVLA->m_iCurrentTexture[0];
    }
    CGUIButton* m_pButton = nullptr;
};
constexpr int N = GUIBTN_NORMAL;
constexpr int S = GUIBTN_SELECTED;
constexpr int P = GUIBTN_PRESSED;
} // namespace

TEST_F(ButtonTest, AClickGivesEnterClickPressInOrder)
{
    StartButton();
    RunSteps({
        {10, 10, false, {}, N},
        {120, 110, false, {"enter"}, S}, // first hovered frame
        {120, 110, true, {"click"}, P},  // the frame the button goes down
        {120, 110, true, {}, P},
        {120, 110, false, {"press"}, S}, // released over it
        {300, 300, false, {"leave"}, N},
    });
}

TEST_F(ButtonTest, AClickAndReleaseInOneStillFrameEachGivesAllThree)
{
    StartButton();
    // Pointer arrives and the button goes down in the same frame: enter comes after click.
    RunSteps({
        {120, 110, true, {"click", "enter"}, P},
        {120, 110, false, {"press"}, S},
    });
}

TEST_F(ButtonTest, ReleasedOutsideThereIsNoPress)
{
    StartButton();
    RunSteps({
        {120, 110, false, {"enter"}, S},
        {120, 110, true, {"click"}, P},
        {300, 300, true, {}, S},         // dragged off while held: still selected
        {300, 300, false, {"leave"}, N}, // released outside: no press
        {120, 110, false, {"enter"}, S},
        {120, 110, true, {"click"}, P},
        {300, 300, true, {}, S},
        {120, 110, true, {"click"}, P}, // dragged back on: pressed again, a second click
        {120, 110, false, {"press"}, S},
    });
}

TEST_F(ButtonTest, DownOutsideAndMovedOnIsNoClick)
{
    StartButton();
    RunSteps({
        {300, 300, true, {}, N},
        {120, 110, true, {"enter"}, S},
        {120, 110, false, {}, S},
    });
}

TEST_F(ButtonTest, HoldRepeatsAfterTheStartThenEveryInterval)
{
    struct Row
    {
        float m_fStart, m_fInterval, m_fFrame;
    };
    // 0.5 s then 0.1 s at 50, 60 and 100 frames per second; a faster pair at 100.
    const Row tmp_Rows[] = {{0.5f, 0.1f, 0.02f},
                            {0.5f, 0.1f, 1.0f / 60.0f},
                            {0.5f, 0.1f, 0.01f},
                            {0.25f, 0.05f, 0.01f}};
    StartButton();
    m_pGUI->SetElementParam("B", "on_hold", CGUIValue("REC_hold"));
    m_pGUI->SetElementParam("B", "on_hold", CGUIValue(m_pGUI->FindAction("REC_hold")));
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(std::to_string(tmp_Row.m_fStart) + " " + std::to_string(tmp_Row.m_fFrame));
        m_pGUI->SetElementParam("B", "holdtime_start", CGUIValue(tmp_Row.m_fStart));
        m_pGUI->SetElementParam("B", "holdtime_interval", CGUIValue(tmp_Row.m_fInterval));
        SetMouse(120, 110);
        SetButton(1, false);
        Frame(tmp_Row.m_fFrame);
        TakeEvents();
        SetButton(1, true);
        std::vector<double> tmp_HoldTimes; // seconds since the press, at the end of each frame
        for (int i = 1; i <= int(1.3f / tmp_Row.m_fFrame); ++i)
        {
            Frame(tmp_Row.m_fFrame);
            for (const std::string& tmp_strEvent : TakeEvents())
                if (tmp_strEvent == "hold")
                    tmp_HoldTimes.push_back(i * double(tmp_Row.m_fFrame));
        }
        // First at start + interval, then every interval; the press frame counts, and each
        // mark may be passed by up to one frame since the clock restarts at the frame that
        // reaches it.
        ASSERT_GE(tmp_HoldTimes.size(), 3u);
        const double tmp_dFirst = tmp_Row.m_fStart + tmp_Row.m_fInterval;
        EXPECT_GE(tmp_HoldTimes[0], tmp_dFirst - 1e-4);
        EXPECT_LE(tmp_HoldTimes[0], tmp_dFirst + 2 * tmp_Row.m_fFrame + 1e-4);
        for (size_t k = 1; k < tmp_HoldTimes.size(); ++k)
        {
            const double tmp_dGap = tmp_HoldTimes[k] - tmp_HoldTimes[k - 1];
            EXPECT_GE(tmp_dGap, tmp_Row.m_fInterval - 1e-4);
            EXPECT_LE(tmp_dGap, tmp_Row.m_fInterval + tmp_Row.m_fFrame + 1e-4);
        }
        // Released: no more holds, and the next press starts from the beginning.
        SetButton(1, false);
        Frame(tmp_Row.m_fFrame);
        Frame(tmp_Row.m_fFrame);
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{"press"});
        EXPECT_FALSE(m_pButton->m_bRepeating);
        EXPECT_EQ(m_pButton->m_fHoldClock, 0.0f);
    }
}

TEST_F(ButtonTest, HoldAtExactTimesFiresAt06AndEvery01)
{
    // Frames of 0.1 s, exact enough to name the frames: the clock reaches 0.5 in the fifth
    // pressed frame, then each 0.1 s frame reaches the interval.
    StartButton();
    m_pGUI->SetElementParam("B", "on_hold", CGUIValue(m_pGUI->FindAction("REC_hold")));
    m_pGUI->SetElementParam("B", "holdtime_start", CGUIValue(0.5f));
    m_pGUI->SetElementParam("B", "holdtime_interval", CGUIValue(0.1f));
    SetMouse(120, 110);
    Frame(0.1f);
    TakeEvents();
    SetButton(1, true);
    std::vector<int> tmp_Frames;
    for (int i = 1; i <= 9; ++i)
    {
        Frame(0.1f);
        for (const std::string& tmp_strEvent : TakeEvents())
            if (tmp_strEvent == "hold")
                tmp_Frames.push_back(i);
    }
    EXPECT_EQ(tmp_Frames, (std::vector<int>{6, 7, 8, 9}));
}

TEST_F(ButtonTest, HoldWithZeroTimesFiresEveryFrameFromTheSecond)
{
    StartButton();
    m_pGUI->SetElementParam("B", "on_hold", CGUIValue(m_pGUI->FindAction("REC_hold")));
    SetMouse(120, 110);
    Frame();
    SetButton(1, true);
    Frame();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"enter", "click"}));
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{"hold"});
    }
    // Dragged off: not pressed, no holds.
    SetMouse(300, 300);
    Frame();
    Frame();
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ButtonTest, TexturesPerState)
{
    Start();
    const std::vector<int> t = MakeTextures({"TEX_N", "TEX_D", "TEX_S", "TEX_P"});
    LoadGUI(R"(<desktop><button id="B" coords="100 100 80 30" texture="TEX_N"
  texture_disabled="TEX_D" texture_selected="TEX_S" texture_pressed="TEX_P" visible="1"
  enabled="1"/></desktop>)");
    struct Row
    {
        int m_iX;
        bool m_bLeft;
        bool m_bEnabled;
        int m_iWant;
    };
    const Row tmp_Rows[] = {
        {10, false, true, t[0]},  {120, false, true, t[2]}, {120, true, true, t[3]},
        {120, true, true, t[3]},  {120, false, true, t[2]}, {120, false, false, t[1]},
        {10, false, false, t[1]}, {10, false, true, t[0]},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->SetElementParam("B", "enabled", CGUIValue(tmp_Row.m_bEnabled));
        SetMouse(tmp_Row.m_iX, 110);
        SetButton(1, tmp_Row.m_bLeft);
        Frame();
        EXPECT_EQ(DrawnTexture(), tmp_Row.m_iWant);
    }
}

TEST_F(ButtonTest, TextureFillingBetweenStates)
{
    Start();
    const std::vector<int> t = MakeTextures({"TEX_N", "TEX_S", "TEX_P"});
    struct Row
    {
        std::string m_strAttributes;
        int m_iNormal, m_iDisabled, m_iSelected, m_iPressed;
    };
    const Row tmp_Rows[] = {
        // Only "texture": all four states use it.
        {R"(texture="TEX_N")", t[0], t[0], t[0], t[0]},
        {R"(texture_normal="TEX_N")", t[0], t[0], t[0], t[0]},
        // "texture" sorts first and fills every state; the selected texture then replaces only
        // its own, since the pressed one is no longer -1.
        {R"(texture_selected="TEX_S" texture="TEX_N")", t[0], t[0], t[1], t[0]},
        // A pressed texture alone is the selected one too.
        {R"(texture_pressed="TEX_P")", -1, -1, t[2], t[2]},
        {R"(texture_pressed="TEX_P" texture_selected="TEX_S")", -1, -1, t[1], t[2]},
    };
    int tmp_iRow = 0;
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_strAttributes);
        const std::string tmp_strID = "B" + std::to_string(tmp_iRow++);
        LoadGUI("<desktop><button id=\"" + tmp_strID + "\" " + tmp_Row.m_strAttributes +
                "/></desktop>");
        const int tmp_iWant[4] = {tmp_Row.m_iNormal, tmp_Row.m_iDisabled, tmp_Row.m_iSelected,
                                  tmp_Row.m_iPressed};
        const char* const tmp_Params[4] = {"texture", "texture_disabled", "texture_selected",
                                           "texture_pressed"};
        for (int i = 0; i < 4; ++i)
        {
            CGUIValue tmp_Value;
            m_pGUI->GetElementParam(tmp_strID, tmp_Params[i], tmp_Value);
            EXPECT_EQ(tmp_Value.GetFloat(), float(tmp_iWant[i])) << tmp_Params[i];
        }
    }
}

TEST_F(ButtonTest, ChildrenGetTheStateColourTimesTheEffectiveColour)
{
    StartButton();
    m_pGUI->SetElementParam("B", "color", CGUIValue(GUIRECT{1, 1, 1, 0.5f}));
    m_pGUI->SetElementParam("B", "childscolor_normal", CGUIValue(GUIRECT{1, 0, 0, 1}));
    m_pGUI->SetElementParam("B", "childscolor_selected", CGUIValue(GUIRECT{0, 1, 0, 1}));
    m_pGUI->SetElementParam("B", "childscolor_pressed", CGUIValue(GUIRECT{0, 0, 1, 1}));
    m_pGUI->SetElementParam("B", "childscolor_disabled", CGUIValue(GUIRECT{0.5f, 0.5f, 0.5f, 1}));
    struct Row
    {
        int m_iX;
        bool m_bLeft, m_bEnabled;
        GUIRECT m_Want;
    };
    const Row tmp_Rows[] = {{10, false, true, {1, 0, 0, 0.5f}},
                            {120, false, true, {0, 1, 0, 0.5f}},
                            {120, true, true, {0, 0, 1, 0.5f}},
                            {120, true, false, {0.5f, 0.5f, 0.5f, 0.5f}},
                            {10, false, false, {0.5f, 0.5f, 0.5f, 0.5f}}};
    CGUIElement* tmp_pCaption = Element("CAPTION");
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->SetElementParam("B", "enabled", CGUIValue(tmp_Row.m_bEnabled));
        SetMouse(tmp_Row.m_iX, 110);
        SetButton(1, tmp_Row.m_bLeft);
        Frame();
        EXPECT_EQ(tmp_pCaption->m_EffColor.x, tmp_Row.m_Want.x);
        EXPECT_EQ(tmp_pCaption->m_EffColor.y, tmp_Row.m_Want.y);
        EXPECT_EQ(tmp_pCaption->m_EffColor.w, tmp_Row.m_Want.w);
        EXPECT_EQ(tmp_pCaption->m_EffColor.h, tmp_Row.m_Want.h);
    }
}

TEST_F(ButtonTest, EnableAndDisableActionsOnlyOnAChange)
{
    StartButton();
    struct Row
    {
        int m_iCommand;
        std::vector<std::string> m_Want;
    };
    const Row tmp_Rows[] = {
        {3, {}}, {4, {"disable"}}, {4, {}}, {3, {"enable"}}, {3, {}}, {4, {"disable"}},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->ExecuteElementCommand("B", tmp_Row.m_iCommand, 0.0f);
        EXPECT_EQ(TakeEvents(), tmp_Row.m_Want);
        EXPECT_EQ(m_pButton->m_bEnabled, tmp_Row.m_iCommand == 3);
    }
}

TEST_F(ButtonTest, DisabledItIsNormalAndSilentAndReportsTheEnterWhenEnabled)
{
    StartButton();
    m_pGUI->SetElementParam("B", "enabled", CGUIValue(false));
    RunSteps({
        {120, 110, false, {}, N},
        {120, 110, true, {}, N},
        {120, 110, false, {}, N},
    });
    m_pGUI->SetElementParam("B", "enabled", CGUIValue(true));
    RunSteps({{120, 110, false, {"enter"}, S}});
}

TEST_F(ButtonTest, TheActiveRectangleDecidesWhereTheButtonIsHit)
{
    StartButton();
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam("B", "activerect", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().x, 100.0f); // taken from the coordinates
    EXPECT_EQ(tmp_Value.GetRect().w, 80.0f);
    m_pGUI->SetElementParam("B", "activerect", CGUIValue(GUIRECT{120, 105, 20, 20}));
    // Moving the button keeps an active rectangle of its own.
    m_pGUI->SetElementParam("B", "coords", CGUIValue(GUIRECT{100, 100, 80, 30}));
    RunSteps({
        {110, 110, false, {}, N}, // on the button, outside the active part
        {120, 105, false, {"enter"}, S},
        {139, 124, true, {"click"}, P},
        {140, 124, false, {"leave"}, N}, // x + w is outside: released off it
    });
}

TEST_F(ButtonTest, HotKeyFiresWithItsSoundWherever)
{
    StartButton();
    m_pGUI->SetElementParam("B", "hotkey", CGUIValue("SPACE"));
    SetMouse(500, 500);
    SetKey(57, true);
    Frame();
    Frame();
    SetKey(57, false);
    Frame();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"hotkey"});
}

TEST_F(ButtonTest, AReleaseAndTheHotKeyInOneUpdateActivateTheButtonOnce)
{
    StartButton();
    m_pGUI->SetElementParam("B", "hotkey", CGUIValue("RETURN"));
    struct Row
    {
        const char* m_pszName;
        bool m_bKeyWithRelease; // the key goes down in the release frame, else one frame later
        std::vector<std::string> m_Want;
    };
    const Row tmp_Rows[] = {
        {"same update", true, {"press"}},
        {"next update", false, {"press", "hotkey"}},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszName);
        SetMouse(120, 105);
        SetButton(1, true);
        Frame();
        TakeEvents();
        SetButton(1, false);
        SetKey(28, tmp_Row.m_bKeyWithRelease);
        Frame();
        SetKey(28, true);
        Frame();
        SetKey(28, false);
        Frame();
        EXPECT_EQ(TakeEvents(), tmp_Row.m_Want);
    }
}

TEST_F(ButtonTest, TransitionSoundsPlayOnlyRealSoundsWhileEnabled)
{
    // No sound is loaded: playing the iID 5 fails with the sound store's error, which shows
    // exactly when a sound is played.
    StartButton();
    SetWindowActive(true);
    struct Row
    {
        const char* m_pszParam;
        int m_iStep; // the step of the click below at which the sound plays
    };
    const Row tmp_Rows[] = {
        {"sound_gotfocus", 0}, {"sound_click", 1}, {"sound_press", 2}, {"sound_lostfocus", 3}};
    const Step tmp_Click[] = {{120, 110, false, {}, S},
                              {120, 110, true, {}, P},
                              {120, 110, false, {}, S},
                              {300, 300, false, {}, N}};
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszParam);
        SetMouse(300, 300);
        SetButton(1, false);
        Frame();
        Frame();
        m_pGUI->SetElementParam("B", tmp_Row.m_pszParam, CGUIValue(5.0f));
        int tmp_iPlayedAt = -1;
        for (int k = 0; k < 4 && tmp_iPlayedAt == -1; ++k)
        {
            SetMouse(tmp_Click[k].m_iX, tmp_Click[k].m_iY);
            SetButton(1, tmp_Click[k].m_bLeft);
            const std::string tmp_strError = ErrorOf([this] { Frame(); });
            if (!tmp_strError.empty())
            {
                EXPECT_EQ(tmp_strError, "Invalid sound ID: 5");
                tmp_iPlayedAt = k;
            }
        }
        EXPECT_EQ(tmp_iPlayedAt, tmp_Row.m_iStep);
        // A sound loaded without a sound card has the iID -2: nothing is played.
        m_pGUI->SetElementParam("B", tmp_Row.m_pszParam, CGUIValue(-2.0f));
    }
    SetMouse(300, 300);
    SetButton(1, false);
    Frame();
    TakeEvents();
    RunSteps({{120, 110, false, {"enter"}, S},
              {120, 110, true, {"click"}, P},
              {120, 110, false, {"press"}, S},
              {300, 300, false, {"leave"}, N}});
    // Disabled: no event fires, so no sound either.
    m_pGUI->SetElementParam("B", "sound_hotkey", CGUIValue(5.0f));
    m_pGUI->SetElementParam("B", "hotkey", CGUIValue(57.0f));
    m_pGUI->SetElementParam("B", "enabled", CGUIValue(false));
    SetKey(57, true);
    EXPECT_EQ(ErrorOf([this] { Frame(); }), "");
    m_pGUI->SetElementParam("B", "enabled", CGUIValue(true));
    SetKey(57, false);
    Frame();
    SetKey(57, true);
    EXPECT_EQ(ErrorOf([this] { Frame(); }), "Invalid sound ID: 5");
}

TEST_F(ButtonTest, ParametersReadBack)
{
    StartButton();
    struct Row
    {
        const char* m_pszParam;
        float m_fSet;
    };
    const Row tmp_Rows[] = {{"holdtime_start", 0.5f}, {"holdtime_interval", 0.1f},
                            {"sound_press", 3.0f},    {"sound_click", -2.0f},
                            {"sound_gotfocus", 4.0f}, {"sound_lostfocus", 6.0f},
                            {"sound_hotkey", 7.0f},   {"texture_disabled", 2.0f}};
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->SetElementParam("B", tmp_Row.m_pszParam, CGUIValue(tmp_Row.m_fSet));
        CGUIValue tmp_Value;
        m_pGUI->GetElementParam("B", tmp_Row.m_pszParam, tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), tmp_Row.m_fSet) << tmp_Row.m_pszParam;
    }
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam("B", "childscolor_pressed", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().h, 1.0f);
    EXPECT_EQ(ErrorOf([this] { m_pGUI->ExecuteElementCommand("B", 7, 0.0f); }),
              "Cannot execute GUI element command: unknown ID! ID = 7  Element ID = B");
}
