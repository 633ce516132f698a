// Scroll bars, both axes: slider layout from the range and page, the value from the slider
// offset while dragging, paging by clicks on the bar and the page keys, the wheel three times as
// far as a step, the range parameters, focus events, and the slider drawn with its state texture.
#include "vlagui_fixture.h"
#include "vlagui_quad_capture.h"

#include "CVeloraGUI/vlagui_horscroll.h"
#include "CVeloraGUI/vlagui_verscroll.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kKeyPageUp = 201;
constexpr int kKeyPageDown = 209;
const char* const kRange = "minvalue=\"0\" maxvalue=\"60\" pagesize=\"20\"";

std::vector<int> g_Scrolls; // the value at each on_scroll
std::vector<std::string> g_Focus;
CGUIScrollBar* g_pBar = nullptr;

void OnScroll()
{
    g_Scrolls.push_back(g_pBar->m_iValue);
}
void OnGotFocus()
{
    g_Focus.push_back("got");
}
void OnLostFocus()
{
    g_Focus.push_back("lost");
}

class ScrollBarTest : public GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        g_Scrolls.clear();
        g_Focus.clear();
    }

    // A bar "SB" with the track 200 long and 20 thick at (100, 50) on the screen, by default with
    // the range 0..60 and the page 20; extra attributes are added to it. The value is set after
    // loading: attributes are applied in name order, "curvalue" before "maxvalue".
    void MakeBar(bool fp_bVertical, const std::string& fp_strExtra = "", int fp_iValue = 0,
                 const std::string& fp_strRange = kRange)
    {
        Start();
        m_pGUI->RegisterAction(OnScroll, "OnScroll");
        m_pGUI->RegisterAction(OnGotFocus, "OnGotFocus");
        m_pGUI->RegisterAction(OnLostFocus, "OnLostFocus");
        m_bVertical = fp_bVertical;
        LoadGUI(std::string("<desktop><") + (fp_bVertical ? "verscroll" : "horscroll") +
                " id=\"SB\" coords=\"" + (fp_bVertical ? "100 50 20 200" : "100 50 200 20") +
                "\" " + fp_strRange +
                " visible=\"1\" enabled=\"1\" on_scroll=\"OnScroll\" on_gotfocus=\"OnGotFocus\" "
                "on_lostfocus=\"OnLostFocus\" " +
                fp_strExtra + "/></desktop>");
        g_pBar = dynamic_cast<CGUIScrollBar*>(Element("SB"));
        ASSERT_NE(g_pBar, nullptr);
        EXPECT_EQ(dynamic_cast<CGUIVerScroll*>(g_pBar) != nullptr, fp_bVertical);
        Set("curvalue", static_cast<float>(fp_iValue));
        Frame();
        g_Scrolls.clear();
    }

    void Set(const std::string& fp_strParam, float fp_fValue)
    {
        m_pGUI->SetElementParam("SB", fp_strParam, CGUIValue(fp_fValue));
    }
    float Get(const std::string& fp_strParam)
    {
        CGUIValue tmp_Value;
        m_pGUI->GetElementParam("SB", fp_strParam, tmp_Value);
        return tmp_Value.GetFloat();
    }
    // The pointer at fp_fAlong pixels along the track from its start, in the bar's middle.
    void PointAt(float fp_fAlong)
    {
        const int tmp_iAlong = static_cast<int>(fp_fAlong);
        if (m_bVertical)
            SetMouse(110, 50 + tmp_iAlong);
        else
            SetMouse(100 + tmp_iAlong, 60);
    }
    void Click()
    {
        SetButton(1, true);
        Frame();
        SetButton(1, false);
        Frame();
    }
    // The slider's start along the axis, relative to the track.
    float SliderStart() const
    {
        return m_bVertical ? g_pBar->m_SliderRect.y - 50.0f : g_pBar->m_SliderRect.x - 100.0f;
    }

    bool m_bVertical = false;
};
} // namespace

TEST_F(ScrollBarTest, SliderLengthAndOffsetFollowRangeAndPage)
{
    struct Row
    {
        const char* m_pszExtra;
        int m_iValue;
        const char* m_pszRange;
        float m_fLength, m_fOffset;
    };
    const char* const kPage1000 = "minvalue=\"0\" maxvalue=\"60\" pagesize=\"1000\"";
    const char* const kPage1 = "minvalue=\"0\" maxvalue=\"60\" pagesize=\"1\"";
    const Row tmp_Rows[] = {
        // floor ((1 - 60/80) x 200) = 50; value 30 is halfway along the free 150 pixels.
        {"", 30, kRange, 50.0f, 75.0f},
        {"", 0, kRange, 50.0f, 0.0f},
        {"", 60, kRange, 50.0f, 150.0f},
        // floor ((1 - 60/1060) x 200) = 188.
        {"", 60, kPage1000, 188.0f, 12.0f},
        // A page of 1 gives floor (1/61 x 200) = 3: the thickness is the least.
        {"", 60, kPage1, 20.0f, 180.0f},
        // Fixed sliders: the size, at least the thickness, at most the track.
        {"slider=\"1\" slidersize=\"40\"", 15, kRange, 40.0f, 40.0f},
        {"slider=\"1\" slidersize=\"5\"", 0, kRange, 20.0f, 0.0f},
        {"slider=\"1\" slidersize=\"500\"", 30, kRange, 200.0f, 0.0f},
        // No range and no page: as long as the bar is thick; no range with a page: the track.
        {"", 0, "minvalue=\"0\" maxvalue=\"0\"", 20.0f, 0.0f},
        {"", 0, "minvalue=\"0\" maxvalue=\"0\" pagesize=\"5\"", 200.0f, 0.0f},
    };
    for (bool tmp_bVertical : {false, true})
    {
        for (const Row& tmp_Row : tmp_Rows)
        {
            SCOPED_TRACE(std::string(tmp_bVertical ? "vertical " : "horizontal ") +
                         tmp_Row.m_pszExtra + " " + tmp_Row.m_pszRange + " value " +
                         std::to_string(tmp_Row.m_iValue));
            TearDown();
            SetUp();
            MakeBar(tmp_bVertical, tmp_Row.m_pszExtra, tmp_Row.m_iValue, tmp_Row.m_pszRange);
            EXPECT_EQ(g_pBar->m_fSliderLength, tmp_Row.m_fLength);
            EXPECT_EQ(g_pBar->m_fSliderOffset, tmp_Row.m_fOffset);
            EXPECT_EQ(SliderStart(), tmp_Row.m_fOffset);
            const GUIRECT& tmp_Slider = g_pBar->m_SliderRect;
            EXPECT_EQ(tmp_bVertical ? tmp_Slider.h : tmp_Slider.w, tmp_Row.m_fLength);
            EXPECT_EQ(tmp_bVertical ? tmp_Slider.w : tmp_Slider.h, 20.0f);
        }
    }
}

TEST_F(ScrollBarTest, DraggingTheSliderSetsTheValueFromItsOffset)
{
    struct Row
    {
        float m_fOffset;
        int m_iValue;
    };
    // Value = 0 + (offset / 150 x 60 + 0.5, truncated); the slider cannot leave the track.
    const Row tmp_Rows[] = {{149.0f, 60}, {74.0f, 30},  {1.0f, 0},
                            {2.0f, 1},    {300.0f, 60}, {-40.0f, 0}};
    for (bool tmp_bVertical : {false, true})
    {
        SCOPED_TRACE(tmp_bVertical ? "vertical" : "horizontal");
        TearDown();
        SetUp();
        MakeBar(tmp_bVertical);
        const float tmp_fGrip = 10.0f; // where the slider (0..50) is taken
        PointAt(tmp_fGrip);
        Frame();
        SetButton(1, true);
        Frame();
        ASSERT_TRUE(g_pBar->m_bDragging);
        float tmp_fPointer = tmp_fGrip;
        float tmp_fOffset = 0.0f;
        for (const Row& tmp_Row : tmp_Rows)
        {
            SCOPED_TRACE("offset " + std::to_string(tmp_Row.m_fOffset));
            // Dragging moves the offset by the pointer's movement, kept on the track.
            tmp_fPointer += tmp_Row.m_fOffset - tmp_fOffset;
            tmp_fOffset = std::clamp(tmp_Row.m_fOffset, 0.0f, 150.0f);
            PointAt(tmp_fPointer);
            g_Scrolls.clear();
            Frame();
            EXPECT_EQ(g_pBar->m_fSliderOffset, tmp_fOffset);
            EXPECT_EQ(g_pBar->m_iValue, tmp_Row.m_iValue);
            EXPECT_EQ(g_Scrolls, std::vector<int>{tmp_Row.m_iValue});
            tmp_fPointer = tmp_fGrip + tmp_fOffset; // the pointer stays on the same spot
            PointAt(tmp_fPointer);
            Frame();
        }
        // Released anywhere, the drag ends; moving on changes nothing.
        PointAt(500.0f);
        SetButton(1, false);
        Frame();
        EXPECT_FALSE(g_pBar->m_bDragging);
        g_Scrolls.clear();
        PointAt(20.0f);
        Frame();
        EXPECT_TRUE(g_Scrolls.empty());
    }
}

TEST_F(ScrollBarTest, ClickOnTheBarPagesTowardsIt)
{
    for (bool tmp_bVertical : {false, true})
    {
        SCOPED_TRACE(tmp_bVertical ? "vertical" : "horizontal");
        TearDown();
        SetUp();
        MakeBar(tmp_bVertical, "", 30); // slider at 75..125
        g_Scrolls.clear();
        PointAt(180.0f);
        Click();
        EXPECT_EQ(g_pBar->m_iValue, 50);
        EXPECT_FALSE(g_pBar->m_bDragging);
        Click(); // 50 + 20 is held at 60
        EXPECT_EQ(g_pBar->m_iValue, 60);
        PointAt(10.0f);
        Click();
        EXPECT_EQ(g_pBar->m_iValue, 40);
        EXPECT_EQ(g_Scrolls, (std::vector<int>{50, 60, 40}));
        // Outside the bar a click does nothing.
        if (tmp_bVertical)
            SetMouse(130, 100);
        else
            SetMouse(150, 75);
        Click();
        EXPECT_EQ(g_pBar->m_iValue, 40);
    }
}

TEST_F(ScrollBarTest, FixedSliderCentresOnTheClickAndDrags)
{
    for (bool tmp_bVertical : {false, true})
    {
        SCOPED_TRACE(tmp_bVertical ? "vertical" : "horizontal");
        TearDown();
        SetUp();
        MakeBar(tmp_bVertical, "slider=\"1\" slidersize=\"40\""); // free track 160
        PointAt(120.0f);
        Frame(); // the pointer rests before the press: its movement would count as a drag
        SetButton(1, true);
        Frame();
        // Offset 120 - 20 = 100: value (100 / 160 x 60 + 0.5, truncated) = 38.
        EXPECT_EQ(g_pBar->m_fSliderOffset, 100.0f);
        EXPECT_EQ(g_pBar->m_iValue, 38);
        EXPECT_TRUE(g_pBar->m_bDragging);
        PointAt(180.0f);
        Frame();
        EXPECT_EQ(g_pBar->m_fSliderOffset, 160.0f);
        EXPECT_EQ(g_pBar->m_iValue, 60);
        SetButton(1, false);
        Frame();
        EXPECT_FALSE(g_pBar->m_bDragging);
    }
}

TEST_F(ScrollBarTest, WheelMovesThreeStepsAndPageKeysAPage)
{
    struct Row
    {
        float m_fFrame;
        int m_iWheel, m_iKey;
        int m_iDelta;
    };
    const Row tmp_Rows[] = {
        // Speed 100 at 60 frames per second: a step of floor (100/60) = 1, a notch 3.
        {1.0f / 60.0f, -1, 0, 3},
        {1.0f / 60.0f, 1, 0, -3},
        {0.0625f, -1, 0, 18}, // 6 x 3
        {0.001f, -1, 0, 1},   // 0 x 3, but at least 1
        {1.0f / 60.0f, 0, kKeyPageDown, 20},
        {1.0f / 60.0f, 0, kKeyPageUp, -20},
        // Page Down comes first, then the wheel down, then Page Up.
        {1.0f / 60.0f, 1, kKeyPageDown, 20},
        {1.0f / 60.0f, -1, kKeyPageUp, 3},
    };
    for (bool tmp_bVertical : {false, true})
    {
        for (const Row& tmp_Row : tmp_Rows)
        {
            SCOPED_TRACE(std::string(tmp_bVertical ? "vertical" : "horizontal") + " frame " +
                         std::to_string(tmp_Row.m_fFrame) + " wheel " +
                         std::to_string(tmp_Row.m_iWheel) + " key " +
                         std::to_string(tmp_Row.m_iKey));
            TearDown();
            SetUp();
            MakeBar(tmp_bVertical, "", 30);
            PointAt(190.0f);
            Frame(tmp_Row.m_fFrame);
            g_Scrolls.clear();
            SetMouseDelta(0, 0, tmp_Row.m_iWheel * 120);
            if (tmp_Row.m_iKey != 0)
                SetKey(tmp_Row.m_iKey, true);
            Frame(tmp_Row.m_fFrame);
            EXPECT_EQ(g_pBar->m_iValue, 30 + tmp_Row.m_iDelta);
            EXPECT_EQ(g_Scrolls, std::vector<int>{30 + tmp_Row.m_iDelta});
            EXPECT_FALSE(g_pBar->m_bFast);
            // Held keys do not repeat.
            Frame(tmp_Row.m_fFrame);
            EXPECT_EQ(g_pBar->m_iValue, 30 + tmp_Row.m_iDelta);
        }
    }
}

TEST_F(ScrollBarTest, AWheelNotchAtAHugeSpeedGoesToTheEnd)
{
    // A step of a billion, three times over for the wheel: past the int range.
    MakeBar(false, "scrollspeed=\"2000000000\"", 30);
    PointAt(190.0f);
    Frame(0.5f);
    SetMouseDelta(0, 0, -120);
    Frame(0.5f);
    EXPECT_EQ(g_pBar->m_iValue, 60);
}

TEST_F(ScrollBarTest, WheelAndKeysNeedThePointerInTheActiveRectangle)
{
    // The active rectangle reaches left of the bar (a list box beside it, say).
    MakeBar(false, "activerect=\"0 0 300 100\"", 30);
    SetMouse(20, 80); // outside the bar, inside the active rectangle
    SetMouseDelta(0, 0, -120);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(g_pBar->m_iValue, 33);
    SetMouse(20, 120); // outside both
    SetMouseDelta(0, 0, -120);
    SetKey(kKeyPageDown, true);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(g_pBar->m_iValue, 33);
    // Without an active rectangle of its own, the bar's coordinates are used.
    TearDown();
    SetUp();
    MakeBar(false, "", 30);
    CGUIValue tmp_Rect;
    m_pGUI->GetElementParam("SB", "activerect", tmp_Rect);
    EXPECT_EQ(tmp_Rect.GetRect().x, 100.0f);
    EXPECT_EQ(tmp_Rect.GetRect().w, 200.0f);
    SetMouse(150, 80);
    SetMouseDelta(0, 0, -120);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(g_pBar->m_iValue, 30);
}

TEST_F(ScrollBarTest, RangeParametersKeepTheValueInside)
{
    struct Row
    {
        std::string m_strParam;
        float m_fSet;
        int m_iMin, m_iMax, m_iValue;
        bool m_bScrolled; // on_scroll invoked
    };
    // The bar starts with 0..60, value 30.
    const Row tmp_Rows[] = {
        {"curvalue", 150.0f, 0, 60, 60, true},  {"curvalue", -5.0f, 0, 60, 0, true},
        {"curvalue", 12.9f, 0, 60, 12, true},   {"minvalue", 40.0f, 40, 60, 40, false},
        {"minvalue", 90.0f, 90, 90, 90, false}, {"maxvalue", 20.0f, 0, 20, 20, false},
        {"maxvalue", -10.0f, 0, 0, 0, false},   {"maxvalue", 100.0f, 0, 100, 30, false},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_strParam + " " + std::to_string(tmp_Row.m_fSet));
        TearDown();
        SetUp();
        MakeBar(false, "", 30);
        g_Scrolls.clear();
        Set(tmp_Row.m_strParam, tmp_Row.m_fSet);
        EXPECT_EQ(Get("minvalue"), static_cast<float>(tmp_Row.m_iMin));
        EXPECT_EQ(Get("maxvalue"), static_cast<float>(tmp_Row.m_iMax));
        EXPECT_EQ(Get("curvalue"), static_cast<float>(tmp_Row.m_iValue));
        EXPECT_EQ(g_Scrolls.size(), tmp_Row.m_bScrolled ? 1u : 0u);
    }
    Set("pagesize", 0.0f);
    EXPECT_EQ(Get("pagesize"), 1.0f);
    Set("pagesize", -7.0f);
    EXPECT_EQ(Get("pagesize"), 1.0f);
}

TEST_F(ScrollBarTest, CommandsStepOnlyWhileEnabledAndVisible)
{
    // Steps of 20 x 0.25 = 5 (a frame time exact in binary).
    MakeBar(true, "scrollspeed=\"20\"", 30);
    Frame(0.25f);
    struct Row
    {
        int m_iCommand;
        int m_iValue;
    };
    const Row tmp_Rows[] = {{9, 35}, {10, 30}, {11, 50}, {12, 30}, {12, 10}, {12, 0}, {10, 0}};
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->ExecuteElementCommand("SB", tmp_Row.m_iCommand, 0.0f);
        EXPECT_EQ(g_pBar->m_iValue, tmp_Row.m_iValue) << "command " << tmp_Row.m_iCommand;
    }
    m_pGUI->ExecuteElementCommand("SB", GUICMD_DISABLE, 0.0f);
    Frame(0.25f);
    m_pGUI->ExecuteElementCommand("SB", 11, 0.0f);
    EXPECT_EQ(g_pBar->m_iValue, 0);
    // Other commands reach the base's error.
    EXPECT_EQ(ErrorOf([this] { m_pGUI->ExecuteElementCommand("SB", 13, 0.0f); }),
              "Cannot execute GUI element command: unknown ID! ID = 13  Element ID = SB");
}

TEST_F(ScrollBarTest, EmptyRangeIgnoresTheMouse)
{
    MakeBar(false, "", 0, "minvalue=\"0\" maxvalue=\"0\"");
    EXPECT_FALSE(g_pBar->m_bEffEnabled);
    PointAt(5.0f);
    SetButton(1, true);
    SetMouseDelta(0, 0, -120);
    Frame();
    EXPECT_FALSE(g_pBar->m_bDragging);
    EXPECT_TRUE(g_Focus.empty());
    EXPECT_TRUE(g_Scrolls.empty());
}

TEST_F(ScrollBarTest, FocusEventsOnEnterAndLeave)
{
    MakeBar(false);
    const struct
    {
        int m_iX;
        std::vector<std::string> m_Want;
    } tmp_Steps[] = {
        {150, {"got"}}, {160, {"got"}}, {350, {"got", "lost"}}, {299, {"got", "lost", "got"}}};
    for (const auto& tmp_Step : tmp_Steps)
    {
        SetMouse(tmp_Step.m_iX, 60);
        Frame();
        EXPECT_EQ(g_Focus, tmp_Step.m_Want) << "x " << tmp_Step.m_iX;
    }
}

TEST_F(ScrollBarTest, SliderIsDrawnWithTheTextureOfItsState)
{
    MakeBar(false, "", 30);
    const std::string tmp_strPNG = ReadFile(TestDataPath("gfxscene/orange.png"));
    std::vector<int> tmp_Tex;
    for (const char* tmp_pszID : {"TEX_N", "TEX_D", "TEX_S", "TEX_P"})
        tmp_Tex.push_back(m_pVLA->TexLoadFromMemory(
            tmp_strPNG.data(), static_cast<int>(tmp_strPNG.size()), 4, tmp_pszID, 1, 0, 0));
    auto tmp_Drawn = [this]
    {
        m_pVLA->SceneBegin();
        m_pGUI->Render();
        m_pVLA->SceneEnd();
        return m_pVLA->m_iCurrentTexture[0];
    };
    // Only the normal texture: every state uses it.
    Set("texture", static_cast<float>(tmp_Tex[0]));
    EXPECT_EQ(Get("texture_disabled"), static_cast<float>(tmp_Tex[0]));
    EXPECT_EQ(Get("texture_pressed"), static_cast<float>(tmp_Tex[0]));
    m_pGUI->SetElementParam("SB", "texture_disabled", CGUIValue("TEX_D"));
    m_pGUI->SetElementParam("SB", "texture_selected", CGUIValue("TEX_S"));
    m_pGUI->SetElementParam("SB", "texture_pressed", CGUIValue("TEX_P"));
    struct Row
    {
        const char* m_pszState;
        int m_iX;
        bool m_bButton;
        int m_iTexture;
    };
    const Row tmp_Rows[] = {
        {"normal", 120, false, tmp_Tex[0]},        {"over the slider", 180, false, tmp_Tex[2]},
        {"dragging", 180, true, tmp_Tex[3]},       {"dragged away", 400, true, tmp_Tex[3]},
        {"released away", 400, false, tmp_Tex[0]},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SetMouse(tmp_Row.m_iX, 60);
        SetButton(1, tmp_Row.m_bButton);
        Frame();
        EXPECT_EQ(tmp_Drawn(), tmp_Row.m_iTexture) << tmp_Row.m_pszState;
    }
    // Only the slider is drawn, with the tile's draw scheme: 50 x 20 at the end of the track.
    const std::vector<CapturedQuad> tmp_Whole = CaptureQuads(m_pVLA, [this] { m_pGUI->Render(); });
    EXPECT_EQ(tmp_Whole, (std::vector<CapturedQuad>{{250, 50, 50, 20, 0, 0, 1, 1}}));
    Set("drawscheme", 2.0f);
    const std::vector<CapturedQuad> tmp_Sliced = CaptureQuads(m_pVLA, [this] { m_pGUI->Render(); });
    const std::vector<CapturedQuad> tmp_WantSliced = {{250, 50, 16, 20, 0, 0, 0.25f, 1},
                                                      {266, 50, 18, 20, 0.25f, 0, 0.75f, 1},
                                                      {284, 50, 16, 20, 0.75f, 0, 1, 1}};
    EXPECT_EQ(tmp_Sliced, tmp_WantSliced);
    // An empty range shows the disabled texture.
    Set("maxvalue", 0.0f);
    Frame();
    EXPECT_EQ(tmp_Drawn(), tmp_Tex[1]);
}

TEST_F(ScrollBarTest, StateTextureOfMinusOneDrawsUntextured)
{
    MakeBar(false, "", 30);
    const std::string tmp_strPNG = ReadFile(TestDataPath("gfxscene/orange.png"));
    const int tmp_iNormal = m_pVLA->TexLoadFromMemory(
        tmp_strPNG.data(), static_cast<int>(tmp_strPNG.size()), 4, "TEX_N", 1, 0, 0);
    Set("texture", static_cast<float>(tmp_iNormal));
    Set("texture_selected", -1.0f);
    // Normal first, so that the untextured state is a change of texture.
    for (const auto& [tmp_iX, tmp_iWant] : {std::pair{120, tmp_iNormal}, std::pair{180, -1}})
    {
        SetMouse(tmp_iX, 60);
        Frame();
        m_pVLA->SceneBegin();
        m_pGUI->Render();
        m_pVLA->SceneEnd();
        EXPECT_EQ(m_pVLA->m_iCurrentTexture[0], tmp_iWant) << tmp_iX;
    }
}
