// Tips: placement beside the pointer with the flips at the right and bottom edges, the fade-in
// after each show command, the appear-time floor, on_show, and a tip kept out of the tree.
#include "vlagui_event_recorder.h"
#include "vlagui_fixture.h"
#include "vlagui_quad_capture.h"

#include "CVeloraGUI/vlagui_tip.h"

namespace
{
// An invisible screen-sized area that asks for the tip TIP1, 200 x 30 at offset (16, 16).
const char* const kTipScreen = R"(<desktop>
  <tile id="AREA" coords="0 0 800 600" drawscheme="6" tip="TIP1" visible="1" enabled="1"/>
  <tip id="TIP1" coords="16 16 200 30" tipappeartime="0.5" color="1 1 1 0.8" on_show="REC_show"/>
</desktop>)";

class TipTest : public GUITest
{
protected:
    void StartTips()
    {
        Start();
        RegisterEventRecorders(m_pGUI);
        LoadGUI(kTipScreen);
        m_pTip = dynamic_cast<CGUITip*>(Element("TIP1"));
        ASSERT_NE(m_pTip, nullptr);
    }
    // The pointer rests at (x, y) for one second in frames of 0.25 s: the tip appears in the
    // fourth frame, a quarter second into its fade.
    void RestAt(int fp_iX, int fp_iY)
    {
        SetMouse(fp_iX, fp_iY);
        for (int i = 0; i < 4; ++i)
            Frame(0.25f);
    }
    CGUITip* m_pTip = nullptr;
};
} // namespace

TEST_F(TipTest, TheTipSitsBesideThePointerAndFlipsAtTheEdges)
{
    struct Row
    {
        int m_iPX, m_iPY;
        float m_fX, m_fY;
    };
    const Row tmp_Rows[] = {
        {100, 100, 116, 116}, // right of and below the pointer
        {700, 100, 484, 116}, // 716 + 200 > 800: left of it, 700 - 16 - 200
        {584, 100, 600, 116}, // 600 + 200 = 800 still fits
        {585, 100, 369, 116}, // 801 does not
        {100, 560, 116, 514}, // 576 + 30 > 600: above it, 560 - 16 - 30
        {790, 590, 574, 544}, // both flips
        {20, 20, 36, 36},
    };
    StartTips();
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(std::to_string(tmp_Row.m_iPX) + ", " + std::to_string(tmp_Row.m_iPY));
        RestAt(tmp_Row.m_iPX, tmp_Row.m_iPY);
        EXPECT_EQ(m_pTip->m_EffRect.x, tmp_Row.m_fX);
        EXPECT_EQ(m_pTip->m_EffRect.y, tmp_Row.m_fY);
        EXPECT_EQ(m_pTip->m_EffRect.w, 200.0f);
        EXPECT_TRUE(m_pTip->m_bEffVisible);
    }
    // Each rest after a move showed the tip again.
    EXPECT_EQ(TakeEvents().size(), std::size(tmp_Rows));
}

TEST_F(TipTest, AFlippedTipStopsAtTheScreenEdge)
{
    StartTips();
    m_pGUI->SetElementParam("TIP1", "coords", CGUIValue(GUIRECT{16, 16, 900, 700}));
    RestAt(150, 100);
    EXPECT_EQ(m_pTip->m_EffRect.x, 0.0f); // 150 - 16 - 900 < 0
    EXPECT_EQ(m_pTip->m_EffRect.y, 0.0f); // 100 - 16 - 700 < 0
}

TEST_F(TipTest, TheManagerDrawsTheFadingTipAt484)
{
    StartTips();
    RestAt(700, 100);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"show"});
    // A quarter second into a 0.5 s fade: half of the colour's alpha 0.8.
    EXPECT_NEAR(m_pTip->m_EffColor.h, 0.4f, 1e-6f);
    const std::vector<CapturedQuad> tmp_Quads = CaptureQuads(m_pVLA, [this] { m_pGUI->Render(); });
    ASSERT_EQ(tmp_Quads.size(), 1u);
    EXPECT_EQ(tmp_Quads[0], (CapturedQuad{484, 116, 200, 30, 0, 0, 1, 1}));
    EXPECT_EQ(tmp_Quads[0].uiColor >> 24, 102u); // 0.4 of 255
    // Not drawn in a frame where the pointer asks for no tip.
    m_pGUI->SetElementParam("AREA", "visible", CGUIValue(false));
    Frame(0.25f);
    EXPECT_TRUE(CaptureQuads(m_pVLA, [this] { m_pGUI->Render(); }).empty());
}

TEST_F(TipTest, AlphaGrowsOverTheAppearTime)
{
    struct Row
    {
        float m_fAppear, m_fElapsed, m_fAlpha, m_fWant;
    };
    const Row tmp_Rows[] = {
        {0.3f, 0.15f, 1.0f, 0.5f}, {0.3f, 0.15f, 0.8f, 0.4f}, {0.5f, 0.25f, 1.0f, 0.5f},
        {0.3f, 0.0f, 1.0f, 0.0f},  {0.3f, 0.3f, 1.0f, 1.0f},  {0.3f, 0.6f, 0.8f, 0.8f},
    };
    Start();
    LoadGUI(R"(<desktop><tip id="TIP1" coords="16 16 200 30"/></desktop>)");
    auto* tmp_pTip = dynamic_cast<CGUITip*>(Element("TIP1"));
    ASSERT_NE(tmp_pTip, nullptr);
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(std::to_string(tmp_Row.m_fAppear) + " " + std::to_string(tmp_Row.m_fElapsed));
        m_pGUI->SetElementParam("TIP1", "tipappeartime", CGUIValue(tmp_Row.m_fAppear));
        m_pGUI->SetElementParam("TIP1", "color", CGUIValue(GUIRECT{1, 1, 1, tmp_Row.m_fAlpha}));
        m_pGUI->ExecuteElementCommand("TIP1", 1, 0.0f);
        EXPECT_EQ(tmp_pTip->m_EffColor.h, 0.0f);
        EXPECT_TRUE(tmp_pTip->m_bVisible);
        EXPECT_TRUE(tmp_pTip->m_bEnabled);
        Frame(tmp_Row.m_fElapsed); // sets the GUI frame time; the tip is nobody's current tip
        tmp_pTip->Update(0, 0, 0, 0, 1, 1, 1, 1, true, true, 0, 0);
        EXPECT_NEAR(tmp_pTip->m_EffColor.h, tmp_Row.m_fWant, 1e-6f);
    }
}

TEST_F(TipTest, AppearTimeShortenedDuringTheFadeEndsTheFadeInTheNewTime)
{
    Start();
    LoadGUI(R"(<desktop><tip id="TIP1" coords="16 16 200 30" tipappeartime="1"
  color="1 1 1 0.8"/></desktop>)");
    auto* tmp_pTip = dynamic_cast<CGUITip*>(Element("TIP1"));
    ASSERT_NE(tmp_pTip, nullptr);
    m_pGUI->ExecuteElementCommand("TIP1", 1, 0.0f);
    struct Row
    {
        float m_fAppear, m_fElapsed, m_fWant;
    };
    // Three quarters of a second left when the time becomes 0.1 s: the fade goes on from the
    // start of the shorter one.
    const Row tmp_Rows[] = {{1.0f, 0.25f, 0.2f}, {0.1f, 0.05f, 0.4f}, {0.1f, 0.05f, 0.8f}};
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->SetElementParam("TIP1", "tipappeartime", CGUIValue(tmp_Row.m_fAppear));
        Frame(tmp_Row.m_fElapsed);
        tmp_pTip->Update(0, 0, 0, 0, 1, 1, 1, 1, true, true, 0, 0);
        EXPECT_NEAR(tmp_pTip->m_EffColor.h, tmp_Row.m_fWant, 1e-6f) << tmp_Row.m_fAppear;
    }
}

TEST_F(TipTest, AppearTimeHasAFloorAndReadsBack)
{
    struct Row
    {
        float m_fSet, m_fWant;
    };
    const Row tmp_Rows[] = {{0.2f, 0.2f}, {0.0f, 0.01f}, {-1.0f, 0.01f}, {3.0f, 3.0f}};
    Start();
    LoadGUI(R"(<desktop><tip id="TIP1"/></desktop>)");
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam("TIP1", "tipappeartime", tmp_Value);
    EXPECT_EQ(tmp_Value.GetFloat(), 0.3f);
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->SetElementParam("TIP1", "tipappeartime", CGUIValue(tmp_Row.m_fSet));
        m_pGUI->GetElementParam("TIP1", "tipappeartime", tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), tmp_Row.m_fWant) << tmp_Row.m_fSet;
    }
}

TEST_F(TipTest, ATipIsOutsideTheTreeAndKeepsItsOwnColour)
{
    StartTips();
    CGUIElement* tmp_pDesktop = m_pGUI->GetElement(0);
    EXPECT_EQ(m_pTip->m_pParent, tmp_pDesktop);
    for (CGUIElement* tmp_pChild : tmp_pDesktop->m_Children)
        EXPECT_NE(tmp_pChild, m_pTip);
    m_pGUI->SetElementParam("DESKTOP", "color", CGUIValue(GUIRECT{0.5f, 0.5f, 0.5f, 0.5f}));
    m_pGUI->SetElementParam("TIP1", "tipappeartime", CGUIValue(0.25f));
    RestAt(100, 100);
    EXPECT_EQ(m_pTip->m_EffColor.x, 1.0f);
    EXPECT_EQ(m_pTip->m_EffColor.h, 0.8f);
}
