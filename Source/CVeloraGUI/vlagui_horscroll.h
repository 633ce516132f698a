// CGUIHorScroll (class "horscroll"): the horizontal scroll bar: the track runs along its width, the
// thickness is its height.
#pragma once

#include "CVeloraGUI/vlagui_scrollbar.h"

class CGUIHorScroll : public CGUIScrollBar
{
public:
    explicit CGUIHorScroll(const std::string& fp_strID);

    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Layout() override;
    void ValueFromOffset() override;
    void OffsetChanged() override;
};
