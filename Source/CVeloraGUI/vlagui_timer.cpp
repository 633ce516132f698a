// CGUITimer: see vlagui_timer.h.
#include "CVeloraGUI/vlagui_timer.h"

#include "CVelora/cvelora_ehs.h"
#include "CVelora/cvelora_utils_num.h"
#include "CVeloraGUI/vlagui_main.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kFileID = 344;
}

CGUITimer::CGUITimer(const std::string& fp_strID) : CGUIElement(fp_strID) {}

// Draws the next random interval as the minimum plus a whole number of 0.1-second steps, with
// steps = (max - min) * 10 and k = rand() % steps. For example, min 1.0 and max 1.5 give 5 steps,
// so k is 0..4 and the interval is 1.0 to 1.4 s; the maximum itself is never drawn. A range under
// 0.1 s gives 0 steps, and the interval is then the minimum.
void CGUITimer::Rearm()
{
    // The clock restarts here, so the new interval counts from this call and not from the last
    // firing.
    m_fRandomClock = 0.0f;
    const int tmp_iSteps = ClampToInt((m_fRandomMax - m_fRandomMin) * 10.0f);
    // The generator the game seeds at start-up, so a seeded run repeats its intervals.
    const int tmp_iK = tmp_iSteps > 0 ? std::rand() % tmp_iSteps : 0;
    m_fNextRandomTime = static_cast<float>(tmp_iK) * 0.1f + m_fRandomMin;
}

void CGUITimer::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_FACTORACTION_TIME:
        m_fPeriod = fp_Value.GetFloat();
        break;
    case GUIPARAM_FACTORACTION_LOOPED:
        m_bLooped = fp_Value.GetBool();
        break;
    case GUIPARAM_RANDOMACTION_MINTIME:
        m_fRandomMin = fp_Value.GetFloat();
        // The negated test also catches NaN, which fails every comparison.
        if (!(m_fRandomMin >= 0.0f))
            m_fRandomMin = 0.0f;
        // Keeps the maximum above the minimum. For example, min set to 3 with max 2 gives max 4.
        if (m_fRandomMin >= m_fRandomMax)
            m_fRandomMax = m_fRandomMin + 1.0f;
        // Re-drawing here drops the pending interval, so a new range applies at once.
        Rearm();
        break;
    case GUIPARAM_RANDOMACTION_MAXTIME:
        m_fRandomMax = fp_Value.GetFloat();
        // For example, min 2 with max set to 1.5 (or NaN) gives max 3.
        if (!(m_fRandomMax > m_fRandomMin))
            m_fRandomMax = m_fRandomMin + 1.0f;
        Rearm();
        break;
    case GUIPARAM_ON_PERMANENTACTION:
        m_OnPermanent.Set(fp_Value);
        break;
    case GUIPARAM_ON_FACTORACTION:
        m_OnFactor.Set(fp_Value);
        break;
    case GUIPARAM_ON_RANDOMACTION:
        m_OnRandom.Set(fp_Value);
        break;
    default:
        CGUIElement::SetParam(fp_iID, fp_Value);
    }
}

void CGUITimer::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_FACTORACTION_TIME:
        fp_Value.SetFloat(m_fPeriod);
        break;
    case GUIPARAM_FACTORACTION_LOOPED:
        fp_Value.SetBool(m_bLooped);
        break;
    case GUIPARAM_RANDOMACTION_MINTIME:
        fp_Value.SetFloat(m_fRandomMin);
        break;
    case GUIPARAM_RANDOMACTION_MAXTIME:
        fp_Value.SetFloat(m_fRandomMax);
        break;
    default:
        CGUIElement::GetParam(fp_Value, fp_iID);
    }
}

void CGUITimer::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    // Restart zeroes only the two clocks; the actions and the parameters stay as they are.
    if (fp_iCommand == GUICMD_RESTART)
    {
        m_fPeriodClock = 0.0f;
        Rearm();
        return;
    }
    CGUIElement::ExecuteCommand(fp_iCommand);
}

// Only the parent's enabled flag is used; the timer has no position, colour or visibility of its
// own.
void CGUITimer::Update(float, float, float, float, float, float, float, float, bool,
                       bool fp_bParentEnabled, float, float)
{
    Checkpoint(kFileID);
    m_bEffEnabled = m_bEnabled && fp_bParentEnabled;
    // Returning before the clocks advance is what freezes them while disabled.
    if (!m_bEffEnabled)
        return;
    if (m_OnPermanent.IsSet())
        m_OnPermanent.Invoke();

    const float tmp_fDT = GetGUIFrameTime();
    bool tmp_bFactor = true;
    m_fPeriodClock += tmp_fDT;
    // A looped period drops its overshoot and reports 0 on the wrapping frame. For example, period
    // 1 with the clock at 0.98 plus 0.05 gives 1.03, so the clock becomes 0 and the factor is 0.
    if (m_fPeriodClock >= m_fPeriod)
    {
        if (m_bLooped)
            m_fPeriodClock = 0.0f;
        else
        {
            // A finished one-shot period passes no factor (1 itself is never passed).
            m_fPeriodClock = m_fPeriod;
            tmp_bFactor = false;
        }
    }
    // InvokeWithArgs does nothing when the action is unset, so no IsSet test is needed here.
    if (tmp_bFactor)
    {
        // A period that is not positive has no progress to report: its factor is 0.
        const float tmp_fFactor = m_fPeriod > 0.0f ? m_fPeriodClock / m_fPeriod : 0.0f;
        m_OnFactor.InvokeWithArgs({CGUIValue(tmp_fFactor)});
    }

    m_fRandomClock += tmp_fDT;
    // It fires at most once per frame, however many intervals the frame time spans, because Rearm
    // discards the overshoot.
    if (m_fRandomClock >= m_fNextRandomTime)
    {
        if (m_OnRandom.IsSet())
            m_OnRandom.Invoke();
        Rearm();
    }
}
