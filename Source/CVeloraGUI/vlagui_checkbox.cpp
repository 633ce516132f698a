// CGUICheckBox: see vlagui_checkbox.h.
#include "CVeloraGUI/vlagui_checkbox.h"

#include "CVelora/cvelora.h"

namespace
{
// The number each method of this file passes to Checkpoint.
constexpr int kFileID = 330;
}

CGUICheckBox::CGUICheckBox(const std::string& fp_strID) : CGUIButton(fp_strID) {}

void CGUICheckBox::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_CHECKED:
        // By parameter: no action, no sound.
        m_bChecked = fp_Value.GetBool();
        break;
    case GUIPARAM_RADIOBUTTON:
        m_bRadioButton = fp_Value.GetBool();
        break;
    case GUIPARAM_TEXTURE_CHECKED_NORMAL:
    case GUIPARAM_TEXTURE_CHECKED_DISABLED:
    case GUIPARAM_TEXTURE_CHECKED_SELECTED:
    case GUIPARAM_TEXTURE_CHECKED_PRESSED:
        // The index is the offset from the normal parameter, so the four texture parameters are
        // taken as consecutive in the order normal, disabled, selected, pressed; Render reads them
        // back in that order.
        m_iTexChecked[fp_iID - GUIPARAM_TEXTURE_CHECKED_NORMAL] = GUIValueToTexture(fp_Value);
        break;
    case GUIPARAM_CHILDSCOLOR_CHECKED_NORMAL:
    case GUIPARAM_CHILDSCOLOR_CHECKED_DISABLED:
    case GUIPARAM_CHILDSCOLOR_CHECKED_SELECTED:
    case GUIPARAM_CHILDSCOLOR_CHECKED_PRESSED:
        // The same offset scheme as the textures: the pressed colour lands in
        // m_ChildsColorChecked[3].
        m_ChildsColorChecked[fp_iID - GUIPARAM_CHILDSCOLOR_CHECKED_NORMAL] = fp_Value.GetRect();
        break;
    case GUIPARAM_ON_CHECK:
        m_OnCheck.Set(fp_Value);
        break;
    case GUIPARAM_ON_UNCHECK:
        m_OnUncheck.Set(fp_Value);
        break;
    case GUIPARAM_SOUND_CHECK:
        m_iSndCheck = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_SOUND_UNCHECK:
        m_iSndUncheck = GUIValueToSound(fp_Value);
        break;
    default:
        // Every other parameter, including the plain button looks, goes to the button.
        CGUIButton::SetParam(fp_iID, fp_Value);
    }
}

void CGUICheckBox::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_CHECKED:
        fp_Value.SetBool(m_bChecked);
        break;
    case GUIPARAM_RADIOBUTTON:
        fp_Value.SetBool(m_bRadioButton);
        break;
    case GUIPARAM_TEXTURE_CHECKED_NORMAL:
    case GUIPARAM_TEXTURE_CHECKED_DISABLED:
    case GUIPARAM_TEXTURE_CHECKED_SELECTED:
    case GUIPARAM_TEXTURE_CHECKED_PRESSED:
        // Texture numbers come back as floats, -1 when none was set.
        fp_Value.SetFloat(
            static_cast<float>(m_iTexChecked[fp_iID - GUIPARAM_TEXTURE_CHECKED_NORMAL]));
        break;
    case GUIPARAM_CHILDSCOLOR_CHECKED_NORMAL:
    case GUIPARAM_CHILDSCOLOR_CHECKED_DISABLED:
    case GUIPARAM_CHILDSCOLOR_CHECKED_SELECTED:
    case GUIPARAM_CHILDSCOLOR_CHECKED_PRESSED:
        fp_Value.SetRect(m_ChildsColorChecked[fp_iID - GUIPARAM_CHILDSCOLOR_CHECKED_NORMAL]);
        break;
    case GUIPARAM_SOUND_CHECK:
        fp_Value.SetFloat(static_cast<float>(m_iSndCheck));
        break;
    case GUIPARAM_SOUND_UNCHECK:
        fp_Value.SetFloat(static_cast<float>(m_iSndUncheck));
        break;
    default:
        CGUIButton::GetParam(fp_Value, fp_iID);
    }
}

void CGUICheckBox::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    // The action gets the element's tag, so one handler can serve a group of boxes.
    switch (fp_iCommand)
    {
    case GUICMD_CHECK:
        // The action and the sound run only on a real change; a second check command leaves the
        // box checked and reports nothing.
        if (!m_bChecked)
        {
            // The tag travels as a float, as every number in a CGUIValue does.
            m_OnCheck.InvokeWithArgs({CGUIValue(static_cast<float>(m_iTag))});
            // PlayElementSound is silent while the box is effectively disabled or the sound number
            // is negative.
            PlayElementSound(m_iSndCheck);
        }
        m_bChecked = true;
        break;
    case GUICMD_UNCHECK:
        if (m_bChecked)
        {
            m_OnUncheck.InvokeWithArgs({CGUIValue(static_cast<float>(m_iTag))});
            PlayElementSound(m_iSndUncheck);
        }
        m_bChecked = false;
        break;
    default:
        CGUIButton::ExecuteCommand(fp_iCommand);
    }
}

// The parent width and height are unnamed: the box's size comes only from its own coordinates.
void CGUICheckBox::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                          float fp_fParentG, float fp_fParentB, float fp_fParentA,
                          bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                          float fp_fShiftY)
{
    Checkpoint(kFileID);
    UpdateBase(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
               fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    // A disabled box skips the mouse model but still gets its tint and children updated below.
    if (m_bEffEnabled)
    {
        // Enabled but hidden: the children still update, but the tint is left as it was.
        if (!m_bEffVisible)
        {
            UpdateChildren();
            return;
        }
        // A checked radio button stays normal and reports nothing.
        if (!(m_bChecked && m_bRadioButton))
        {
            UpdateState();
            FireClickEvent();
            FireEnterLeaveEvents();
            FireHotKeyEvent();
            // A toggle is a release over the box: pressed last frame, only selected now, and the
            // button no longer held. A release off the box gives the normal state and no toggle.
            if (m_iState == GUIBTN_SELECTED && m_iPrevState == GUIBTN_PRESSED && !m_bHolding)
                ExecuteCommand(m_bChecked ? GUICMD_UNCHECK : GUICMD_CHECK);
            // Stored after the toggle test so that the next frame compares with this one.
            m_iPrevState = m_iState;
        }
    }
    if (m_bChecked)
    {
        // Listed in the order UpdateTint expects: normal, disabled, selected, pressed.
        const GUIRECT* const tmp_Colors[4] = {&m_ChildsColorChecked[0], &m_ChildsColorChecked[1],
                                              &m_ChildsColorChecked[2], &m_ChildsColorChecked[3]};
        UpdateTint(tmp_Colors);
    }
    else
    {
        const GUIRECT* const tmp_Colors[4] = {&m_ChildsColorNormal, &m_ChildsColorDisabled,
                                              &m_ChildsColorSelected, &m_ChildsColorPressed};
        UpdateTint(tmp_Colors);
    }
    UpdateChildren();
}

void CGUICheckBox::Render()
{
    Checkpoint(kFileID);
    // A hidden box draws neither itself nor its children.
    if (!m_bEffVisible)
        return;
    if (!m_bChecked)
    {
        CGUIButton::Render();
        return;
    }
    // Disabled checked boxes always show the disabled checked texture; enabled ones pick by
    // m_iState, with any state other than pressed or selected taking the normal one.
    int tmp_iTexture = m_iTexChecked[1];
    if (m_bEffEnabled)
        tmp_iTexture = m_iState == GUIBTN_PRESSED    ? m_iTexChecked[3]
                       : m_iState == GUIBTN_SELECTED ? m_iTexChecked[2]
                                                     : m_iTexChecked[0];
    RenderWithTexture(tmp_iTexture);
}
