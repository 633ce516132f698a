// CGUIVerScroll: see vlagui_verscroll.h.
#include "CVeloraGUI/vlagui_verscroll.h"

#include "CVelora/cvelora.h"

namespace
{
constexpr int kFileID = 334;
// Each override below passes true to the scroll bar's shared routine, so this class adds no logic
// of its own.
constexpr bool kVertical = true;
} // namespace

CGUIVerScroll::CGUIVerScroll(const std::string& fp_strID) : CGUIScrollBar(fp_strID) {}

// The parent's width and height are not passed on; every other argument reaches UpdateAlong
// unchanged.
void CGUIVerScroll::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                           float fp_fParentG, float fp_fParentB, float fp_fParentA,
                           bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                           float fp_fShiftY)
{
    Checkpoint(kFileID);
    UpdateAlong(kVertical, fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB,
                fp_fParentA, fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
}

void CGUIVerScroll::Layout()
{
    Checkpoint(kFileID);
    LayoutAlong(kVertical);
}

// The value and offset conversions both run along the vertical axis.
void CGUIVerScroll::ValueFromOffset()
{
    Checkpoint(kFileID);
    ValueFromOffsetAlong(kVertical);
}

void CGUIVerScroll::OffsetChanged()
{
    Checkpoint(kFileID);
    OffsetChangedAlong(kVertical);
}
