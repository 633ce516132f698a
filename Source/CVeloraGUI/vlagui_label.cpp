// CGUILabel: see vlagui_label.h.
#include "CVeloraGUI/vlagui_label.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"

#include <cmath>
#include <optional>

namespace
{
constexpr int kFileID = 324;
}

CGUILabel::CGUILabel(const std::string& fp_strID) : CGUIElement(fp_strID) {}

// Called by every setter that changes the font, scale, shift, text or alignment, so GetTextX
// always works from a width matching the current settings.
void CGUILabel::MeasureText()
{
    // Left-aligned text never needs its width.
    if (m_iFont == -1 || m_iAlignment == GUIALIGN_LEFT)
        m_fTextWidth = 0.0f;
    else
        m_fTextWidth =
            GetEngine()->FontGetStringWidth(m_strText.c_str(), m_iFont, m_fFontScale, m_fShiftX);
}

void CGUILabel::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_FONT:
        // Re-measures, because the width depends on the font.
        m_iFont = GUIValueToFont(fp_Value);
        MeasureText();
        break;
    case GUIPARAM_FONT_COLOR:
        // The colour number is truncated toward zero; Render treats values outside 0..9 as "use
        // the element's colour".
        m_iFontColor = GUIValueToInt(fp_Value);
        break;
    case GUIPARAM_FONT_ALPHA:
        m_fFontAlpha = fp_Value.GetFloat();
        break;
    case GUIPARAM_FONT_SETDEFAULTTECHNIQUE:
        m_bDefaultTechnique = fp_Value.GetBool();
        break;
    case GUIPARAM_FONT_SCALE:
        m_fFontScale = fp_Value.GetFloat();
        MeasureText();
        break;
    case GUIPARAM_FONT_SHIFTX:
        m_fShiftX = fp_Value.GetFloat();
        MeasureText();
        break;
    case GUIPARAM_FONT_SHIFTY:
        m_fShiftY = fp_Value.GetFloat();
        MeasureText();
        break;
    case GUIPARAM_TEXT:
        // The shown text is reset to the new text, replacing whatever was displayed before.
        m_strText = fp_Value.GetString();
        m_strShownText = m_strText;
        MeasureText();
        break;
    case GUIPARAM_ALIGNMENT:
        m_iAlignment = GUIValueToInt(fp_Value);
        // Any out-of-range alignment, such as 0 or 4, falls back to left (1).
        if (m_iAlignment < GUIALIGN_LEFT || m_iAlignment > GUIALIGN_RIGHT)
            m_iAlignment = GUIALIGN_LEFT;
        MeasureText();
        break;
    case GUIPARAM_LIMITVIEWPORT:
        m_bLimitViewport = fp_Value.GetBool();
        break;
    default:
        CGUIElement::SetParam(fp_iID, fp_Value);
    }
}

void CGUILabel::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_FONT:
        fp_Value.SetFloat(static_cast<float>(m_iFont));
        break;
    case GUIPARAM_FONT_COLOR:
        fp_Value.SetFloat(static_cast<float>(m_iFontColor));
        break;
    case GUIPARAM_FONT_ALPHA:
        fp_Value.SetFloat(m_fFontAlpha);
        break;
    case GUIPARAM_FONT_SETDEFAULTTECHNIQUE:
        fp_Value.SetBool(m_bDefaultTechnique);
        break;
    case GUIPARAM_FONT_SCALE:
        fp_Value.SetFloat(m_fFontScale);
        break;
    case GUIPARAM_FONT_SHIFTX:
        fp_Value.SetFloat(m_fShiftX);
        break;
    case GUIPARAM_FONT_SHIFTY:
        fp_Value.SetFloat(m_fShiftY);
        break;
    case GUIPARAM_TEXT:
        fp_Value.SetString(m_strText);
        break;
    case GUIPARAM_ALIGNMENT:
        fp_Value.SetFloat(static_cast<float>(m_iAlignment));
        break;
    case GUIPARAM_LIMITVIEWPORT:
        fp_Value.SetBool(m_bLimitViewport);
        break;
    default:
        CGUIElement::GetParam(fp_Value, fp_iID);
    }
}

// The label has no commands of its own; every command goes to the base.
void CGUILabel::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    CGUIElement::ExecuteCommand(fp_iCommand);
}

// Unlike StandardUpdate, this calls no UpdateChildren, so the label's children are never updated.
void CGUILabel::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                       float fp_fParentG, float fp_fParentB, float fp_fParentA,
                       bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                       float fp_fShiftY)
{
    Checkpoint(kFileID);
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    CheckTip();
    // The font alpha scales with the parent's alpha, not the element's effective colour. For
    // example, a parent alpha of 0.5 and a font alpha of 0.8 give 0.4.
    m_fEffFontAlpha = fp_fParentA * m_fFontAlpha;
}

// With x = 100, w = 200 and a text width of 51: centred gives 100 + floor(100 - 25.5) = 174, right
// gives 100 + floor(149) = 249. The floor keeps the start on a whole-pixel offset.
float CGUILabel::GetTextX() const
{
    switch (m_iAlignment)
    {
    case GUIALIGN_CENTER:
        return m_EffRect.x + std::floor(m_EffRect.w * 0.5f - m_fTextWidth * 0.5f);
    case GUIALIGN_RIGHT:
        return m_EffRect.x + std::floor(m_EffRect.w - m_fTextWidth);
    default:
        return m_EffRect.x;
    }
}

void CGUILabel::Render()
{
    Checkpoint(kFileID);
    if (!m_bEffVisible)
        return;
    CVelora* tmp_pVLA = GetEngine();
    // The element's technique is used only when it is set and the font's default technique was not
    // requested.
    if (m_iTechnique != -1 && !m_bDefaultTechnique)
        tmp_pVLA->TechApply(m_iTechnique);
    // Font colours 0..9 use the font's own colour; any other number draws in the effective colour.
    // This quad colour is set even when no font follows.
    if (m_iFontColor < 0 || m_iFontColor > 9)
        tmp_pVLA->VQuadSetColor(m_EffColor.x, m_EffColor.y, m_EffColor.w, m_EffColor.h);
    // Without a font nothing is drawn, though the technique and colour above are already applied.
    if (m_iFont == -1)
        return;
    const float tmp_fX = GetTextX();
    tmp_pVLA->FontSet(m_iFont);
    // The clip lasts until the end of Render, so the viewport is restored only after the text has
    // been drawn.
    std::optional<CGUIClip> tmp_Clip;
    if (m_bLimitViewport)
        tmp_Clip.emplace(m_EffRect);
    // The drawn text is m_strShownText, not m_strText, and its top is the rectangle's y.
    tmp_pVLA->FontDrawTextEx(m_strShownText.c_str(), tmp_fX, m_EffRect.y, 0, m_iFontColor,
                             m_fEffFontAlpha, m_bDefaultTechnique, m_fFontScale, m_fShiftX,
                             m_fShiftY);
}
