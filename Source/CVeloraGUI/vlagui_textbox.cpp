// CGUITextBox: see vlagui_textbox.h.
#include "CVeloraGUI/vlagui_textbox.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr int kFileID = 326;
constexpr int kKeyEnter = 28;
constexpr int kKeyBackspace = 14;
} // namespace

CGUITextBox::CGUITextBox(const std::string& fp_strID) : CGUILabel(fp_strID) {}

void CGUITextBox::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    // The base call comes first so that m_Coords is already the new rectangle when it is copied
    // below.
    case GUIPARAM_COORDS:
        CGUILabel::SetParam(fp_iID, fp_Value);
        // Without an active rectangle of its own the whole box is active.
        if (!(m_ActiveRect.w > 0.0f) || !(m_ActiveRect.h > 0.0f))
        {
            m_ActiveRect = m_Coords;
            m_EffActiveRect.w = m_ActiveRect.w;
            m_EffActiveRect.h = m_ActiveRect.h;
        }
        break;
    case GUIPARAM_TEXT:
        m_strText = fp_Value.GetString();
        // A negative limit empties the text, and a longer text is cut. For example, a limit of 5
        // turns "abcdefg" into "abcde". Setting MAXCHARS later does not trim text that is already
        // stored.
        if (m_iMaxChars < 0)
            m_strText.clear();
        else if (m_strText.size() > static_cast<size_t>(m_iMaxChars))
            m_strText.resize(static_cast<size_t>(m_iMaxChars));
        // The shown text starts without the caret; the next blink toggle adds it.
        m_strShownText = m_strText;
        MeasureText();
        break;
    case GUIPARAM_ACTIVERECT:
        m_ActiveRect = fp_Value.GetRect();
        m_EffActiveRect.w = m_ActiveRect.w;
        m_EffActiveRect.h = m_ActiveRect.h;
        break;
    case GUIPARAM_BLINK_TIME:
        m_fBlinkTime = fp_Value.GetFloat();
        // A zero, negative or NaN blink time becomes 0.1, so the fmod in Update never divides by
        // zero.
        if (!(m_fBlinkTime > 0.0f))
            m_fBlinkTime = 0.1f;
        m_fBlinkClock = 0.0f;
        m_bCaretOn = false;
        break;
    case GUIPARAM_BLINK_CHAR:
        m_strCaret = fp_Value.GetString();
        break;
    case GUIPARAM_MAXCHARS:
        m_iMaxChars = GUIValueToInt(fp_Value);
        break;
    case GUIPARAM_LANGUAGE:
        m_iLanguage = GUIValueToInt(fp_Value);
        // Any value other than 1 or 2 falls back to 1.
        if (m_iLanguage < 1 || m_iLanguage > 2)
            m_iLanguage = 1;
        break;
    case GUIPARAM_SOUND_INPUT:
        m_iSoundInput = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_ON_ENABLE:
        m_OnEnable.Set(fp_Value);
        break;
    case GUIPARAM_ON_DISABLE:
        m_OnDisable.Set(fp_Value);
        break;
    case GUIPARAM_ON_INPUT:
        m_OnInput.Set(fp_Value);
        break;
    default:
        CGUILabel::SetParam(fp_iID, fp_Value);
    }
}

void CGUITextBox::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_ACTIVERECT:
        fp_Value.SetRect(m_ActiveRect);
        break;
    case GUIPARAM_BLINK_TIME:
        fp_Value.SetFloat(m_fBlinkTime);
        break;
    case GUIPARAM_BLINK_CHAR:
        fp_Value.SetString(m_strCaret);
        break;
    case GUIPARAM_MAXCHARS:
        fp_Value.SetFloat(static_cast<float>(m_iMaxChars));
        break;
    case GUIPARAM_LANGUAGE:
        fp_Value.SetFloat(static_cast<float>(m_iLanguage));
        break;
    case GUIPARAM_SOUND_INPUT:
        fp_Value.SetFloat(static_cast<float>(m_iSoundInput));
        break;
    default:
        CGUILabel::GetParam(fp_Value, fp_iID);
    }
}

void CGUITextBox::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    switch (fp_iCommand)
    {
    case GUICMD_ENABLE:
        // The action runs before the flags change, so it still sees the box's previous state.
        if (m_OnEnable.IsSet())
            m_OnEnable.Invoke();
        m_bEnabled = true;
        m_bEffEnabled = true;
        m_bCaretOn = false;
        // A full blink time on the clock shows the caret in the next update.
        m_fBlinkClock = m_fBlinkTime;
        break;
    case GUICMD_DISABLE:
        if (m_OnDisable.IsSet())
            m_OnDisable.Invoke();
        m_bEnabled = false;
        m_bEffEnabled = false;
        m_bCaretOn = false;
        m_fBlinkClock = 0.0f;
        // The shown text drops the caret at once.
        m_strShownText = m_strText;
        break;
    default:
        CGUILabel::ExecuteCommand(fp_iCommand);
    }
}

void CGUITextBox::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                         float fp_fParentG, float fp_fParentB, float fp_fParentA,
                         bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                         float fp_fShiftY)
{
    Checkpoint(kFileID);
    CVelora* tmp_pVLA = GetEngine();
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    // The font alpha is scaled by the parent's alpha, the same way the element's colour is.
    m_fEffFontAlpha = fp_fParentA * m_fFontAlpha;
    // The active rectangle follows the parent and the scroll shift, just as the coords do, so the
    // hit test matches where the box is drawn.
    m_EffActiveRect.x = fp_fParentX + m_ActiveRect.x - fp_fShiftX;
    m_EffActiveRect.y = fp_fParentY + m_ActiveRect.y - fp_fShiftY;
    const bool tmp_bOver = GUIMouseInRect(m_EffActiveRect);

    // Clicks and Enter are handled only under an enabled parent. Whether the parent is enabled or
    // not, a hidden box returns before any typing or tip handling.
    if (fp_bParentEnabled)
    {
        if (!m_bEffVisible)
            return;
        // Every left click outside ends editing (and reports it), even when not editing.
        if (tmp_pVLA->MouseIsKeyClicked(1))
            ExecuteCommand(tmp_bOver ? GUICMD_ENABLE : GUICMD_DISABLE);
        // This check runs after the click above, so Enter or this button ends editing even if this
        // same update has just started it.
        if (tmp_pVLA->MouseIsKeyClicked(2) || tmp_pVLA->KeyboardIsKeyClicked(kKeyEnter))
            ExecuteCommand(GUICMD_DISABLE);
    }
    if (!m_bEffVisible)
        return;

    if (m_bEffEnabled)
    {
        bool tmp_bChanged = false;
        uint8_t tmp_uChar = 0;
        if (m_iLanguage == 1)
            tmp_uChar = tmp_pVLA->KeyboardGetTypedChar();
        // Characters arrive only while the size is below the limit. A limit of 0 or less accepts
        // none, and with language 2 the character is always 0.
        if (tmp_uChar != 0 && static_cast<int>(m_strText.size()) < m_iMaxChars)
        {
            m_strText.push_back(static_cast<char>(tmp_uChar));
            tmp_bChanged = true;
        }
        if (tmp_pVLA->KeyboardIsKeyClicked(kKeyBackspace))
        {
            // Backspace counts as a change even on empty text, so the sound and the input action
            // still fire.
            if (!m_strText.empty())
                m_strText.pop_back();
            tmp_bChanged = true;
        }
        if (tmp_bChanged)
        {
            PlayGUISound(m_iSoundInput);
            if (m_OnInput.IsSet())
                m_OnInput.Invoke();
            MeasureText();
            // The caret is dropped from the shown text until the next blink toggle adds it again.
            m_strShownText = m_strText;
        }
        m_fBlinkClock += GetGUIFrameTime();
        // For example, a blink time of 0.4 with the clock at 0.35 and a frame of 0.1 gives 0.45,
        // which becomes 0.05 and flips the caret once.
        if (m_fBlinkClock >= m_fBlinkTime)
        {
            // The remainder, not repeated subtraction: a tiny blink time would loop for ages.
            // However many periods passed, the caret changes once per update.
            m_fBlinkClock = std::fmod(m_fBlinkClock, m_fBlinkTime);
            m_bCaretOn = !m_bCaretOn;
            m_strShownText = m_bCaretOn ? m_strText + m_strCaret : m_strText;
        }
    }
    // This is reached while not editing as well, so the tip shows whenever the mouse is over the
    // active rectangle.
    if (m_bEffVisible && m_iTip != -1 && tmp_bOver)
        GetGUI()->SetCurTip(m_iTip);
}
