// CGUIDesktop: the class of the root element "DESKTOP".
#pragma once

#include "CVeloraGUI/vlagui_element.h"

// The root element "DESKTOP": screen-sized, visible and enabled from the start; its update
// ignores the parent.
class CGUIDesktop : public CGUIElement
{
public:
    explicit CGUIDesktop(const std::string& fp_strID);
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;
};
