// CGUIFlex (class "flex"): a rectangle whose update and drawing are actions of the program or a
// script. Every frame its update action gets the effective rectangle, colour and flags; when
// visible, its redraw action draws at the element's place in the drawing order. Its children are
// neither updated nor drawn.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

class CGUIFlex : public CGUIElement
{
public:
    explicit CGUIFlex(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    CGUIAction m_OnUpdate;
    CGUIAction m_OnRedraw;
};
