// CGUILabel (class "label"): one line of text in a bitmap font, aligned left, centred or right in
// the element's rectangle and optionally clipped to it. Draws no children.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

enum GUIAlignment
{
    GUIALIGN_LEFT = 1,
    GUIALIGN_CENTER = 2,
    GUIALIGN_RIGHT = 3,
};

class CGUILabel : public CGUIElement
{
public:
    explicit CGUILabel(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    // The x at which the text starts for the current alignment and effective rectangle.
    float GetTextX() const;

    int m_iFont = -1;
    int m_iFontColor = -1; // 0..9: one of the font's colours; otherwise the element's colour
    float m_fFontAlpha = 1.0f;
    bool m_bDefaultTechnique = true;
    float m_fFontScale = 1.0f;
    float m_fShiftX = 0.0f;
    float m_fShiftY = 0.0f;
    std::string m_strText;
    int m_iAlignment = GUIALIGN_LEFT;
    bool m_bLimitViewport = false;
    float m_fTextWidth = 0.0f; // measured only when the alignment needs it
    float m_fEffFontAlpha = 1.0f;
    std::string m_strShownText; // the text drawn (a text box adds its caret)

protected:
    void MeasureText();
};
