// CGUIFlex: see vlagui_flex.h.
#include "CVeloraGUI/vlagui_flex.h"

#include "CVelora/cvelora_ehs.h"

namespace
{
constexpr int kFileID = 342;
}

CGUIFlex::CGUIFlex(const std::string& fp_strID) : CGUIElement(fp_strID) {}

void CGUIFlex::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_ON_UPDATE:
        m_OnUpdate.Set(fp_Value);
        break;
    case GUIPARAM_ON_REDRAW:
        m_OnRedraw.Set(fp_Value);
        break;
    default:
        CGUIElement::SetParam(fp_iID, fp_Value);
    }
}

void CGUIFlex::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    // Nothing of its own to read: the actions cannot be read back.
    CGUIElement::GetParam(fp_Value, fp_iID);
}

void CGUIFlex::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                      float fp_fParentG, float fp_fParentB, float fp_fParentA,
                      bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                      float fp_fShiftY)
{
    Checkpoint(kFileID);
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    // Every frame, visible or not: a script gets ten values (x, y, w, h, r, g, b, a, visible,
    // enabled), a program action the rectangle, the colour and the two flags.
    m_OnUpdate.InvokeWithArgs({CGUIValue(m_EffRect), CGUIValue(m_EffColor),
                               CGUIValue(m_bEffVisible), CGUIValue(m_bEffEnabled)});
}

void CGUIFlex::Render()
{
    Checkpoint(kFileID);
    if (m_bEffVisible && m_OnRedraw.IsSet())
        m_OnRedraw.Invoke();
}
