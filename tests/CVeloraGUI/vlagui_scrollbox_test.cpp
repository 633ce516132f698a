// Scroll boxes: children shifted by the scroll offsets, updated as hidden and disabled when they
// lie outside the box, drawn inside the box's viewport.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_scrollbox.h"
#include "Platform/plat_gfx.h"

#include <cstdint>
#include <vector>

namespace
{
// A child that follows the standard update and notes the viewport it was drawn in.
class CProbe : public CGUIElement
{
public:
    explicit CProbe(const std::string& fp_strID) : CGUIElement(fp_strID) {}
    // Counts each call, then passes on to StandardUpdate; the two unnamed size parameters are not
    // forwarded. The count lets a test tell a child updated as hidden from one the box never
    // updated at all.
    void Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                float fp_fParentG, float fp_fParentB, float fp_fParentA, bool fp_bParentVisible,
                bool fp_bParentEnabled, float fp_fShiftX, float fp_fShiftY) override
    {
        ++m_iUpdates;
        StandardUpdate(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                       fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    }
    // Returns before touching anything when the child is not effectively visible, so m_bDrawn
    // stays false for hidden children. Otherwise it reads the device viewport in force at that
    // moment, which is how the tests observe the box's clipping.
    void Render() override
    {
        if (!m_bEffVisible)
            return;
        m_bDrawn = true;
        GetEngine()->m_pD3DDevice->GetViewport(m_Viewport);
    }

    // Number of Update calls since the probe was loaded, starting from zero.
    int m_iUpdates = 0;
    // Set by Render and never cleared, so it records whether the probe was drawn at any point
    // since loading.
    bool m_bDrawn = false;
    // Viewport seen by the last visible Render; it means something only when m_bDrawn is true.
    PlatViewport m_Viewport;
};

class ScrollBoxTest : public GUITest
{
protected:
    // A scroll box "SB" 200 x 100 at (100, 50) holding the given probe elements.
    void MakeBox(const std::string& fp_strChildren, const std::string& fp_strScroll)
    {
        Start();
        // The probe class must be registered after Start and before LoadGUI, so that the probe
        // tags in the markup can be built.
        m_pGUI->RegisterElementClass(GUIFactory<CProbe>, "probe");
        LoadGUI("<desktop><scrollbox id=\"SB\" coords=\"100 50 200 100\" visible=\"1\" "
                "enabled=\"1\" " +
                fp_strScroll + ">" + fp_strChildren + "</scrollbox></desktop>");
    }
    // dynamic_cast yields null when the ID names an element that is not a CProbe, so callers can
    // assert on the result.
    CProbe* Probe(const std::string& fp_strID) { return dynamic_cast<CProbe*>(Element(fp_strID)); }
};

// Flattens a viewport so that a whole area compares in one EXPECT_EQ and prints all four values on
// failure.
std::vector<uint32_t> Area(const PlatViewport& fp_Viewport)
{
    return {fp_Viewport.m_uiX, fp_Viewport.m_uiY, fp_Viewport.m_uiWidth, fp_Viewport.m_uiHeight};
}

std::string ProbeXML(const std::string& fp_strID, const std::string& fp_strCoords)
{
    return "<probe id=\"" + fp_strID + "\" coords=\"" + fp_strCoords +
           "\" visible=\"1\" enabled=\"1\"/>";
}
} // namespace

TEST_F(ScrollBoxTest, ChildrenOutsideAreHiddenAndDisabled)
{
    struct Row
    {
        std::string m_strID, m_strCoords;
        bool m_bInside;
        float m_fEffX, m_fEffY; // on the screen: box position + coordinates - scroll
    };
    // Scroll (30, 150): the box shows content x 30..230, y 150..250.
    const Row tmp_Rows[] = {
        {"ABOVE", "40 40 50 100", false, 110.0f, -60.0f},       // ends at -10
        {"CUT", "40 120 50 50", true, 110.0f, 20.0f},           // -30..20: drawn clipped
        {"TOUCHBOTTOM", "40 250 50 20", false, 110.0f, 150.0f}, // starts at 100
        {"LASTROW", "40 249 50 20", true, 110.0f, 149.0f},
        {"TOUCHTOP", "40 130 50 20", false, 110.0f, 30.0f}, // ends at 0
        {"LEFT", "-30 160 60 20", false, 40.0f, 60.0f},     // ends at 0
        {"LEFTCUT", "-29 160 60 20", true, 41.0f, 60.0f},
        {"RIGHT", "230 160 10 20", false, 300.0f, 60.0f}, // starts at 200
        {"RIGHTCUT", "229 160 10 20", true, 299.0f, 60.0f},
    };
    std::string tmp_strChildren;
    for (const Row& tmp_Row : tmp_Rows)
        tmp_strChildren += ProbeXML(tmp_Row.m_strID, tmp_Row.m_strCoords);
    // The edge rows show that touching an edge counts as outside. TOUCHBOTTOM starts at 250 - 150
    // = 100, exactly the box height, and is hidden, while LASTROW at 249 keeps one row inside.
    // LEFT ends at -30 + 60 - 30 = 0 and is hidden, while LEFTCUT ends at 1.
    MakeBox(tmp_strChildren, "scrollx=\"30\" scrolly=\"150\"");
    // Update must run before Render, since Render reads the effective visibility that the update
    // sets.
    Frame();
    m_pGUI->Render();
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_strID);
        CProbe* tmp_pProbe = Probe(tmp_Row.m_strID);
        ASSERT_NE(tmp_pProbe, nullptr);
        // Each child is updated exactly once, inside or not, so the box marks outside children
        // hidden rather than skipping them.
        EXPECT_EQ(tmp_pProbe->m_iUpdates, 1);
        EXPECT_EQ(tmp_pProbe->m_bEffVisible, tmp_Row.m_bInside);
        EXPECT_EQ(tmp_pProbe->m_bEffEnabled, tmp_Row.m_bInside);
        EXPECT_EQ(tmp_pProbe->m_EffRect.x, tmp_Row.m_fEffX);
        EXPECT_EQ(tmp_pProbe->m_EffRect.y, tmp_Row.m_fEffY);
        EXPECT_EQ(tmp_pProbe->m_bDrawn, tmp_Row.m_bInside);
        // Every drawn child sees the box's own screen rectangle as its viewport, whatever part of
        // the child is cut off.
        if (tmp_Row.m_bInside)
        {
            EXPECT_EQ(tmp_pProbe->m_Viewport.m_uiX, 100u);
            EXPECT_EQ(tmp_pProbe->m_Viewport.m_uiY, 50u);
            EXPECT_EQ(tmp_pProbe->m_Viewport.m_uiWidth, 200u);
            EXPECT_EQ(tmp_pProbe->m_Viewport.m_uiHeight, 100u);
        }
    }
    // After rendering, the full 800 x 600 viewport is back in place, so the box's clip does not
    // carry over to later drawing.
    PlatViewport tmp_After;
    m_pVLA->m_pD3DDevice->GetViewport(tmp_After);
    EXPECT_EQ(tmp_After.m_uiX, 0u);
    EXPECT_EQ(tmp_After.m_uiY, 0u);
    EXPECT_EQ(tmp_After.m_uiWidth, 800u);
    EXPECT_EQ(tmp_After.m_uiHeight, 600u);
}

TEST_F(ScrollBoxTest, ScrollingBringsAChildInAndOut)
{
    // The child spans y 40..140; with scroll 150 that is -110..-10 in the box, wholly above it.
    MakeBox(ProbeXML("C", "40 40 50 100"), "scrolly=\"150\"");
    Frame();
    CProbe* tmp_pChild = Probe("C");
    EXPECT_FALSE(tmp_pChild->m_bEffVisible);
    // At scroll 100 the child spans -60..40, so part of it lies inside.
    m_pGUI->SetElementParam("SB", "scrolly", CGUIValue(100.0f));
    Frame();
    EXPECT_TRUE(tmp_pChild->m_bEffVisible);
    EXPECT_TRUE(tmp_pChild->m_bEffEnabled);
    EXPECT_EQ(tmp_pChild->m_EffRect.y, 50.0f + 40.0f - 100.0f);
    // A child that is itself hidden stays hidden inside the box.
    m_pGUI->ExecuteElementCommand("C", GUICMD_HIDE, 0.0f);
    Frame();
    // Its own hide turns off visibility only; enabled stays true because the child is still inside
    // the box.
    EXPECT_FALSE(tmp_pChild->m_bEffVisible);
    EXPECT_TRUE(tmp_pChild->m_bEffEnabled);
}

TEST_F(ScrollBoxTest, HiddenAndDisabledBoxLeavesItsChildrenAlone)
{
    MakeBox(ProbeXML("C", "40 40 50 50"), "");
    Frame();
    CProbe* tmp_pChild = Probe("C");
    ASSERT_EQ(tmp_pChild->m_iUpdates, 1);
    // Invisible but enabled: children are still updated, as invisible.
    m_pGUI->ExecuteElementCommand("SB", GUICMD_HIDE, 0.0f);
    Frame();
    EXPECT_EQ(tmp_pChild->m_iUpdates, 2);
    EXPECT_FALSE(tmp_pChild->m_bEffVisible);
    EXPECT_TRUE(tmp_pChild->m_bEffEnabled);
    m_pGUI->Render();
    EXPECT_FALSE(tmp_pChild->m_bDrawn);
    // Neither: not updated at all.
    m_pGUI->ExecuteElementCommand("SB", GUICMD_DISABLE, 0.0f);
    Frame();
    // The count stays at 2, so a box that is neither visible nor enabled skips its children's
    // update entirely, and their effective flags keep the values from the last update.
    EXPECT_EQ(tmp_pChild->m_iUpdates, 2);
    EXPECT_TRUE(tmp_pChild->m_bEffEnabled);
}

TEST_F(ScrollBoxTest, OffsetsAreItsOwnParameters)
{
    // Offsets well outside the box's 200 x 100 size, one of them fractional, with no children to
    // bound them.
    MakeBox("", "scrollx=\"-12.5\" scrolly=\"400\"");
    struct Row
    {
        std::string m_strParam;
        float m_fValue;
    };
    // Scroll boxes store any offset; nothing limits them to the content.
    const Row tmp_Rows[] = {{"scrollx", -12.5f}, {"scrolly", 400.0f}};
    for (const Row& tmp_Row : tmp_Rows)
    {
        CGUIValue tmp_Value;
        m_pGUI->GetElementParam("SB", tmp_Row.m_strParam, tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), tmp_Row.m_fValue) << tmp_Row.m_strParam;
    }
    // List-box parameters are not the scroll box's: they reach the base's error.
    EXPECT_EQ(ErrorOf([this] { m_pGUI->SetElementParam("SB", "cellheight", CGUIValue(2.0f)); }),
              "Cannot set GUI element param: unknown ID! ID = 102  Element ID = SB");
    // Getting an unknown parameter falls through to the base's error in the same way.
    EXPECT_EQ(ErrorOf(
                  [this]
                  {
                      CGUIValue tmp_Value;
                      m_pGUI->GetElementParam("SB", "on_scrollshift", tmp_Value);
                  }),
              "Cannot get GUI element param: unknown ID! ID = 124  Element ID = SB");
    // Commands are the base's.
    EXPECT_EQ(ErrorOf([this] { m_pGUI->ExecuteElementCommand("SB", 9, 0.0f); }),
              "Cannot execute GUI element command: unknown ID! ID = 9  Element ID = SB");
}

TEST_F(ScrollBoxTest, ClipsNestAndTheOuterClipHoldsForLaterSiblings)
{
    // IN covers 250..350 x 70..170 on the screen, past the box's right and bottom edges.
    MakeBox("<scrollbox id=\"IN\" coords=\"150 20 100 100\" visible=\"1\" enabled=\"1\">" +
                ProbeXML("INNER", "0 0 10 10") + "</scrollbox>" + ProbeXML("AFTER", "10 10 10 10"),
            "");
    Frame();
    m_pGUI->Render();
    // ASSERT rather than EXPECT, because the viewport checks below only mean something for a probe
    // that was drawn.
    ASSERT_TRUE(Probe("INNER")->m_bDrawn);
    ASSERT_TRUE(Probe("AFTER")->m_bDrawn);
    // INNER's viewport is IN's screen rectangle 250..350 x 70..170 cut to SB's 100..300 x 50..150.
    // That gives 250..300 x 70..150, that is (250, 70, 50, 80).
    EXPECT_EQ(Area(Probe("INNER")->m_Viewport), (std::vector<uint32_t>{250, 70, 50, 80}));
    // AFTER is drawn once IN has finished, yet it sees SB's viewport, so the inner box restores
    // its parent's clip rather than the full screen.
    EXPECT_EQ(Area(Probe("AFTER")->m_Viewport), (std::vector<uint32_t>{100, 50, 200, 100}));
    PlatViewport tmp_After;
    GetEngine()->m_pD3DDevice->GetViewport(tmp_After);
    EXPECT_EQ(Area(tmp_After), (std::vector<uint32_t>{0, 0, 800, 600}));
}

TEST_F(ScrollBoxTest, ABoxFarBeyondTheIntRangeClipsToWhatItCovers)
{
    struct Row
    {
        std::string m_strBox, m_strChild;
        std::vector<uint32_t> m_Want;
    };
    // Each child lies at (0, y) on the screen, inside a box whose edges are far off it.
    const Row tmp_Rows[] = {
        {"-1e30 -1e30 1e31 1e31", "1e30 1e30 10 10", {0, 0, 800, 600}},
        {"-1e30 100 1e31 300", "1e30 0 10 10", {0, 100, 800, 300}},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_strBox);
        // TearDown and SetUp give each row a fresh fixture, so each box is loaded on its own.
        TearDown();
        SetUp();
        Start();
        m_pGUI->RegisterElementClass(GUIFactory<CProbe>, "probe");
        // Box and child x add to screen x 0: -1e30 + 1e30. The first box covers the whole screen,
        // so its clip is the full 800 x 600. The second box spans y 100..400, giving (0, 100, 800,
        // 300).
        LoadGUI("<desktop><scrollbox id=\"SB\" coords=\"" + tmp_Row.m_strBox +
                "\" visible=\"1\" enabled=\"1\">" + ProbeXML("C", tmp_Row.m_strChild) +
                "</scrollbox></desktop>");
        Frame();
        m_pGUI->Render();
        ASSERT_TRUE(Probe("C")->m_bDrawn);
        EXPECT_EQ(Area(Probe("C")->m_Viewport), tmp_Row.m_Want);
    }
}
