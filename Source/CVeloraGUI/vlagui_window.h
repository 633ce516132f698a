// CGUIWindow (class "window"): a window that shows and hides through a transition.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

class CGUIWindow : public CGUIElement
{
public:
    explicit CGUIWindow(const std::string& fp_strID);
    // Stand-in until the class is built: the standard update and the children drawn.
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;
};
