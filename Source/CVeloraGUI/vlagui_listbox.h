// CGUIListBox (class "listbox"): a list of virtual cells drawn by an action, with selection and
// check marks.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

class CGUIListBox : public CGUIElement
{
public:
    explicit CGUIListBox(const std::string& fp_strID);
    // Stand-in until the class is built: the standard update and the children drawn.
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;
};
