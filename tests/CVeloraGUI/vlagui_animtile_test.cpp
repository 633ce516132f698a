// Animated tiles: frames from enumerations in sorted order, looping and resting on the last
// frame, one-shots, the parent's enabled state, the curves with scale and rotation about the
// centre, and cycle times too small to divide by.
#include "vlagui_fixture.h"
#include "vlagui_quad_capture.h"

#include "CVeloraGUI/vlagui_animtile.h"

#include <cmath>

namespace
{
// Each test builds its own GUI from the XML given to StartAnim; m_Tex[i] holds the texture loaded
// as TEX_(i+1), and m_pAnim points at element A.
class AnimTileTest : public GUITest
{
protected:
    // Textures TEX_1..TEX_3 and two enumerations: ENUM_F3 (attributes written f3, f1, f2) and
    // ENUM_F2 (two entries).
    void StartAnim(const std::string& fp_strXML)
    {
        // Written f3, f1, f2, yet the frames come out TEX_1, TEX_2, TEX_3: they follow the sorted
        // attribute names, not file order.
        AddResource("ENUM_F3", "GUIENUMDATA", "f3.xml",
                    R"(<guienum f3="TEX_3" f1="TEX_1" f2="TEX_2"/>)");
        AddResource("ENUM_F2", "GUIENUMDATA", "f2.xml", R"(<guienum a="TEX_2" b="TEX_3"/>)");
        Start();
        const std::string tmp_strPNG = ReadFile(TestDataPath("gfxscene/orange.png"));
        // All three IDs load the same PNG, so only the handle tells the frames apart.
        for (const char* tmp_pszID : {"TEX_1", "TEX_2", "TEX_3"})
            m_Tex.push_back(m_pVLA->TexLoadFromMemory(
                tmp_strPNG.data(), static_cast<int>(tmp_strPNG.size()), 4, tmp_pszID, 1, 0, 0));
        LoadGUI(fp_strXML);
        m_pAnim = dynamic_cast<CGUIAnimTile*>(Element("A"));
        // Fails the test when A is missing or is not an animated tile.
        ASSERT_NE(m_pAnim, nullptr);
    }
    // Renders one scene and returns the texture last bound on stage 0, which is the frame actually
    // drawn.
    int DrawnTexture()
    {
        m_pVLA->SceneBegin();
        m_pGUI->Render();
        m_pVLA->SceneEnd();
        return m_pVLA->m_iCurrentTexture[0];
    }
    std::vector<int> m_Tex;
    CGUIAnimTile* m_pAnim = nullptr;
};
} // namespace

TEST_F(AnimTileTest, FramesComeInSortedOrderAndShowATenthEach)
{
    StartAnim(R"(<desktop><animtile id="A" coords="0 0 32 32" enum_frames="ENUM_F3"
  time_animcycle="0.3" looped="1" visible="1" enabled="1"/></desktop>)");
    ASSERT_EQ(m_pAnim->m_Frames, (std::vector<int>{m_Tex[0], m_Tex[1], m_Tex[2]}));
    // Frames of 0.05 s; checked mid-frame to stay clear of the boundaries.
    struct Row
    {
        int m_iFrames; // frames run so far
        int m_iWant;
    };
    // A 0.3 s cycle over three frames gives 0.1 s each. After 3 frames of 0.05 s the clock is
    // 0.15, which is frame 1; after 7 it is 0.35, wrapped to 0.05, which is frame 0.
    const Row tmp_Rows[] = {{1, 0}, {3, 1}, {5, 2}, {7, 0}, {9, 1}, {11, 2}};
    int tmp_iRun = 0;
    for (const Row& tmp_Row : tmp_Rows)
    {
        while (tmp_iRun < tmp_Row.m_iFrames)
        {
            Frame(0.05f);
            ++tmp_iRun;
        }
        EXPECT_EQ(m_pAnim->m_iFrame, tmp_Row.m_iWant) << tmp_Row.m_iFrames;
        EXPECT_EQ(DrawnTexture(), m_Tex[size_t(tmp_Row.m_iWant)]);
    }
}

TEST_F(AnimTileTest, FramesAreAppended)
{
    // The XML already loaded ENUM_F2's two frames; setting it again appends them rather than
    // replacing them.
    StartAnim(R"(<desktop><animtile id="A" enum_frames="ENUM_F2"/></desktop>)");
    CGUIValue tmp_Enum;
    tmp_Enum.SetEnum(m_pGUI->m_pEnums->GetItem(m_pGUI->m_pEnums->FindItem("ENUM_F2")));
    m_pGUI->SetElementParam("A", "enum_frames", tmp_Enum);
    EXPECT_EQ(m_pAnim->m_Frames, (std::vector<int>{m_Tex[1], m_Tex[2], m_Tex[1], m_Tex[2]}));
    tmp_Enum.SetEnum(nullptr);
    EXPECT_EQ(ErrorOf([&] { m_pGUI->SetElementParam("A", "enum_frames", tmp_Enum); }),
              "CGUIEnum pointer is NULL!");
}

TEST_F(AnimTileTest, WithoutFramesItIsNeverVisible)
{
    // Visible is set, yet with no frames the tile is not effectively visible and no quad is drawn.
    StartAnim(R"(<desktop><animtile id="A" coords="0 0 32 32" visible="1" enabled="1"/>
</desktop>)");
    Frame();
    EXPECT_FALSE(m_pAnim->m_bEffVisible);
    EXPECT_EQ(m_pAnim->m_iFrame, 0);
    EXPECT_TRUE(CaptureQuads(m_pVLA, [this] { m_pGUI->Render(); }).empty());
}

TEST_F(AnimTileTest, AOneShotShowsRunsOneCycleAndHides)
{
    StartAnim(R"(<desktop><animtile id="A" coords="0 0 32 32" enum_frames="ENUM_F3"
  time_animcycle="0.5" looped="1"/></desktop>)");
    // With no visible attribute, the tile starts hidden.
    Frame(0.1f);
    EXPECT_FALSE(m_pAnim->m_bEffVisible);
    // Command 5 sets visible and enabled and starts a one-shot from clock 0.
    m_pGUI->ExecuteElementCommand("A", 5, 0.0f);
    EXPECT_TRUE(m_pAnim->m_bVisible);
    EXPECT_TRUE(m_pAnim->m_bEnabled);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(m_pAnim->m_bEffVisible);
    EXPECT_NEAR(m_pAnim->m_fClock, 0.2f, 1e-6f);
    m_pGUI->ExecuteElementCommand("A", 6, 0.0f); // running: nothing changes
    EXPECT_NEAR(m_pAnim->m_fClock, 0.2f, 1e-6f);
    m_pGUI->ExecuteElementCommand("A", 5, 0.0f); // restarts
    EXPECT_EQ(m_pAnim->m_fClock, 0.0f);
    // Four frames of 0.1 s bring the clock to 0.4, still inside the 0.5 s cycle.
    for (int i = 0; i < 4; ++i)
        Frame(0.1f);
    EXPECT_TRUE(m_pAnim->m_bEffVisible);
    Frame(0.2f); // 0.6 s: past the cycle, even though it is looped
    EXPECT_FALSE(m_pAnim->m_bEffVisible);
    EXPECT_FALSE(m_pAnim->m_bVisible);
    EXPECT_FALSE(m_pAnim->m_bEnabled);
    EXPECT_FALSE(m_pAnim->m_bPlayingOnce);
    Frame(0.1f);
    // Once the one-shot has ended, the clock stays at 0.
    EXPECT_EQ(m_pAnim->m_fClock, 0.0f);
    // Command 6 starts it when none is running; command 3 turns it into a plain animation.
    m_pGUI->ExecuteElementCommand("A", 6, 0.0f);
    EXPECT_TRUE(m_pAnim->m_bPlayingOnce);
    m_pGUI->ExecuteElementCommand("A", 3, 0.0f);
    EXPECT_FALSE(m_pAnim->m_bPlayingOnce);
    // 0.8 s exceeds the cycle, but as a plain looped animation it keeps showing.
    for (int i = 0; i < 8; ++i)
        Frame(0.1f);
    EXPECT_TRUE(m_pAnim->m_bEffVisible);
}

TEST_F(AnimTileTest, NoParentEnabledDecidesWhetherADisabledParentPausesIt)
{
    // The GUI is started once; the second pass reuses it and changes only the parameters.
    for (bool tmp_bIgnoreParent : {true, false})
    {
        SCOPED_TRACE(tmp_bIgnoreParent);
        // Tile W is disabled, so only the flag decides whether A runs.
        if (m_pGUI == nullptr)
            StartAnim(R"(<desktop><tile id="W" visible="1" enabled="0" drawscheme="6">
  <animtile id="A" enum_frames="ENUM_F3" time_animcycle="1" visible="1" enabled="1"/>
</tile></desktop>)");
        m_pGUI->SetElementParam("A", "noparentenabled", CGUIValue(tmp_bIgnoreParent));
        m_pGUI->SetElementParam("A", "time_animcycle", CGUIValue(1.0f)); // clock back to 0
        Frame(0.25f);
        Frame(0.25f);
        // After two frames of 0.25 s, ignoring the parent lets the clock reach 0.5; honouring it
        // leaves the clock unmoved and A not effectively enabled.
        EXPECT_EQ(m_pAnim->m_fClock, tmp_bIgnoreParent ? 0.5f : 0.0f);
        EXPECT_EQ(m_pAnim->m_bEffEnabled, tmp_bIgnoreParent);
    }
}

TEST_F(AnimTileTest, NotLoopedItRestsOnTheLastFrameWithTheEndValues)
{
    StartAnim(R"(<desktop><tile id="P" coords="100 50 10 10" drawscheme="6" visible="1"
  enabled="1"><animtile id="A" coords="999 999 32 32" enum_frames="ENUM_F3" time_animcycle="1"
  location_begin="0 0" location_middle="40 -20" location_end="20 10" color_begin="0 0 0 0"
  color_middle="1 0 1 0.5" color_end="0.5 1 0 1" scale_end="3" angle_end="90" visible="1"
  enabled="1"/></tile></desktop>)");
    // 1.5 s against a 1 s cycle, not looped: k stops just below 1, on the last frame, index 2.
    for (int i = 0; i < 6; ++i)
        Frame(0.25f);
    EXPECT_NEAR(m_pAnim->m_fK, 1.0f, 2e-4f);
    EXPECT_LT(m_pAnim->m_fK, 1.0f);
    EXPECT_EQ(m_pAnim->m_iFrame, 2);
    // Position from the locations (the x and y of "coords" are not used), under the parent.
    EXPECT_NEAR(m_pAnim->m_EffRect.x, 120.0f, 1e-2f);
    EXPECT_NEAR(m_pAnim->m_EffRect.y, 60.0f, 1e-2f);
    EXPECT_EQ(m_pAnim->m_EffRect.w, 32.0f);
    // color_end's first, second and fourth components are reached, and scale_end and angle_end
    // likewise.
    EXPECT_NEAR(m_pAnim->m_EffColor.x, 0.5f, 1e-3f);
    EXPECT_NEAR(m_pAnim->m_EffColor.y, 1.0f, 1e-3f);
    EXPECT_NEAR(m_pAnim->m_EffColor.h, 1.0f, 1e-3f);
    EXPECT_NEAR(m_pAnim->m_fScale, 3.0f, 1e-3f);
    EXPECT_NEAR(m_pAnim->m_fAngle, 90.0f, 2e-2f);
}

TEST_F(AnimTileTest, CurvesAtHalfTheCycle)
{
    StartAnim(R"(<desktop><animtile id="A" coords="0 0 32 32" enum_frames="ENUM_F3"
  time_animcycle="1" location_begin="0 100" location_middle="100 0" location_end="0 100"
  scale_begin="1" scale_middle="3" scale_end="1" color_middle="1 1 1 1" visible="1"
  enabled="1"/></desktop>)");
    Frame(0.5f);
    // (1 - k)^2 b + 2 k (1 - k) m + k^2 e at k = 0.5: a quarter of each end and half the middle.
    EXPECT_EQ(m_pAnim->m_fK, 0.5f);
    // x is 0.25*0 + 0.5*100 + 0.25*0 = 50; y is 0.25*100 + 0.5*0 + 0.25*100 = 50; scale is 0.25*1
    // + 0.5*3 + 0.25*1 = 2.
    EXPECT_EQ(m_pAnim->m_EffRect.x, 50.0f);
    EXPECT_EQ(m_pAnim->m_EffRect.y, 50.0f);
    EXPECT_EQ(m_pAnim->m_fScale, 2.0f);
    EXPECT_EQ(m_pAnim->m_EffColor.h, 0.75f); // 0.25 * 0 + 0.5 * 1 + 0.25 * 1
    // k of 0.5 over three frames gives 1.5, which is frame 1.
    EXPECT_EQ(m_pAnim->m_iFrame, 1);
}

TEST_F(AnimTileTest, ScaleAndRotationAboutTheCentre)
{
    // Location and centre together put the pivot at (120, 110), the middle of the 40 by 20 quad.
    StartAnim(R"(<desktop><animtile id="A" coords="0 0 40 20" enum_frames="ENUM_F3"
  location_begin="100 100" location_end="100 100" location_middle="100 100"
  location_center="20 10" time_animcycle="1" visible="1" enabled="1"/></desktop>)");
    struct Row
    {
        float m_fScale, m_fAngle;
        CapturedQuad m_Want; // x, y of the top-left vertex and the top edge's width
    };
    // Scale 2 doubles the quad about the pivot: 80 by 40, top-left at (120 - 40, 110 - 20) = (80,
    // 90). A 180 degree turn sends the top-left vertex to (140, 120), with width and height
    // negated.
    const Row tmp_Rows[] = {
        {1.0f, 0.0f, {100, 100, 40, 20, 0, 0, 1, 1}},
        {2.0f, 0.0f, {80, 90, 80, 40, 0, 0, 1, 1}},
        {1.0f, 180.0f, {140, 120, -40, -20, 0, 0, 1, 1}},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(std::to_string(tmp_Row.m_fScale) + " " + std::to_string(tmp_Row.m_fAngle));
        for (const char* tmp_pszParam : {"scale_begin", "scale_middle", "scale_end"})
            m_pGUI->SetElementParam("A", tmp_pszParam, CGUIValue(tmp_Row.m_fScale));
        for (const char* tmp_pszParam : {"angle_begin", "angle_middle", "angle_end"})
            m_pGUI->SetElementParam("A", tmp_pszParam, CGUIValue(tmp_Row.m_fAngle));
        Frame(0.1f);
        const std::vector<CapturedQuad> tmp_Quads =
            CaptureQuads(m_pVLA, [this] { m_pGUI->Render(); });
        ASSERT_EQ(tmp_Quads.size(), 1u);
        EXPECT_NEAR(tmp_Quads[0].x, tmp_Row.m_Want.x, 1e-3f);
        EXPECT_NEAR(tmp_Quads[0].y, tmp_Row.m_Want.y, 1e-3f);
        EXPECT_NEAR(tmp_Quads[0].w, tmp_Row.m_Want.w, 1e-3f);
        EXPECT_NEAR(tmp_Quads[0].h, tmp_Row.m_Want.h, 1e-3f);
    }
    // Other schemes are drawn unscaled and unrotated.
    m_pGUI->SetElementParam("A", "drawscheme", CGUIValue(2.0f));
    m_pGUI->SetElementParam("A", "drawparams", CGUIValue(GUIRECT{64, 64, 8, 8}));
    Frame(0.1f);
    const std::vector<CapturedQuad> tmp_Quads = CaptureQuads(m_pVLA, [this] { m_pGUI->Render(); });
    ASSERT_EQ(tmp_Quads.size(), 3u);
    EXPECT_EQ(tmp_Quads[0], (CapturedQuad{100, 100, 8, 20, 0, 0, 0.125f, 1}));
}

TEST_F(AnimTileTest, ATinyCycleTimeCountsAsATenThousandthOfASecond)
{
    struct Row
    {
        float m_fCycle;
        bool m_bLooped;
    };
    // Zero, negative and below-minimum cycles, plus 0.0001 itself, each looped and not looped.
    const Row tmp_Rows[] = {{0.0f, false},     {0.0f, true},     {-1.0f, false},   {-1.0f, true},
                            {0.00005f, false}, {0.00005f, true}, {0.0001f, false}, {0.0001f, true}};
    StartAnim(R"(<desktop><animtile id="A" coords="0 0 32 32" enum_frames="ENUM_F3"
  visible="1" enabled="1"/></desktop>)");
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(std::to_string(tmp_Row.m_fCycle) + (tmp_Row.m_bLooped ? " looped" : ""));
        m_pGUI->SetElementParam("A", "looped", CGUIValue(tmp_Row.m_bLooped));
        m_pGUI->SetElementParam("A", "time_animcycle", CGUIValue(tmp_Row.m_fCycle));
        CGUIValue tmp_Value;
        m_pGUI->GetElementParam("A", "time_animcycle", tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), tmp_Row.m_fCycle); // stored as given
        // Zero, ordinary and tiny frame times; each must leave k in [0, 1) and the frame index in
        // 0..2.
        for (float tmp_fFrame : {0.0f, 0.02f, 0.3f, 0.00003f})
        {
            Frame(tmp_fFrame);
            EXPECT_TRUE(std::isfinite(m_pAnim->m_fK));
            EXPECT_GE(m_pAnim->m_fK, 0.0f);
            EXPECT_LT(m_pAnim->m_fK, 1.0f);
            EXPECT_GE(m_pAnim->m_iFrame, 0);
            EXPECT_LT(m_pAnim->m_iFrame, 3);
            // Past the end, not looped: it rests on the last frame.
            if (!tmp_Row.m_bLooped && tmp_fFrame >= 0.02f)
            {
                // With a cycle of at most 0.0001 s, any frame of 0.02 s or more passes the end.
                EXPECT_EQ(m_pAnim->m_iFrame, 2) << tmp_fFrame;
            }
            EXPECT_TRUE(std::isfinite(m_pAnim->m_EffColor.h));
            // Drawing must not raise an error for any of these cycles.
            EXPECT_EQ(ErrorOf([this] { DrawnTexture(); }), "");
        }
    }
}

TEST_F(AnimTileTest, ParametersReadBack)
{
    StartAnim(R"(<desktop><animtile id="A" location_center="3 4" color_middle="0.1 0.2 0.3 0.4"
  angle_middle="45" looped="1" noparentenabled="0"/></desktop>)");
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam("A", "location_center", tmp_Value);
    EXPECT_EQ(tmp_Value.GetPoint().y, 4.0f);
    m_pGUI->GetElementParam("A", "color_middle", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().h, 0.4f);
    // Never set, color_begin reads back with a fourth component of 0.
    m_pGUI->GetElementParam("A", "color_begin", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().h, 0.0f);
    m_pGUI->GetElementParam("A", "angle_middle", tmp_Value);
    EXPECT_EQ(tmp_Value.GetFloat(), 45.0f);
    m_pGUI->GetElementParam("A", "time_animcycle", tmp_Value);
    // Not given in the XML, the cycle reads back as 0.1 s.
    EXPECT_EQ(tmp_Value.GetFloat(), 0.1f);
    m_pGUI->GetElementParam("A", "looped", tmp_Value);
    EXPECT_TRUE(tmp_Value.GetBool());
    m_pGUI->GetElementParam("A", "noparentenabled", tmp_Value);
    EXPECT_FALSE(tmp_Value.GetBool());
    // enum_frames cannot be read back; the error names its parameter ID.
    EXPECT_EQ(ErrorOf(
                  [this]
                  {
                      CGUIValue tmp_Frames;
                      m_pGUI->GetElementParam("A", "enum_frames", tmp_Frames);
                  }),
              "Cannot get GUI element param: unknown ID! ID = 42  Element ID = A");
}
