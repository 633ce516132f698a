// CGUIListBox: see vlagui_listbox.h.
#include "CVeloraGUI/vlagui_listbox.h"

CGUIListBox::CGUIListBox(const std::string& fp_strID) : CGUIElement(fp_strID) {}

void CGUIListBox::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                         float fp_fParentG, float fp_fParentB, float fp_fParentA,
                         bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                         float fp_fShiftY)
{
    StandardUpdate(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                   fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
}

void CGUIListBox::Render()
{
    RenderChildren();
}
