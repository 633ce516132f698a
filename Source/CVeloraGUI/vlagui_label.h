// CGUILabel (class "label"): aligned text in a font.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

class CGUILabel : public CGUIElement
{
public:
    explicit CGUILabel(const std::string& fp_strID);
    // Stand-in until the class is built: the standard update and the children drawn.
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;
};
