// CGUIScrollBox: see vlagui_scrollbox.h.
#include "CVeloraGUI/vlagui_scrollbox.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"

namespace
{
// Identifier handed to Checkpoint at the start of every method in this file.
constexpr int kFileID = 340;
} // namespace

CGUIScrollBox::CGUIScrollBox(const std::string& fp_strID) : CGUIElement(fp_strID) {}

void CGUIScrollBox::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_SCROLLX:
        // The scroll offsets are stored as given, with no clamping against the children's extent;
        // Update reads them on its next call.
        m_fScrollX = fp_Value.GetFloat();
        break;
    case GUIPARAM_SCROLLY:
        m_fScrollY = fp_Value.GetFloat();
        break;
    default:
        CGUIElement::SetParam(fp_iID, fp_Value);
    }
}

void CGUIScrollBox::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_SCROLLX:
        fp_Value.SetFloat(m_fScrollX);
        break;
    case GUIPARAM_SCROLLY:
        fp_Value.SetFloat(m_fScrollY);
        break;
    default:
        CGUIElement::GetParam(fp_Value, fp_iID);
    }
}

// The parent's width and height are unnamed and unused; the box's own m_Coords size is the area
// the children are tested against.
void CGUIScrollBox::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                           float fp_fParentG, float fp_fParentB, float fp_fParentA,
                           bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                           float fp_fShiftY)
{
    Checkpoint(kFileID);
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    // A box that is visible but disabled, or enabled but hidden, still updates its children. Only
    // a box that is both hidden and disabled skips them, and they then keep their last effective
    // state.
    if (m_Children.empty() || (!m_bEffVisible && !m_bEffEnabled))
        return;
    const CChildPass tmp_Pass(*this);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        CGUIElement* tmp_pChild = m_Children[i];
        const GUIRECT& tmp_Child = tmp_pChild->GetCoords();
        // These are box-local positions, used only for the inside test. For example, a child at y
        // 300 under scroll 250 sits at 50, so it counts as inside a box 200 high.
        const float tmp_fX = tmp_Child.x - m_fScrollX;
        const float tmp_fY = tmp_Child.y - m_fScrollY;
        // Strict on every side: a child that only touches an edge is outside.
        const bool tmp_bInside = tmp_fX + tmp_Child.w > 0.0f && tmp_fY + tmp_Child.h > 0.0f &&
                                 m_Coords.w > tmp_fX && m_Coords.h > tmp_fY;
        // The box's effective rectangle goes to the child as its parent, and the scroll offsets go
        // as the shift, so each child subtracts the offsets from its own position.
        tmp_pChild->Update(m_EffRect.x, m_EffRect.y, m_EffRect.w, m_EffRect.h, m_EffColor.x,
                           m_EffColor.y, m_EffColor.w, m_EffColor.h,
                           tmp_bInside ? m_bEffVisible : false, tmp_bInside ? m_bEffEnabled : false,
                           m_fScrollX, m_fScrollY);
    }
}

void CGUIScrollBox::Render()
{
    Checkpoint(kFileID);
    if (!m_bEffVisible)
        return;
    // The clip object lives until Render returns, so it covers all the children's drawing.
    const CGUIClip tmp_Clip(m_EffRect);
    RenderChildren();
}
