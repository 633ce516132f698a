// CGUIWindow: see vlagui_window.h.
#include "CVeloraGUI/vlagui_window.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"

#include <algorithm>

namespace
{
constexpr int kFileID = 320;
} // namespace

// Evaluates (1-k)²h + 2k(1-k)m + k²s, which gives h at k = 0 and s at k = 1. The middle value
// pulls the curve but is not generally reached. For example, h = 0, m = 1, s = 0 at k = 0.5 gives
// 0.5, and alphas 0, 0.5, 1 at k = 0.5 give 0.5.
float CGUIWindow::Curve(float fp_fHidden, float fp_fMiddle, float fp_fShown, float fp_fK)
{
    const float tmp_fL = 1.0f - fp_fK;
    return tmp_fL * tmp_fL * fp_fHidden + 2.0f * fp_fK * tmp_fL * fp_fMiddle +
           fp_fK * fp_fK * fp_fShown;
}

CGUIWindow::CGUIWindow(const std::string& fp_strID) : CGUIElement(fp_strID) {}

void CGUIWindow::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_COLOR_HIDDEN:
        m_ColorHidden = fp_Value.GetRect();
        break;
    case GUIPARAM_COLOR_MIDDLE:
        m_ColorMiddle = fp_Value.GetRect();
        break;
    case GUIPARAM_COLOR_SHOWN:
        m_ColorShown = fp_Value.GetRect();
        break;
    case GUIPARAM_LOCATION_HIDDEN:
        m_LocHidden = fp_Value.GetPoint();
        break;
    case GUIPARAM_LOCATION_MIDDLE:
        m_LocMiddle = fp_Value.GetPoint();
        break;
    case GUIPARAM_LOCATION_SHOWN:
        m_LocShown = fp_Value.GetPoint();
        break;
    case GUIPARAM_TIME_SHOWHIDE:
        m_fTime = fp_Value.GetFloat();
        // A zero, negative or NaN time becomes 0.001, so Update's division by the time never
        // divides by zero.
        if (!(m_fTime > 0.0f))
            m_fTime = 0.001f;
        break;
    case GUIPARAM_ON_HIDE:
        m_OnHide.Set(fp_Value);
        break;
    case GUIPARAM_ON_SHOW:
        m_OnShow.Set(fp_Value);
        break;
    case GUIPARAM_ON_ENABLE:
        m_OnEnable.Set(fp_Value);
        break;
    case GUIPARAM_ON_DISABLE:
        m_OnDisable.Set(fp_Value);
        break;
    case GUIPARAM_SOUND_HIDE:
        m_iSoundHide = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_SOUND_SHOW:
        m_iSoundShow = GUIValueToSound(fp_Value);
        break;
    default:
        CGUIElement::SetParam(fp_iID, fp_Value);
    }
}

void CGUIWindow::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_COLOR_HIDDEN:
        fp_Value.SetRect(m_ColorHidden);
        break;
    case GUIPARAM_COLOR_MIDDLE:
        fp_Value.SetRect(m_ColorMiddle);
        break;
    case GUIPARAM_COLOR_SHOWN:
        fp_Value.SetRect(m_ColorShown);
        break;
    case GUIPARAM_LOCATION_HIDDEN:
        fp_Value.SetPoint(m_LocHidden);
        break;
    case GUIPARAM_LOCATION_MIDDLE:
        fp_Value.SetPoint(m_LocMiddle);
        break;
    case GUIPARAM_LOCATION_SHOWN:
        fp_Value.SetPoint(m_LocShown);
        break;
    case GUIPARAM_TIME_SHOWHIDE:
        fp_Value.SetFloat(m_fTime);
        break;
    case GUIPARAM_SOUND_HIDE:
        // Sounds read back as floats, because a value has no integer type.
        fp_Value.SetFloat(static_cast<float>(m_iSoundHide));
        break;
    case GUIPARAM_SOUND_SHOW:
        fp_Value.SetFloat(static_cast<float>(m_iSoundShow));
        break;
    default:
        CGUIElement::GetParam(fp_Value, fp_iID);
    }
}

void CGUIWindow::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    switch (fp_iCommand)
    {
    // Sound and action run only when the window is leaving the hidden side. Showing a window that
    // is already shown sets the showing state again with the clock at T, so the next Update makes
    // it shown at once.
    case GUICMD_SHOW:
        if (m_iState == GUIWND_HIDDEN || m_iState == GUIWND_HIDING)
        {
            PlayGUISound(m_iSoundShow);
            if (m_OnShow.IsSet())
                m_OnShow.Invoke();
        }
        // The clock is not reset, so a reversed transition runs back from where it stands. For
        // example, with T = 1, a hide at clock 0.4 followed by a show takes 0.6 s to reach shown.
        m_iState = GUIWND_SHOWING;
        break;
    case GUICMD_HIDE:
        if (m_iState == GUIWND_SHOWING || m_iState == GUIWND_SHOWN)
        {
            PlayGUISound(m_iSoundHide);
            if (m_OnHide.IsSet())
                m_OnHide.Invoke();
        }
        m_iState = GUIWND_HIDING;
        break;
    // The action runs before the flag changes, so it sees the old state; it runs on every command,
    // even when the window is already enabled.
    case GUICMD_ENABLE:
        if (m_OnEnable.IsSet())
            m_OnEnable.Invoke();
        m_bEnabled = true;
        break;
    case GUICMD_DISABLE:
        if (m_OnDisable.IsSet())
            m_OnDisable.Invoke();
        m_bEnabled = false;
        break;
    default:
        CGUIElement::ExecuteCommand(fp_iCommand);
    }
}

void CGUIWindow::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                        float fp_fParentG, float fp_fParentB, float fp_fParentA,
                        bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                        float fp_fShiftY)
{
    Checkpoint(kFileID);
    const float tmp_fDT = GetGUIFrameTime();
    // The time may have been shortened during a transition: a clock past it would carry the
    // curve beyond its end points.
    m_fClock = std::min(m_fClock, m_fTime);
    // At most one of these two blocks acts, because each changes the state only to hidden or
    // shown.
    if (m_iState == GUIWND_HIDING)
    {
        m_fClock -= tmp_fDT;
        // The negated test also ends the transition on a NaN clock.
        if (!(m_fClock > 0.0f))
        {
            m_fClock = 0.0f;
            m_iState = GUIWND_HIDDEN;
        }
    }
    if (m_iState == GUIWND_SHOWING)
    {
        m_fClock += tmp_fDT;
        if (m_fClock >= m_fTime)
        {
            m_iState = GUIWND_SHOWN;
            m_fClock = m_fTime;
        }
    }
    // Both flags start false each frame: a hidden window is neither visible nor enabled, and a
    // moving one is only visible.
    m_bEffVisible = false;
    m_bEffEnabled = false;
    if (m_iState == GUIWND_SHOWING || m_iState == GUIWND_HIDING)
    {
        // k stays within 0..1 because the clock was clamped to the time above.
        const float k = m_fClock / m_fTime;
        // The colour fields x, y, w, h are red, green, blue and alpha. Each is scaled by the
        // parent's, so a parent at half alpha halves this window's.
        m_EffColor = {fp_fParentR * Curve(m_ColorHidden.x, m_ColorMiddle.x, m_ColorShown.x, k),
                      fp_fParentG * Curve(m_ColorHidden.y, m_ColorMiddle.y, m_ColorShown.y, k),
                      fp_fParentB * Curve(m_ColorHidden.w, m_ColorMiddle.w, m_ColorShown.w, k),
                      fp_fParentA * Curve(m_ColorHidden.h, m_ColorMiddle.h, m_ColorShown.h, k)};
        // Locations are offsets from the parent's origin, moved back by the shift.
        m_EffRect.x =
            fp_fParentX + Curve(m_LocHidden.x, m_LocMiddle.x, m_LocShown.x, k) - fp_fShiftX;
        m_EffRect.y =
            fp_fParentY + Curve(m_LocHidden.y, m_LocMiddle.y, m_LocShown.y, k) - fp_fShiftY;
        // Children are drawn during a transition but cannot be used.
        m_bEffVisible = fp_bParentVisible;
    }
    else if (m_iState == GUIWND_SHOWN)
    {
        m_EffColor = {fp_fParentR * m_ColorShown.x, fp_fParentG * m_ColorShown.y,
                      fp_fParentB * m_ColorShown.w, fp_fParentA * m_ColorShown.h};
        m_EffRect.x = fp_fParentX + m_LocShown.x - fp_fShiftX;
        m_EffRect.y = fp_fParentY + m_LocShown.y - fp_fShiftY;
        // Only a fully shown window can be enabled; input is blocked while it moves.
        m_bEffEnabled = m_bEnabled && fp_bParentEnabled;
        m_bEffVisible = fp_bParentVisible;
    }
    // While hidden, neither the tip check nor the children's update runs, so the children keep
    // their last effective values.
    if (m_iState != GUIWND_HIDDEN)
    {
        CheckTip();
        UpdateChildren();
    }
}

void CGUIWindow::Render()
{
    Checkpoint(kFileID);
    // A window draws nothing itself; only its children are rendered.
    if (m_bEffVisible && m_iState != GUIWND_HIDDEN)
        RenderChildren();
}
