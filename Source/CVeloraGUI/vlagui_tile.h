// CGUITile (class "tile"): the textured rectangle and its draw schemes (whole, three slices in a
// row or column, nine-slice frames with fixed-size borders); base of every element that draws a
// texture. Owns nothing beyond its parameters.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

class CGUITile : public CGUIElement
{
public:
    explicit CGUITile(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    // Draws the current draw scheme over fp_Rect with whatever technique, texture and colour are
    // set: the effective rectangle for tiles, the slider rectangle for scroll bars. An unknown
    // scheme raises "Invalid drawing scheme".
    void DrawScheme(const GUIRECT& fp_Rect) const;

    int m_iDrawScheme = 1;
    // Texture width, texture height, border width, border height, in pixels.
    GUIRECT m_DrawParams{64.0f, 64.0f, 16.0f, 16.0f};
    // Left u, top v, right u, bottom v; used by scheme 1 only.
    GUIRECT m_TexCoords{0.0f, 0.0f, 1.0f, 1.0f};
    float m_fBorderRatioX = 0.25f; // border width / texture width
    float m_fBorderRatioY = 0.25f; // border height / texture height
};
