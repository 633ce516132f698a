// CGUIButton: see vlagui_button.h.
#include "CVeloraGUI/vlagui_button.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"

namespace
{
constexpr int kFileID = 328;

// Component-wise product, used to tint the effective colour by the colour of the current state.
GUIRECT Multiply(const GUIRECT& a, const GUIRECT& b)
{
    return {a.x * b.x, a.y * b.y, a.w * b.w, a.h * b.h};
}
} // namespace

CGUIButton::CGUIButton(const std::string& fp_strID) : CGUIAdvTile(fp_strID) {}

// Children get this button's rectangle and state tint with zero shift. They are skipped only when
// the button is both invisible and disabled.
void CGUIButton::UpdateChildren()
{
    if (!m_bEffVisible && !m_bEffEnabled)
        return;
    const CChildPass tmp_Pass(*this);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Update(m_EffRect.x, m_EffRect.y, m_EffRect.w, m_EffRect.h, m_ChildsColor.x,
                              m_ChildsColor.y, m_ChildsColor.w, m_ChildsColor.h, m_bEffVisible,
                              m_bEffEnabled, 0.0f, 0.0f);
}

void CGUIButton::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_TEXTURE:
    case GUIPARAM_TEXTURE_NORMAL:
        // The other states take the normal look until they are given their own.
        m_Tex.SetNormal(GUIValueToTexture(fp_Value));
        break;
    case GUIPARAM_TEXTURE_DISABLED:
        m_Tex.SetDisabled(GUIValueToTexture(fp_Value));
        break;
    case GUIPARAM_TEXTURE_SELECTED:
        m_Tex.SetSelected(GUIValueToTexture(fp_Value));
        break;
    case GUIPARAM_TEXTURE_PRESSED:
        m_Tex.SetPressed(GUIValueToTexture(fp_Value));
        break;
    case GUIPARAM_CHILDSCOLOR_NORMAL:
        m_ChildsColorNormal = fp_Value.GetRect();
        break;
    case GUIPARAM_CHILDSCOLOR_DISABLED:
        m_ChildsColorDisabled = fp_Value.GetRect();
        break;
    case GUIPARAM_CHILDSCOLOR_SELECTED:
        m_ChildsColorSelected = fp_Value.GetRect();
        break;
    case GUIPARAM_CHILDSCOLOR_PRESSED:
        m_ChildsColorPressed = fp_Value.GetRect();
        break;
    case GUIPARAM_ON_PRESS:
        m_OnPress.Set(fp_Value);
        break;
    case GUIPARAM_ON_HOLD:
        m_OnHold.Set(fp_Value);
        break;
    case GUIPARAM_ON_ENABLE:
        m_OnEnable.Set(fp_Value);
        break;
    case GUIPARAM_ON_DISABLE:
        m_OnDisable.Set(fp_Value);
        break;
    case GUIPARAM_SOUND_PRESS:
        m_iSndPress = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_SOUND_CLICK:
        m_iSndClick = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_SOUND_GOTFOCUS:
        m_iSndGotFocus = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_SOUND_LOSTFOCUS:
        m_iSndLostFocus = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_SOUND_HOTKEY:
        m_iSndHotKey = GUIValueToSound(fp_Value);
        break;
    // The active rectangle is relative to the parent position, like the coordinates; UpdateBase
    // adds the parent position and subtracts the shift.
    case GUIPARAM_ACTIVERECT:
        m_ActiveRect = fp_Value.GetRect();
        break;
    case GUIPARAM_COORDS:
        // m_Coords is stored first. An active rectangle with a width or height that is zero,
        // negative or NaN fails the > 0 tests and takes the coordinates, while one with a positive
        // size is kept. So an ACTIVERECT given after COORDS always wins.
        CGUIAdvTile::SetParam(fp_iID, fp_Value);
        // Without an active rectangle of its own the whole button is active.
        if (!(m_ActiveRect.w > 0.0f) || !(m_ActiveRect.h > 0.0f))
            m_ActiveRect = m_Coords;
        break;
    // Changing either hold time restarts hold tracking from zero, with no repeat running.
    case GUIPARAM_HOLDTIME_START:
        m_fHoldStart = fp_Value.GetFloat();
        m_fHoldClock = 0.0f;
        m_bRepeating = false;
        break;
    case GUIPARAM_HOLDTIME_INTERVAL:
        m_fHoldInterval = fp_Value.GetFloat();
        m_fHoldClock = 0.0f;
        m_bRepeating = false;
        break;
    default:
        CGUIAdvTile::SetParam(fp_iID, fp_Value);
    }
}

void CGUIButton::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_TEXTURE:
    case GUIPARAM_TEXTURE_NORMAL:
        fp_Value.SetFloat(static_cast<float>(m_Tex.m_iNormal));
        break;
    case GUIPARAM_TEXTURE_DISABLED:
        fp_Value.SetFloat(static_cast<float>(m_Tex.m_iDisabled));
        break;
    case GUIPARAM_TEXTURE_SELECTED:
        fp_Value.SetFloat(static_cast<float>(m_Tex.m_iSelected));
        break;
    case GUIPARAM_TEXTURE_PRESSED:
        fp_Value.SetFloat(static_cast<float>(m_Tex.m_iPressed));
        break;
    case GUIPARAM_SOUND_PRESS:
        fp_Value.SetFloat(static_cast<float>(m_iSndPress));
        break;
    case GUIPARAM_SOUND_CLICK:
        fp_Value.SetFloat(static_cast<float>(m_iSndClick));
        break;
    case GUIPARAM_SOUND_GOTFOCUS:
        fp_Value.SetFloat(static_cast<float>(m_iSndGotFocus));
        break;
    case GUIPARAM_SOUND_LOSTFOCUS:
        fp_Value.SetFloat(static_cast<float>(m_iSndLostFocus));
        break;
    case GUIPARAM_SOUND_HOTKEY:
        fp_Value.SetFloat(static_cast<float>(m_iSndHotKey));
        break;
    case GUIPARAM_HOLDTIME_START:
        fp_Value.SetFloat(m_fHoldStart);
        break;
    case GUIPARAM_HOLDTIME_INTERVAL:
        fp_Value.SetFloat(m_fHoldInterval);
        break;
    case GUIPARAM_ACTIVERECT:
        fp_Value.SetRect(m_ActiveRect);
        break;
    case GUIPARAM_CHILDSCOLOR_NORMAL:
        fp_Value.SetRect(m_ChildsColorNormal);
        break;
    case GUIPARAM_CHILDSCOLOR_DISABLED:
        fp_Value.SetRect(m_ChildsColorDisabled);
        break;
    case GUIPARAM_CHILDSCOLOR_SELECTED:
        fp_Value.SetRect(m_ChildsColorSelected);
        break;
    case GUIPARAM_CHILDSCOLOR_PRESSED:
        fp_Value.SetRect(m_ChildsColorPressed);
        break;
    default:
        CGUIAdvTile::GetParam(fp_Value, fp_iID);
    }
}

// OnEnable and OnDisable run only on a real change of m_bEnabled; other commands go on to
// CGUIAdvTile.
void CGUIButton::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    switch (fp_iCommand)
    {
    case GUICMD_ENABLE:
        if (!m_bEnabled && m_OnEnable.IsSet())
            m_OnEnable.Invoke();
        m_bEnabled = true;
        break;
    case GUICMD_DISABLE:
        if (m_bEnabled && m_OnDisable.IsSet())
            m_OnDisable.Invoke();
        m_bEnabled = false;
        break;
    default:
        CGUIAdvTile::ExecuteCommand(fp_iCommand);
    }
}

void CGUIButton::UpdateBase(float fp_fParentX, float fp_fParentY, float fp_fParentR,
                            float fp_fParentG, float fp_fParentB, float fp_fParentA,
                            bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                            float fp_fShiftY)
{
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    m_EffActiveRect = {fp_fParentX + m_ActiveRect.x - fp_fShiftX,
                       fp_fParentY + m_ActiveRect.y - fp_fShiftY, m_ActiveRect.w, m_ActiveRect.h};
    // The state is reset every update. Only UpdateState, which runs only while enabled and
    // visible, sets it again, so a hidden or disabled button ends its update as normal.
    m_iState = GUIBTN_NORMAL;
    // m_bOverActive tests the active rectangle, not the whole button.
    m_bOverActive = GUIMouseInRect(m_EffActiveRect);
}

void CGUIButton::UpdateState()
{
    CVelora* tmp_pVLA = GetEngine();
    // A hold starts only with a click inside the active rectangle: pressing outside and dragging
    // in does not press the button.
    if (m_bOverActive && tmp_pVLA->MouseIsKeyClicked(1))
        m_bHolding = true;
    // Releasing button 1 anywhere ends the hold.
    if (!tmp_pVLA->MouseIsKeyPressed(1))
        m_bHolding = false;
    // Dragged off while held it stays selected; back on while held it is pressed again.
    if (m_bOverActive)
        m_iState = m_bHolding ? GUIBTN_PRESSED : GUIBTN_SELECTED;
    else
        m_iState = m_bHolding ? GUIBTN_SELECTED : GUIBTN_NORMAL;
}

void CGUIButton::UpdateTint(const GUIRECT* const fp_pColors[4])
{
    if (!m_bEffVisible)
        return;
    // The colours arrive ordered normal, disabled, selected, pressed, as Update builds them.
    const GUIRECT* tmp_pTint = fp_pColors[1]; // disabled
    if (m_bEffEnabled)
        tmp_pTint = m_iState == GUIBTN_PRESSED    ? fp_pColors[3]
                    : m_iState == GUIBTN_SELECTED ? fp_pColors[2]
                                                  : fp_pColors[0];
    // Skipped while hidden, so m_ChildsColor then keeps its last value.
    m_ChildsColor = Multiply(m_EffColor, *tmp_pTint);
    // The tip is set only while the pointer is over the active rectangle.
    if (m_iTip != -1 && m_bOverActive)
        GetGUI()->SetCurTip(m_iTip);
}

void CGUIButton::FireClickEvent()
{
    // Fires on entering the pressed state: on the click itself, and again when the pointer is
    // dragged back onto the active rectangle while held.
    if (m_iState == GUIBTN_PRESSED && m_iPrevState != GUIBTN_PRESSED)
    {
        PlayElementSound(m_iSndClick);
        if (m_OnClick.IsSet())
            m_OnClick.Invoke();
    }
}

void CGUIButton::FireEnterLeaveEvents()
{
    // Both selected and pressed count as over, so dragging off while held, which is selected, is
    // not a leave.
    if (m_iState != GUIBTN_NORMAL && m_iPrevState == GUIBTN_NORMAL)
    {
        PlayElementSound(m_iSndGotFocus);
        if (m_OnGotFocus.IsSet())
            m_OnGotFocus.Invoke();
    }
    if (m_iState == GUIBTN_NORMAL && m_iPrevState != GUIBTN_NORMAL)
    {
        PlayElementSound(m_iSndLostFocus);
        if (m_OnLostFocus.IsSet())
            m_OnLostFocus.Invoke();
    }
}

void CGUIButton::FireHotKeyEvent()
{
    // The sound plays even when no action is set, as for the other events.
    if (m_uiHotKey != 0 && GetEngine()->KeyboardIsKeyClicked(m_uiHotKey))
    {
        PlayElementSound(m_iSndHotKey);
        if (m_OnHotKey.IsSet())
            m_OnHotKey.Invoke();
    }
}

void CGUIButton::FireHoldEvent()
{
    // Without a hold action no hold timing runs.
    if (!m_OnHold.IsSet())
        return;
    // Any state but pressed, including being dragged off while held, resets the hold.
    if (m_iState != GUIBTN_PRESSED)
    {
        m_fHoldClock = 0.0f;
        m_bRepeating = false;
        return;
    }
    // First the hold start, then one action per interval while the button stays pressed.
    m_fHoldClock += GetGUIFrameTime();
    // Example: with a start of 0.5 and an interval of 0.1 at 60 updates a second, near 0.5 s the
    // clock resets and repeating begins without an action. After that the action fires about every
    // 0.1 s, the first one an interval after the start.
    if (!m_bRepeating)
    {
        if (m_fHoldClock >= m_fHoldStart)
        {
            m_fHoldClock = 0.0f;
            m_bRepeating = true;
        }
    }
    else if (m_fHoldClock >= m_fHoldInterval)
    {
        // The clock is reset to zero rather than reduced by the interval, so the excess of a long
        // update is dropped and at most one action fires per update.
        m_fHoldClock = 0.0f;
        m_OnHold.Invoke();
    }
}

void CGUIButton::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                        float fp_fParentG, float fp_fParentB, float fp_fParentA,
                        bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                        float fp_fShiftY)
{
    Checkpoint(kFileID);
    UpdateBase(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
               fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    // Input and events run only while enabled; while disabled, m_iPrevState keeps its last value.
    if (m_bEffEnabled)
    {
        // Enabled but hidden: children still update, and the tint step, which would do nothing
        // while hidden, is skipped.
        if (!m_bEffVisible)
        {
            UpdateChildren();
            return;
        }
        UpdateState();
        // Released over the active rectangle: the press event.
        const bool tmp_bReleased =
            m_iState == GUIBTN_SELECTED && m_iPrevState == GUIBTN_PRESSED && !m_bHolding;
        // A release counts only when the previous state was pressed and the current one is
        // selected with the hold over, so the pointer stayed on the active rectangle. Releasing
        // off it goes from selected to normal and fires no press.
        if (tmp_bReleased)
        {
            PlayElementSound(m_iSndPress);
            if (m_OnPress.IsSet())
                m_OnPress.Invoke();
        }
        // Every handler below compares against m_iPrevState from the last handled update, which is
        // written only after all of them.
        FireHoldEvent();
        FireClickEvent();
        FireEnterLeaveEvents();
        // A release and the hot key in the same update are one activation of the button: its
        // command runs once (data bind both to the same action).
        if (!tmp_bReleased)
            FireHotKeyEvent();
        m_iPrevState = m_iState;
    }
    const GUIRECT* const tmp_Colors[4] = {&m_ChildsColorNormal, &m_ChildsColorDisabled,
                                          &m_ChildsColorSelected, &m_ChildsColorPressed};
    // The tint runs even while disabled, and then picks the disabled colour.
    UpdateTint(tmp_Colors);
    UpdateChildren();
}

void CGUIButton::RenderWithTexture(int fp_iTexture)
{
    CVelora* tmp_pVLA = GetEngine();
    if (m_iTechnique != -1)
        tmp_pVLA->TechApply(m_iTechnique);
    // The state's texture iID goes through m_Tex.Apply; children are drawn after the button.
    m_Tex.Apply(fp_iTexture);
    tmp_pVLA->VQuadSetColor(m_EffColor.x, m_EffColor.y, m_EffColor.w, m_EffColor.h);
    DrawScheme(m_EffRect);
    RenderChildren();
}

void CGUIButton::Render()
{
    Checkpoint(kFileID);
    if (!m_bEffVisible)
        return;
    // The disabled texture is used when the button is effectively disabled; otherwise the state
    // picks it, and the state is normal whenever input was not handled.
    int tmp_iTexture = m_Tex.m_iDisabled;
    if (m_bEffEnabled)
        tmp_iTexture = m_iState == GUIBTN_PRESSED    ? m_Tex.m_iPressed
                       : m_iState == GUIBTN_SELECTED ? m_Tex.m_iSelected
                                                     : m_Tex.m_iNormal;
    RenderWithTexture(tmp_iTexture);
}
