// CGUIHorScroll: see vlagui_horscroll.h.
#include "CVeloraGUI/vlagui_horscroll.h"

#include "CVelora/cvelora.h"

namespace
{
// Passed to Checkpoint by every method of this class.
constexpr int kFileID = 336;
// False selects the horizontal axis in each CGUIScrollBar helper ending in Along. Every override
// here only forwards to its helper with this flag, so all behaviour lives in the base class.
constexpr bool kVertical = false;
} // namespace

CGUIHorScroll::CGUIHorScroll(const std::string& fp_strID) : CGUIScrollBar(fp_strID) {}

// Parent width and height are unused; the scroll bar's update needs only position, colour and
// flags.
void CGUIHorScroll::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                           float fp_fParentG, float fp_fParentB, float fp_fParentA,
                           bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                           float fp_fShiftY)
{
    Checkpoint(kFileID);
    UpdateAlong(kVertical, fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB,
                fp_fParentA, fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
}

void CGUIHorScroll::Layout()
{
    Checkpoint(kFileID);
    LayoutAlong(kVertical);
}

void CGUIHorScroll::ValueFromOffset()
{
    Checkpoint(kFileID);
    ValueFromOffsetAlong(kVertical);
}

void CGUIHorScroll::OffsetChanged()
{
    Checkpoint(kFileID);
    OffsetChangedAlong(kVertical);
}
