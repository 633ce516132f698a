// Labels: alignment (text width measured only when needed), the drawn glyph positions, font
// alpha inherited from the parent, clipping to the rectangle through the viewport, parameters.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_label.h"
#include "Platform/plat_gfx.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A font on the game's glyph texture whose widths are easy to add up: "A" advances 17, "B" 10,
// every other code 8. Cell 16.
std::string TinyFont()
{
    // The colour attributes make color3 pure red, and the clipping test below counts glyph ink by
    // the red channel alone.
    std::string s = "<fontdesc id=\"FNT_T\" textureid=\"TEX_T\" techniqueid=\"TEQ_T\" "
                    "techpackid=\"TEQ_PACK_T\" cellsize=\"16\" color3r=\"1\" color3g=\"0\" "
                    "color3b=\"0\"";
    // One advance attribute per code 0..255, "cs" followed by the decimal code, so row widths are
    // plain sums: "AB A" is 17 + 10 + 8 + 17 = 52.
    for (int c = 0; c < 256; ++c)
        s += " cs" + std::to_string(c) + "=\"" + (c == 'A' ? "17" : c == 'B' ? "10" : "8") + "\"";
    // The attribute list is closed as a single empty element.
    return s + "/>";
}

// The common GUI fixture, plus a font resource and typed access to labels.
class GUILabelTest : public GUITest
{
protected:
    // Writes four files: the glyph texture, a technique pack, the font description and a resource
    // pack that names all three under the IDs TinyFont uses. It then starts the engine. fp_bRealGL
    // selects real drawing, which the clipping test needs because it reads pixels back.
    void StartWithFont(bool fp_bRealGL = false)
    {
        // The texture is copied from the game's own font image, so the drawn glyphs have real
        // pixels.
        WriteData("font/t.png", ReadFile(std::string(VELORA_GAME_DATA_DIR) + "/fonts/font1.png"));
        WriteData("font/t.teq", R"(<techniquespack>
  <t id="TEQ_T" alphablending="ON" absrc="SRCALPHA" abdest="INVSRCALPHA" s0_colorop="MODULATE"
     s0_colorarg1="TEXTURE" s0_colorarg2="DIFFUSE" s0_alphaop="MODULATE" s0_alphaarg1="TEXTURE"
     s0_alphaarg2="DIFFUSE" s0_address="CLAMP" s1_colorop="DISABLE" s0_minfilter="POINT"
     s0_magfilter="POINT" s0_mipfilter="NONE"/>
</techniquespack>)");
        WriteData("font/t.xml", TinyFont());
        // These IDs match textureid, techpackid and id in the font description; TEQ_T itself is
        // defined inside the pack file.
        WriteData("fontpack.xml", R"(<respack>
  <r id="TEX_T" typeid="TEXTURE" filename="font/t.png" data1="3"/>
  <r id="TEQ_PACK_T" typeid="TECHNIQUE" filename="font/t.teq"/>
  <r id="FNT_T" typeid="FONT" filename="font/t.xml"/>
</respack>)");
        Start(fp_bRealGL);
    }

    // Null when the element is not a label; callers assert on that before using it.
    CGUILabel* Label(const std::string& fp_strID) const
    {
        return dynamic_cast<CGUILabel*>(Element(fp_strID));
    }

    // Draws the GUI into an open scene and returns the x of each glyph quad's left edge.
    std::vector<float> DrawnGlyphX()
    {
        m_pVLA->SceneBegin();
        m_pGUI->Render();
        std::vector<float> tmp_Out;
        // Indexing by 4 * i takes one vertex per quad, its first, and the batch is read before
        // SceneEnd.
        for (int i = 0; i < m_pVLA->m_iBatchCount; ++i)
            tmp_Out.push_back(m_pVLA->m_pBatchData[4 * i].m_fX + 0.5f); // half-pixel shift
        m_pVLA->SceneEnd();
        return tmp_Out;
    }
};
} // namespace

// Each row loads a new label, checks its measured width, then after a frame compares both GetTextX
// and the first drawn glyph with the expected start. Alignment 2 starts at x + floor(w / 2 - width
// / 2): 100 + floor(100 - 25.5) = 174. Alignment 3 starts at x + w - width: 100 + 200 - 51 = 249.
// The other alignments start at x and measure nothing.
TEST_F(GUILabelTest, AlignmentPlacesTheText)
{
    ASSERT_NO_FATAL_FAILURE(StartWithFont());
    struct Row
    {
        const char* m_pszAttrs;
        float m_fWidth; // measured text width
        float m_fX;     // where the text starts
    };
    // Rectangle x 100 unless stated; "AAA" is 3 × 17 = 51 pixels wide.
    const Row tmp_Rows[] = {
        {"alignment=\"2\" coords=\"100 10 200 20\" text=\"AAA\"", 51.0f, 174.0f},
        {"alignment=\"3\" coords=\"100 10 200 20\" text=\"AAA\"", 51.0f, 249.0f},
        {"alignment=\"1\" coords=\"100 10 200 20\" text=\"AAA\"", 0.0f, 100.0f},
        {"alignment=\"7\" coords=\"100 10 200 20\" text=\"AAA\"", 0.0f, 100.0f},
        {"alignment=\"0\" coords=\"100 10 200 20\" text=\"AAA\"", 0.0f, 100.0f},
        // 100.5 - 25.5 = 75; floor of a negative offset goes left: 20 - 25.5 → -6.
        {"alignment=\"2\" coords=\"100 10 201 20\" text=\"AAA\"", 51.0f, 175.0f},
        {"alignment=\"2\" coords=\"100 10 40 20\" text=\"AAA\"", 51.0f, 94.0f},
        // Scale 2: each A advances floor(34) = 34; extra advance 1: floor(17 + 1) = 18.
        {"alignment=\"2\" coords=\"100 10 200 20\" font_scale=\"2\" text=\"AAA\"", 102.0f, 149.0f},
        {"alignment=\"2\" coords=\"100 10 200 20\" font_shiftx=\"1\" text=\"AAA\"", 54.0f, 173.0f},
        {"alignment=\"3\" coords=\"100 10 200 20\" text=\"AB A\"", 52.0f, 248.0f},
    };
    // Gives each row its own element ID: L0, L1 and so on.
    int i = 0;
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(r.m_pszAttrs);
        const std::string tmp_strID = "L" + std::to_string(i++);
        LoadGUI("<desktop><label id=\"" + tmp_strID +
                "\" font=\"FNT_T\" visible=\"1\" enabled=\"1\" " + r.m_pszAttrs + "/></desktop>");
        CGUILabel* tmp_pLabel = Label(tmp_strID);
        ASSERT_NE(tmp_pLabel, nullptr);
        // Checked before any frame: the width is already measured when the label is loaded.
        EXPECT_FLOAT_EQ(tmp_pLabel->m_fTextWidth, r.m_fWidth);
        Frame();
        // The start is read only after a frame has run the update.
        EXPECT_FLOAT_EQ(tmp_pLabel->GetTextX(), r.m_fX);
        // Only this label is visible: its first glyph is the first quad of the scene.
        const std::vector<float> tmp_X = DrawnGlyphX();
        ASSERT_FALSE(tmp_X.empty());
        EXPECT_FLOAT_EQ(tmp_X[0], r.m_fX);
        // Hidden so that the next row's label is the only one drawn and its glyph is the scene's
        // first quad.
        tmp_pLabel->m_bVisible = false;
    }
}

// Each setter measures again at once, without a frame. "AAA" gives 51, "B" gives 10, and scale 3
// gives 30. Shift 2 adds to the one advance, floor(30 + 2) = 32. Alignment 1 drops the width to 0,
// and alignment 3 measures it again.
TEST_F(GUILabelTest, WidthFollowsEveryChangeThatAffectsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWithFont());
    LoadGUI(R"(<desktop><label id="L" alignment="2" text="AAA" visible="1"/></desktop>)");
    CGUILabel* l = Label("L");
    // No font yet: nothing to measure.
    EXPECT_EQ(l->m_fTextWidth, 0.0f);
    m_pGUI->SetElementParam("L", "font", CGUIValue("FNT_T"));
    EXPECT_EQ(l->m_fTextWidth, 51.0f);
    m_pGUI->SetElementParam("L", "text", CGUIValue("B"));
    EXPECT_EQ(l->m_fTextWidth, 10.0f);
    m_pGUI->SetElementParam("L", "font_scale", CGUIValue(3.0f));
    EXPECT_EQ(l->m_fTextWidth, 30.0f);
    m_pGUI->SetElementParam("L", "font_shiftx", CGUIValue(2.0f));
    EXPECT_EQ(l->m_fTextWidth, 32.0f);
    m_pGUI->SetElementParam("L", "alignment", CGUIValue(1.0f));
    EXPECT_EQ(l->m_fTextWidth, 0.0f);
    m_pGUI->SetElementParam("L", "alignment", CGUIValue(3.0f));
    EXPECT_EQ(l->m_fTextWidth, 32.0f);
}

// The desktop's alpha 0.5 times font_alpha 0.8 gives the effective font alpha 0.4. The label's own
// effective alpha is the parent's 0.5.
TEST_F(GUILabelTest, FontAlphaComesFromTheParentAndChildrenAreLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(StartWithFont());
    LoadGUI(R"(<desktop><label id="L" font="FNT_T" coords="5 6 50 20" font_alpha="0.8"
        text="A" visible="1" enabled="1"><label id="Child" coords="1 1 1 1" visible="1"/>
        </label></desktop>)");
    m_pGUI->SetElementParam("DESKTOP", "color", CGUIValue(GUIRECT{1.0f, 1.0f, 1.0f, 0.5f}));
    Frame();
    CGUILabel* l = Label("L");
    EXPECT_FLOAT_EQ(l->m_fEffFontAlpha, 0.4f);
    EXPECT_FLOAT_EQ(l->m_EffColor.h, 0.5f);
    EXPECT_EQ(l->m_EffRect.x, 5.0f);
    EXPECT_TRUE(l->m_bEffVisible);
    // A label neither updates nor draws its children.
    EXPECT_FALSE(Element("Child")->m_bEffVisible);
    // An updated child would sit at 5 + 1 = 6; 1 is its coordinate left unconverted.
    EXPECT_EQ(Element("Child")->m_EffRect.x, 1.0f);
    // One quad, for the single "A": the child contributes none.
    EXPECT_EQ(DrawnGlyphX().size(), 1u);
}

// L has no font and M is not visible (elements start invisible), so the scene gets no quads.
TEST_F(GUILabelTest, NoFontOrInvisibleDrawsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartWithFont());
    LoadGUI(R"(<desktop><label id="L" text="AAA" visible="1"/>
        <label id="M" font="FNT_T" text="AAA"/></desktop>)");
    Frame();
    EXPECT_TRUE(DrawnGlyphX().empty());
}

// Each row sets a parameter and reads it back, comparing by the type of the value read. The font
// name comes back as a number (FNT_T reads as 0). Numbers are truncated (3.9 becomes 3), and the
// out-of-range alignment 4 is stored as 1.
TEST_F(GUILabelTest, ParametersAndTheirReadBack)
{
    ASSERT_NO_FATAL_FAILURE(StartWithFont());
    LoadGUI(R"(<desktop><label id="L"/></desktop>)");
    struct Row
    {
        const char* m_pszName;
        CGUIValue m_Set;
        CGUIValue m_Expected;
    };
    const Row tmp_Rows[] = {
        {"font", CGUIValue("FNT_T"), CGUIValue(0.0f)},
        {"font_color", CGUIValue(3.9f), CGUIValue(3.0f)},
        {"font_alpha", CGUIValue(0.25f), CGUIValue(0.25f)},
        {"font_setdefaulttechnique", CGUIValue(false), CGUIValue(false)},
        {"font_scale", CGUIValue(1.5f), CGUIValue(1.5f)},
        {"font_shiftx", CGUIValue(-1.0f), CGUIValue(-1.0f)},
        {"font_shifty", CGUIValue(4.0f), CGUIValue(4.0f)},
        {"text", CGUIValue("Hello"), CGUIValue("Hello")},
        {"alignment", CGUIValue(3.0f), CGUIValue(3.0f)},
        {"alignment", CGUIValue(4.0f), CGUIValue(1.0f)},
        {"limitviewport", CGUIValue(true), CGUIValue(true)},
        // A number is taken as the iID as it is (a later drawing reports a bad one).
        {"font", CGUIValue(2.7f), CGUIValue(2.0f)},
    };
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(r.m_pszName);
        // The rows run in order on one label, so the text row leaves "Hello" for the check after
        // the loop.
        m_pGUI->SetElementParam("L", r.m_pszName, r.m_Set);
        CGUIValue v;
        m_pGUI->GetElementParam("L", r.m_pszName, v);
        ASSERT_EQ(v.GetType(), r.m_Expected.GetType());
        if (v.GetType() == GUIVAL_FLOAT)
            EXPECT_FLOAT_EQ(v.GetFloat(), r.m_Expected.GetFloat());
        else if (v.GetType() == GUIVAL_BOOL)
            EXPECT_EQ(v.GetBool(), r.m_Expected.GetBool());
        else
            EXPECT_EQ(v.GetString(), r.m_Expected.GetString());
    }
    EXPECT_EQ(Label("L")->m_strShownText, "Hello");
    CGUIValue v;
    // The manager knows activerect as number 56, but a label does not serve it, so the label
    // reports the number.
    EXPECT_EQ(ErrorOf([&] { m_pGUI->GetElementParam("L", "activerect", v); }),
              "Cannot get GUI element param: unknown ID! ID = 56  Element ID = L");
    EXPECT_EQ(ErrorOf([&] { m_pGUI->ExecuteElementCommand("L", 13, 0.0f); }),
              "Cannot execute GUI element command: unknown ID! ID = 13  Element ID = L");
    // A known command with no delay takes effect at once.
    m_pGUI->ExecuteElementCommand("L", GUICMD_SHOW, 0.0f);
    EXPECT_TRUE(Label("L")->m_bVisible);
}

// Real drawing: a long line in a 40-pixel-wide label with and without clipping. Glyph pixels
// stay inside the rectangle only when clipped, and the viewport is the whole screen afterwards.
TEST_F(GUILabelTest, LimitViewportClipsToTheRectangle)
{
    // Real drawing is needed because the front buffer is read back.
    ASSERT_NO_FATAL_FAILURE(StartWithFont(true));
    LoadGUI(R"(<desktop>
  <label id="Clipped" font="FNT_T" coords="100 100 40 20" text="AAAAAAAAAAAA" limitviewport="1"
    visible="1" enabled="1"/>
  <label id="Free" font="FNT_T" coords="100 300 40 20" text="AAAAAAAAAAAA"
    visible="1" enabled="1"/>
</desktop>)");
    // The frame positions both labels before they are drawn.
    Frame();
    m_pVLA->SceneBegin();
    m_pVLA->SceneClearScreen(0.0f, 0.0f, 0.0f);
    m_pGUI->Render();
    m_pVLA->SceneEnd();
    m_pVLA->ScenePresent();

    // After Render, the clipped label must have put the viewport back to the full 800 x 600
    // screen.
    PlatViewport tmp_Viewport;
    ASSERT_EQ(m_pVLA->m_pD3DDevice->GetViewport(tmp_Viewport), PLAT_OK);
    EXPECT_EQ(tmp_Viewport.m_uiX, 0u);
    EXPECT_EQ(tmp_Viewport.m_uiY, 0u);
    EXPECT_EQ(tmp_Viewport.m_uiWidth, 800u);
    EXPECT_EQ(tmp_Viewport.m_uiHeight, 600u);

    PlatSurface* s = nullptr;
    // A screen-sized surface with four bytes per pixel receives a copy of the front buffer.
    ASSERT_EQ(m_pVLA->m_pD3DDevice->CreateImageSurface(800, 600, PLATFMT_A8R8G8B8, &s), PLAT_OK);
    ASSERT_EQ(m_pVLA->m_pD3DDevice->GetFrontBuffer(s), PLAT_OK);
    PlatLockedRect r;
    ASSERT_EQ(s->LockRect(r, PLATLOCK_READONLY), PLAT_OK);
    // Counts pixels whose red is above 100, in a band from 4 pixels above to 24 below a label's
    // top and between two columns; m_iPitch is the row stride in bytes.
    auto tmp_Ink = [&](int fp_iTop, int fp_iX0, int fp_iX1)
    {
        int n = 0;
        for (int y = fp_iTop - 4; y < fp_iTop + 24; ++y)
        {
            const uint8_t* tmp_pRow = static_cast<uint8_t*>(r.m_pBits) + y * r.m_iPitch;
            for (int x = fp_iX0; x < fp_iX1; ++x)
                if (tmp_pRow[4 * x + 2] > 100) // red channel of B, G, R, A
                    ++n;
        }
        return n;
    };
    // Twelve A's advance 12 x 17 = 204 pixels from x 100, far past the 40-wide rectangle that ends
    // at 140.
    const int tmp_iClippedIn = tmp_Ink(100, 100, 140);
    // Both sides of the clipped rectangle, right and left, must stay dark.
    const int tmp_iClippedOut = tmp_Ink(100, 140, 400) + tmp_Ink(100, 0, 100);
    // The unclipped label at y 300 must show its overflow, which proves the count can see ink
    // there.
    const int tmp_iFreeOut = tmp_Ink(300, 140, 400);
    s->UnlockRect();
    s->Release();
    EXPECT_GT(tmp_iClippedIn, 20);
    EXPECT_EQ(tmp_iClippedOut, 0);
    EXPECT_GT(tmp_iFreeOut, 100);
}
