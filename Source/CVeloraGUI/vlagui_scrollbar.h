// CGUIScrollBar (not a registered class): the base of the two scroll bars. Holds the value model
// (range, value, page), the slider and its dragging, the textures per state, the commands, the
// wheel and the page keys, and draws the slider with the tile's draw scheme. The bars supply the
// geometry along their axis through Layout, ValueFromOffset and OffsetChanged.
#pragma once

#include "CVeloraGUI/vlagui_tile.h"

class CGUIScrollBar : public CGUITile
{
public:
    explicit CGUIScrollBar(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    // The slider only, with the texture of its state; the track is another element.
    void Render() override;

    // Slider length and offset from the value, and the slider rectangle.
    virtual void Layout() = 0;
    // The value from the slider offset.
    virtual void ValueFromOffset() = 0;
    // After the offset was moved: keep it on the track, take the value from it, report it.
    virtual void OffsetChanged() = 0;

    int m_iMinValue = 0;
    int m_iMaxValue = 0;
    int m_iValue = 0;
    int m_iPageSize = 0;
    int m_iScrollSpeed = 100; // value units per second
    bool m_bFixedSlider = false;
    int m_iSliderSize = 0; // pixels, with a fixed slider
    GUIStateTextures m_Tex;
    CGUIAction m_OnScroll;
    CGUIAction m_OnGotFocus;
    CGUIAction m_OnLostFocus;
    GUIRECT m_ActiveRect; // x, y relative to the parent
    GUIRECT m_EffActiveRect;
    float m_fSliderLength = 0.0f;
    float m_fSliderOffset = 0.0f; // pixels from the start of the track
    GUIRECT m_SliderRect;         // absolute
    bool m_bDragging = false;
    bool m_bOverSlider = false;
    bool m_bOver = false;
    bool m_bPrevOver = false;
    bool m_bFast = false; // the current step comes from the wheel

protected:
    // The shared bodies of the bar operations; fp_bVertical picks the axis.
    void LayoutAlong(bool fp_bVertical);
    void ValueFromOffsetAlong(bool fp_bVertical);
    void OffsetChangedAlong(bool fp_bVertical);
    void UpdateAlong(bool fp_bVertical, float fp_fParentX, float fp_fParentY, float fp_fParentR,
                     float fp_fParentG, float fp_fParentB, float fp_fParentA,
                     bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                     float fp_fShiftY);

private:
    float TrackLength(bool fp_bVertical) const { return fp_bVertical ? m_Coords.h : m_Coords.w; }
    float Thickness(bool fp_bVertical) const { return fp_bVertical ? m_Coords.w : m_Coords.h; }
    void InvokeOnScroll();
    // Commands 9 to 12: the value moved by fp_iStep, kept in the range, then laid out and reported.
    void Step(int fp_iStep);
    void WheelAndPageKeys();
};
