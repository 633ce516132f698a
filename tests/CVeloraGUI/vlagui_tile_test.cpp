// Tiles: the draw schemes piece by piece (positions, sizes, texture ranges, order), the draw
// parameter checks, the invalid-scheme error, parameters read back and the standard drawing.
#include "vlagui_fixture.h"
#include "vlagui_quad_capture.h"

#include "CVeloraGUI/vlagui_tile.h"

#include <vector>

namespace
{
// Fixture for tiles, with a helper that draws the GUI and returns the quads it emitted.
class TileTest : public GUITest
{
protected:
    // One tile T1 at (10, 20) under the desktop, updated once.
    void MakeTile(const std::string& fp_strAttributes)
    {
        Start();
        LoadGUI("<desktop><tile id=\"T1\" visible=\"1\" enabled=\"1\" " + fp_strAttributes +
                "/></desktop>");
        // One update, so the tile's effective state exists before Draw renders it.
        Frame();
    }
    std::vector<CapturedQuad> Draw()
    {
        // Returns the quads that CaptureQuads records while Render runs, in the order they were
        // drawn.
        return CaptureQuads(m_pVLA, [this] { m_pGUI->Render(); });
    }
};
} // namespace

TEST_F(TileTest, NineSlicesOfA100By40Tile)
{
    // A border of 16 on a 64 texture gives a ratio of 16 / 64 = 0.25 on both axes. The middle is
    // 100 - 2 * 16 = 68 wide and 40 - 2 * 16 = 8 high, and the right column starts at 10 + 100 -
    // 16 = 94.
    MakeTile(R"(coords="10 20 100 40" drawscheme="4" drawparams="64 64 16 16")");
    // Corners 16 x 16, top and bottom edges 68 x 16, left and right edges 16 x 8, middle 68 x 8;
    // rows top to bottom, each row left to right.
    const std::vector<CapturedQuad> tmp_Want = {
        {10, 20, 16, 16, 0.0f, 0.0f, 0.25f, 0.25f},  {26, 20, 68, 16, 0.25f, 0.0f, 0.75f, 0.25f},
        {94, 20, 16, 16, 0.75f, 0.0f, 1.0f, 0.25f},  {10, 36, 16, 8, 0.0f, 0.25f, 0.25f, 0.75f},
        {26, 36, 68, 8, 0.25f, 0.25f, 0.75f, 0.75f}, {94, 36, 16, 8, 0.75f, 0.25f, 1.0f, 0.75f},
        {10, 44, 16, 16, 0.0f, 0.75f, 0.25f, 1.0f},  {26, 44, 68, 16, 0.25f, 0.75f, 0.75f, 1.0f},
        {94, 44, 16, 16, 0.75f, 0.75f, 1.0f, 1.0f},
    };
    EXPECT_EQ(Draw(), tmp_Want);
}

TEST_F(TileTest, EverySchemeCutsTheTextureItsOwnWay)
{
    // Borders 16 x 4 of a 64 x 32 texture: u ratio 0.25, v ratio 0.125, so a swapped axis shows.
    struct Row
    {
        int m_iScheme;
        std::vector<CapturedQuad> m_Want;
    };
    // Scheme 1 draws one quad with the texcoords as given. Schemes 2 and 7 split the tile into
    // three columns, with 7 also trimming v to 0.125..0.875. Schemes 3 and 8 split it into three
    // rows, with 8 trimming u to 0.25..0.75. Scheme 5 draws the eight border pieces without the
    // middle, and scheme 6 draws nothing for a tile without children.
    const Row tmp_Rows[] = {
        {1, {{10, 20, 100, 40, 0.1f, 0.2f, 0.3f, 0.4f}}},
        {2,
         {{10, 20, 16, 40, 0.0f, 0.0f, 0.25f, 1.0f},
          {26, 20, 68, 40, 0.25f, 0.0f, 0.75f, 1.0f},
          {94, 20, 16, 40, 0.75f, 0.0f, 1.0f, 1.0f}}},
        {3,
         {{10, 20, 100, 4, 0.0f, 0.0f, 1.0f, 0.125f},
          {10, 24, 100, 32, 0.0f, 0.125f, 1.0f, 0.875f},
          {10, 56, 100, 4, 0.0f, 0.875f, 1.0f, 1.0f}}},
        {5,
         {{10, 20, 16, 4, 0.0f, 0.0f, 0.25f, 0.125f},
          {26, 20, 68, 4, 0.25f, 0.0f, 0.75f, 0.125f},
          {94, 20, 16, 4, 0.75f, 0.0f, 1.0f, 0.125f},
          {10, 24, 16, 32, 0.0f, 0.125f, 0.25f, 0.875f},
          {94, 24, 16, 32, 0.75f, 0.125f, 1.0f, 0.875f},
          {10, 56, 16, 4, 0.0f, 0.875f, 0.25f, 1.0f},
          {26, 56, 68, 4, 0.25f, 0.875f, 0.75f, 1.0f},
          {94, 56, 16, 4, 0.75f, 0.875f, 1.0f, 1.0f}}},
        {6, {}},
        {7,
         {{10, 20, 16, 40, 0.0f, 0.125f, 0.25f, 0.875f},
          {26, 20, 68, 40, 0.25f, 0.125f, 0.75f, 0.875f},
          {94, 20, 16, 40, 0.75f, 0.125f, 1.0f, 0.875f}}},
        {8,
         {{10, 20, 100, 4, 0.25f, 0.0f, 0.75f, 0.125f},
          {10, 24, 100, 32, 0.25f, 0.125f, 0.75f, 0.875f},
          {10, 56, 100, 4, 0.25f, 0.875f, 0.75f, 1.0f}}},
    };
    // The texcoords show only in scheme 1; the sliced schemes take their texture ranges from the
    // border ratios instead.
    MakeTile(R"(coords="10 20 100 40" drawparams="64 32 16 4" texcoords="0.1 0.2 0.3 0.4")");
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_iScheme);
        // The scheme is switched through the parameter between draws of the same tile.
        m_pGUI->SetElementParam("T1", "drawscheme", CGUIValue(float(tmp_Row.m_iScheme)));
        EXPECT_EQ(Draw(), tmp_Row.m_Want);
    }
}

TEST_F(TileTest, ANarrowTileGetsANegativeMiddleAsComputed)
{
    // The middle width is 20 - 2 * 16 = -12 and is drawn as it stands. The right column starts at
    // 0 + 20 - 16 = 4, overlapping the left one.
    MakeTile(R"(coords="0 0 20 40" drawscheme="2" drawparams="64 64 16 16")");
    const std::vector<CapturedQuad> tmp_Want = {
        {0, 0, 16, 40, 0.0f, 0.0f, 0.25f, 1.0f},
        {16, 0, -12, 40, 0.25f, 0.0f, 0.75f, 1.0f},
        {4, 0, 16, 40, 0.75f, 0.0f, 1.0f, 1.0f},
    };
    EXPECT_EQ(Draw(), tmp_Want);
}

TEST_F(TileTest, AnUnknownSchemeIsStoredAndFailsWhenDrawn)
{
    MakeTile(R"(coords="10 20 100 40")");
    // The failing renders all run between this SceneBegin and the SceneEnd after the loop.
    m_pVLA->SceneBegin();
    for (int tmp_iScheme : {0, 9, -3})
    {
        SCOPED_TRACE(tmp_iScheme);
        // The 0.7 offset away from zero shows that the stored value is truncated: 9.7 becomes 9,
        // -3.7 becomes -3 and 0.7 becomes 0.
        m_pGUI->SetElementParam("T1", "drawscheme",
                                CGUIValue(float(tmp_iScheme) + (tmp_iScheme < 0 ? -0.7f : 0.7f)));
        CGUIValue tmp_Value;
        m_pGUI->GetElementParam("T1", "drawscheme", tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), float(tmp_iScheme)); // truncated toward zero
        auto tmp_Render = [this] { m_pGUI->Render(); };
        // The unknown scheme is accepted when set and raises an EHS_GAME error only once Render
        // reaches the tile.
        EXPECT_EQ(ErrorTypeOf(tmp_Render), EHS_GAME);
        EXPECT_EQ(ErrorOf(tmp_Render), "Invalid drawing scheme. Scheme ID = " +
                                           std::to_string(tmp_iScheme) + " Element ID = T1");
    }
    m_pVLA->SceneEnd();
}

TEST_F(TileTest, DrawParamsNeedAPositiveTextureSize)
{
    struct Row
    {
        GUIRECT m_Params;
        std::string m_strError;
    };
    // Width is checked before height, so a 0 x 0 size reports the width. The last row is valid and
    // raises nothing.
    const Row tmp_Rows[] = {
        {{0, 64, 16, 16}, "Invalid tile texture width!"},
        {{-8, 64, 16, 16}, "Invalid tile texture width!"},
        {{64, 0, 16, 16}, "Invalid tile texture height!"},
        {{0, 0, 16, 16}, "Invalid tile texture width!"},
        {{128, 32, 16, 8}, ""},
    };
    MakeTile("");
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_strError);
        auto tmp_Set = [&]
        { m_pGUI->SetElementParam("T1", "drawparams", CGUIValue(tmp_Row.m_Params)); };
        EXPECT_EQ(ErrorOf(tmp_Set), tmp_Row.m_strError);
        if (!tmp_Row.m_strError.empty())
        {
            // Refused draw parameters are EHS_GENERAL errors, unlike the EHS_GAME error of an
            // unknown scheme.
            EXPECT_EQ(ErrorTypeOf(tmp_Set), EHS_GENERAL);
        }
        // The rectangle stays stored even when it is refused.
        CGUIValue tmp_Value;
        m_pGUI->GetElementParam("T1", "drawparams", tmp_Value);
        EXPECT_EQ(tmp_Value.GetRect().x, tmp_Row.m_Params.x);
        EXPECT_EQ(tmp_Value.GetRect().h, tmp_Row.m_Params.h);
    }
    auto* tmp_pTile = dynamic_cast<CGUITile*>(Element("T1"));
    ASSERT_NE(tmp_pTile, nullptr);
    // The ratios come from the last, valid row: 16 / 128 = 0.125 across and 8 / 32 = 0.25 down.
    EXPECT_EQ(tmp_pTile->m_fBorderRatioX, 0.125f);
    EXPECT_EQ(tmp_pTile->m_fBorderRatioY, 0.25f);
}

TEST_F(TileTest, StartValuesAndParametersReadBack)
{
    // A tile given no draw attributes starts at scheme 1, draw parameters 64 64 16 16, and a
    // texture range and colour whose last components are 1.
    MakeTile("");
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam("T1", "drawscheme", tmp_Value);
    EXPECT_EQ(tmp_Value.GetFloat(), 1.0f);
    m_pGUI->GetElementParam("T1", "drawparams", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().x, 64.0f);
    EXPECT_EQ(tmp_Value.GetRect().y, 64.0f);
    EXPECT_EQ(tmp_Value.GetRect().w, 16.0f);
    EXPECT_EQ(tmp_Value.GetRect().h, 16.0f);
    m_pGUI->GetElementParam("T1", "texcoords", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().w, 1.0f);
    EXPECT_EQ(tmp_Value.GetRect().h, 1.0f);
    m_pGUI->GetElementParam("T1", "color", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().h, 1.0f);
    m_pGUI->SetElementParam("T1", "texcoords", CGUIValue(GUIRECT{0.5f, 0.25f, 0.75f, 1.0f}));
    m_pGUI->GetElementParam("T1", "texcoords", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().y, 0.25f);
    // Parameters of other classes still end at the base's error.
    EXPECT_EQ(ErrorOf([this] { m_pGUI->SetElementParam("T1", "hotkey", CGUIValue(1.0f)); }),
              "Cannot set GUI element param: unknown ID! ID = 17  Element ID = T1");
    // Commands the tile does not know also reach the base's error.
    EXPECT_EQ(ErrorOf([this] { m_pGUI->ExecuteElementCommand("T1", 5, 0.0f); }),
              "Cannot execute GUI element command: unknown ID! ID = 5  Element ID = T1");
}

TEST_F(TileTest, SchemeSixDrawsOnlyTheChildren)
{
    Start();
    // BOX uses scheme 6, so only IN is drawn. IN is placed at its parent's corner plus its own
    // offset: (105, 56).
    LoadGUI(R"(<desktop>
  <tile id="BOX" coords="100 50 300 200" drawscheme="6" visible="1" enabled="1">
    <tile id="IN" coords="5 6 20 10" color="1 0.5 1 1" visible="1" enabled="1"/>
  </tile>
</desktop>)");
    Frame();
    const std::vector<CapturedQuad> tmp_Quads = Draw();
    ASSERT_EQ(tmp_Quads.size(), 1u);
    EXPECT_EQ(tmp_Quads[0], (CapturedQuad{105, 56, 20, 10, 0, 0, 1, 1}));
}

TEST_F(TileTest, HiddenTilesDrawNothingAndColoursComeFromTheParent)
{
    Start();
    LoadGUI(R"(<desktop>
  <tile id="A" coords="0 0 50 50" color="0.5 1 1 0.5" visible="1" enabled="1">
    <tile id="B" coords="10 10 10 10" color="1 1 1 0.5" visible="1" enabled="1"/>
  </tile>
  <tile id="C" coords="0 0 50 50" visible="0" enabled="1"/>
</desktop>)");
    Frame();
    const std::vector<CapturedQuad> tmp_Quads = Draw();
    // Hidden C adds no quad, so only A and B are drawn.
    ASSERT_EQ(tmp_Quads.size(), 2u);
    // Alpha 0.5 for A; 0.25 for B (its own 0.5 times the parent's); red 0.5 for both.
    EXPECT_EQ(tmp_Quads[0].uiColor >> 24, 127u);
    EXPECT_EQ(tmp_Quads[1].uiColor >> 24, 63u);
    EXPECT_EQ((tmp_Quads[1].uiColor >> 16) & 0xFF, 127u);
    // B sits at its own (10, 10) because A is at the origin.
    EXPECT_EQ(tmp_Quads[1], (CapturedQuad{10, 10, 10, 10, 0, 0, 1, 1}));
}

TEST_F(TileTest, TextureAndTechniqueAreSetOnlyWhenGiven)
{
    Start();
    const std::string tmp_strPNG = ReadFile(TestDataPath("gfxscene/orange.png"));
    const int tmp_iTex = m_pVLA->TexLoadFromMemory(
        tmp_strPNG.data(), static_cast<int>(tmp_strPNG.size()), 4, "TEX_ORANGE", 1, 0, 0);
    ASSERT_GE(tmp_iTex, 0);
    LoadGUI(R"(<desktop><tile id="T1" coords="0 0 10 10" visible="1" enabled="1"/>
<tile id="T2" coords="0 0 10 10" texture="TEX_ORANGE" visible="1" enabled="1"/></desktop>)");
    Frame();
    m_pVLA->SceneBegin();
    // T2 is hidden first so that only T1 renders, and Frame carries the change into its effective
    // visibility.
    Element("T2")->m_bVisible = false;
    Frame();
    m_pGUI->Render();
    EXPECT_EQ(m_pVLA->m_iCurrentTexture[0], -1); // T1 has none and sets none
    Element("T2")->m_bVisible = true;
    Frame();
    m_pGUI->Render();
    // Once T2 is drawn, texture slot 0 holds the texture loaded above.
    EXPECT_EQ(m_pVLA->m_iCurrentTexture[0], tmp_iTex);
    m_pVLA->SceneEnd();
}
