// A GUI built from GUI data resources and drawn by the real GL device on the virtual display:
// the picture read back shows each tile where the tree puts it, in its texture and colour, and
// nothing of a hidden one.
#include "CVelora/cvelora_gfx_test_support.h"
#include "vlagui_fixture.h"

namespace
{
const char* const kTechPack = R"(<techniquespack>
  <technique id="TEQ_STD2" alphablending="ON" absrc="SRCALPHA" abdest="INVSRCALPHA"
    s0_colorop="MODULATE" s0_colorarg1="TEXTURE" s0_colorarg2="DIFFUSE"
    s0_alphaop="MODULATE" s0_alphaarg1="TEXTURE" s0_alphaarg2="DIFFUSE" s0_address="CLAMP"
    s0_minfilter="POINT" s0_magfilter="POINT" s0_mipfilter="NONE" s1_colorop="DISABLE"/>
</techniquespack>)";

const char* const kScreen = R"(<desktop>
  <tile id="PANEL" coords="100 100 200 100" texture="TEX_RED" technique="TEQ_STD2"
        visible="1" enabled="1">
    <tile id="INNER" coords="50 25 50 50" texture="TEX_WHITE" color="0 1 0 1"
          visible="1" enabled="1"/>
  </tile>
  <tile id="HIDDEN" coords="400 400 100 100" texture="TEX_WHITE" visible="0" enabled="1"/>
</desktop>)";

std::string Solid(uint32_t fp_uiColour)
{
    return MakePng(4, 4, std::vector<uint32_t>(16, fp_uiColour));
}

class GUIGLTest : public GUITest
{
};
} // namespace

TEST_F(GUIGLTest, TreeOfTilesFromAResourceDrawsWhereItLands)
{
    AddResource("TEQ_PACK", "TECHNIQUE", "std.teq", kTechPack);
    AddResource("TEX_RED", "TEXTURE", "red.png", Solid(0xFFFF0000), 0);
    AddResource("TEX_WHITE", "TEXTURE", "white.png", Solid(0xFFFFFFFF), 0);
    AddResource("GUI_MAIN", "GUIDATA", "main.xml", kScreen, 2);
    Start(true);
    m_pVLA->LoadResources(1);
    m_pVLA->LoadResources(2);
    ASSERT_EQ(m_pGUI->GetElementCount(), 4);

    Frame();
    m_pVLA->SceneBegin();
    m_pVLA->SceneClearScreen(0.0f, 0.0f, 0.0f);
    m_pGUI->Render();
    m_pVLA->SceneEnd();
    m_pVLA->ScenePresent();

    int w = 0;
    int h = 0;
    const std::vector<uint32_t> tmp_Pixels = ReadPresentedPicture(m_pVLA, w, h);
    ASSERT_EQ(w, 800);
    auto At = [&](int x, int y) { return tmp_Pixels[size_t(y) * w + x] & 0xFFFFFF; };
    const std::tuple<int, int, uint32_t> tmp_Rows[] = {
        {100, 100, 0xFF0000}, {299, 199, 0xFF0000}, {120, 180, 0xFF0000}, // the panel
        {150, 125, 0x00FF00}, {199, 174, 0x00FF00},                       // inner, tinted green
        {99, 100, 0x000000},  {300, 150, 0x000000}, {100, 200, 0x000000}, // outside
        {450, 450, 0x000000},                                             // the hidden tile
    };
    for (const auto& [x, y, tmp_uiColour] : tmp_Rows)
        EXPECT_EQ(At(x, y), tmp_uiColour) << x << "," << y;
}
