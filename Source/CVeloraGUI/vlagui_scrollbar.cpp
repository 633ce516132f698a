// CGUIScrollBar: see vlagui_scrollbar.h.
#include "CVeloraGUI/vlagui_scrollbar.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_utils_num.h"
#include "CVeloraGUI/vlagui_main.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kFileID = 332;
constexpr int kKeyPageUp = 201;
constexpr int kKeyPageDown = 209;
// The wheel triples the step through m_bFast, which WheelAndPageKeys sets only around its one
// ExecuteCommand call.
constexpr int kWheelFactor = 3; // a wheel notch moves three steps' worth
} // namespace

// Only forwards the ID to CGUITile; no scroll state is set here.
CGUIScrollBar::CGUIScrollBar(const std::string& fp_strID) : CGUITile(fp_strID) {}

// Every setter that changes the coords, range, value, page or slider size ends with Layout, so the
// slider rectangle matches the new state. Any ID not handled here goes to CGUITile::SetParam.
void CGUIScrollBar::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_COORDS:
        m_Coords = fp_Value.GetRect();
        // The slider rectangle is built from m_EffRect, so m_EffRect takes the new coords before
        // Layout runs.
        m_EffRect = m_Coords;
        // An empty active rectangle follows coords. The negated test also counts NaN sizes as
        // empty.
        if (!(m_ActiveRect.w > 0.0f) || !(m_ActiveRect.h > 0.0f))
            m_ActiveRect = m_Coords;
        Layout();
        break;
    case GUIPARAM_TEXTURE:
    case GUIPARAM_TEXTURE_NORMAL:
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
    case GUIPARAM_ON_GOTFOCUS:
        m_OnGotFocus.Set(fp_Value);
        break;
    case GUIPARAM_ON_LOSTFOCUS:
        m_OnLostFocus.Set(fp_Value);
        break;
    case GUIPARAM_ON_SCROLL:
        m_OnScroll.Set(fp_Value);
        break;
    case GUIPARAM_ACTIVERECT:
        m_ActiveRect = fp_Value.GetRect();
        break;
    case GUIPARAM_MINVALUE:
        // Raising the minimum pulls the maximum and the value up with it. For example, with min 0,
        // max 10 and value 5, setting min to 20 gives max 20 and value 20. Unlike curvalue, this
        // does not run on_scroll.
        m_iMinValue = GUIValueToInt(fp_Value);
        if (m_iMaxValue < m_iMinValue)
            m_iMaxValue = m_iMinValue;
        if (m_iValue < m_iMinValue)
            m_iValue = m_iMinValue;
        Layout();
        break;
    case GUIPARAM_MAXVALUE:
        // The maximum never drops below the minimum. With min 20, setting max to 5 stores 20, and
        // the value is lowered to match.
        m_iMaxValue = std::max(GUIValueToInt(fp_Value), m_iMinValue);
        if (m_iMaxValue < m_iValue)
            m_iValue = m_iMaxValue;
        Layout();
        break;
    case GUIPARAM_CURVALUE:
        // on_scroll runs before Layout, so the handler sees the new value while the slider is
        // still at its old place.
        m_iValue = std::clamp(GUIValueToInt(fp_Value), m_iMinValue, m_iMaxValue);
        InvokeOnScroll();
        Layout();
        break;
    case GUIPARAM_PAGESIZE:
        // With a page of at least 1, range + page is at least 1 whenever max ≥ min, which keeps
        // the slider-length division in LayoutAlong defined.
        m_iPageSize = std::max(GUIValueToInt(fp_Value), 1);
        Layout();
        break;
    case GUIPARAM_SCROLLSPEED:
        m_iScrollSpeed = GUIValueToInt(fp_Value);
        break;
    case GUIPARAM_SLIDER:
        m_bFixedSlider = fp_Value.GetBool();
        Layout();
        break;
    case GUIPARAM_SLIDERSIZE:
        m_iSliderSize = GUIValueToInt(fp_Value);
        Layout();
        break;
    default:
        CGUITile::SetParam(fp_iID, fp_Value);
    }
}

void CGUIScrollBar::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    auto tmp_Int = [&fp_Value](int fp_iValue) { fp_Value.SetFloat(static_cast<float>(fp_iValue)); };
    switch (fp_iID)
    {
    case GUIPARAM_TEXTURE:
    case GUIPARAM_TEXTURE_NORMAL:
        tmp_Int(m_Tex.m_iNormal);
        break;
    case GUIPARAM_TEXTURE_DISABLED:
        tmp_Int(m_Tex.m_iDisabled);
        break;
    case GUIPARAM_TEXTURE_SELECTED:
        tmp_Int(m_Tex.m_iSelected);
        break;
    case GUIPARAM_TEXTURE_PRESSED:
        tmp_Int(m_Tex.m_iPressed);
        break;
    case GUIPARAM_MINVALUE:
        tmp_Int(m_iMinValue);
        break;
    case GUIPARAM_MAXVALUE:
        tmp_Int(m_iMaxValue);
        break;
    case GUIPARAM_CURVALUE:
        tmp_Int(m_iValue);
        break;
    case GUIPARAM_PAGESIZE:
        tmp_Int(m_iPageSize);
        break;
    case GUIPARAM_SCROLLSPEED:
        tmp_Int(m_iScrollSpeed);
        break;
    case GUIPARAM_SLIDERSIZE:
        tmp_Int(m_iSliderSize);
        break;
    case GUIPARAM_SLIDER:
        fp_Value.SetBool(m_bFixedSlider);
        break;
    case GUIPARAM_ACTIVERECT:
        fp_Value.SetRect(m_ActiveRect);
        break;
    default:
        CGUITile::GetParam(fp_Value, fp_iID);
    }
}

void CGUIScrollBar::InvokeOnScroll()
{
    if (m_OnScroll.IsSet())
        m_OnScroll.Invoke();
}

void CGUIScrollBar::Step(int fp_iStep)
{
    // In 64 bits: a large page or step must not wrap around past the other end of the range.
    const int64_t tmp_iValue = static_cast<int64_t>(m_iValue) + fp_iStep;
    // For example, value 2,000,000,000 plus a step of 500,000,000 is 2,500,000,000 in 64 bits, and
    // that is clamped to the maximum. on_scroll runs even when the value is already at an end and
    // does not change.
    m_iValue = static_cast<int>(std::clamp<int64_t>(tmp_iValue, m_iMinValue, m_iMaxValue));
    Layout();
    InvokeOnScroll();
}

void CGUIScrollBar::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    switch (fp_iCommand)
    {
    case GUICMD_SCROLL_INC:
    case GUICMD_SCROLL_DEC:
    {
        // Both step commands are ignored while the bar is disabled or hidden. That includes a bar
        // that UpdateAlong disabled because its range is empty.
        if (!m_bEffEnabled || !m_bEffVisible)
            return;
        // In 64 bits: a large speed times the wheel factor must not overflow.
        int64_t tmp_iStep = ClampToInt(static_cast<float>(m_iScrollSpeed) * GetGUIFrameTime());
        if (m_bFast)
            tmp_iStep *= kWheelFactor;
        // A step of at least 1 makes even scrollspeed 0 move one unit. The upper bound keeps the
        // cast to int and the negation representable.
        tmp_iStep = std::clamp<int64_t>(tmp_iStep, 1, std::numeric_limits<int>::max());
        Step(static_cast<int>(fp_iCommand == GUICMD_SCROLL_INC ? tmp_iStep : -tmp_iStep));
        break;
    }
    case GUICMD_SCROLL_PAGEINC:
    case GUICMD_SCROLL_PAGEDEC:
        if (!m_bEffEnabled || !m_bEffVisible)
            return;
        // Page steps ignore m_bFast, so a wheel notch never triples a page.
        Step(fp_iCommand == GUICMD_SCROLL_PAGEINC ? m_iPageSize : -m_iPageSize);
        break;
    default:
        CGUITile::ExecuteCommand(fp_iCommand);
    }
}

void CGUIScrollBar::LayoutAlong(bool fp_bVertical)
{
    // Slider length is the page's share of the track, rounded down. For example, with min 0, max
    // 90, page 10 and track 200, the factor is 1 − 90/100 = 0.1, giving a length of 20. Then, with
    // value 45, the position is 45/90 = 0.5, so the offset is 0.5 × (200 − 20) = 90. A range of 0
    // puts the slider at offset 0.
    const float tmp_fTrack = TrackLength(fp_bVertical);
    const float tmp_fThickness = Thickness(fp_bVertical);
    const double tmp_dRange = static_cast<double>(m_iMaxValue) - m_iMinValue;
    if (m_bFixedSlider)
        m_fSliderLength = static_cast<float>(m_iSliderSize);
    else if (tmp_dRange + m_iPageSize < 1.0)
        m_fSliderLength = tmp_fThickness;
    else
        // The page's share of the track.
        m_fSliderLength = static_cast<float>(
            std::floor((1.0 - tmp_dRange / (tmp_dRange + m_iPageSize)) * tmp_fTrack));
    // Lower bound first: a track shorter than the bar is thick still bounds the slider.
    m_fSliderLength = std::max(m_fSliderLength, tmp_fThickness);
    m_fSliderLength = std::min(m_fSliderLength, tmp_fTrack);
    const double tmp_dPosition =
        tmp_dRange > 0.0 ? (static_cast<double>(m_iValue) - m_iMinValue) / tmp_dRange : 0.0;
    m_fSliderOffset = static_cast<float>(tmp_dPosition * (tmp_fTrack - m_fSliderLength));
    if (fp_bVertical)
        m_SliderRect = {m_EffRect.x, m_EffRect.y + m_fSliderOffset, m_Coords.w, m_fSliderLength};
    else
        m_SliderRect = {m_EffRect.x + m_fSliderOffset, m_EffRect.y, m_fSliderLength, m_Coords.h};
}

void CGUIScrollBar::ValueFromOffsetAlong(bool fp_bVertical)
{
    // This is the inverse of LayoutAlong. trunc(x + 0.5) rounds the value half up. In the example
    // above, offset 90 of 180 free pixels with range 90 gives back 45. A slider that fills the
    // track leaves no free space, so the value becomes the minimum.
    const float tmp_fFree = TrackLength(fp_bVertical) - m_fSliderLength;
    if (tmp_fFree > 0.0f)
    {
        const double tmp_dRange = static_cast<double>(m_iMaxValue) - m_iMinValue;
        const double tmp_dValue =
            m_iMinValue + std::trunc(m_fSliderOffset / tmp_fFree * tmp_dRange + 0.5);
        m_iValue = std::clamp(ClampToInt(tmp_dValue), m_iMinValue, m_iMaxValue);
    }
    else
        m_iValue = m_iMinValue;
}

void CGUIScrollBar::OffsetChangedAlong(bool fp_bVertical)
{
    const float tmp_fFree = TrackLength(fp_bVertical) - m_fSliderLength;
    // Clamps the offset into the free length, or to 0 when the slider is longer than the track.
    // The value is then derived from the offset, and on_scroll runs.
    m_fSliderOffset = std::clamp(m_fSliderOffset, 0.0f, std::max(tmp_fFree, 0.0f));
    ValueFromOffset();
    InvokeOnScroll();
}

void CGUIScrollBar::WheelAndPageKeys()
{
    CVelora* tmp_pVLA = GetEngine();
    const int tmp_iWheel = tmp_pVLA->MouseGetWheelDelta();
    int tmp_iCommand = 0;
    // Only one command is chosen per update, in this priority: Page Down, wheel down (a negative
    // delta increments), Page Up, wheel up.
    if (tmp_pVLA->KeyboardIsKeyClicked(kKeyPageDown))
        tmp_iCommand = GUICMD_SCROLL_PAGEINC;
    else if (tmp_iWheel < 0)
        tmp_iCommand = GUICMD_SCROLL_INC;
    else if (tmp_pVLA->KeyboardIsKeyClicked(kKeyPageUp))
        tmp_iCommand = GUICMD_SCROLL_PAGEDEC;
    else if (tmp_iWheel > 0)
        tmp_iCommand = GUICMD_SCROLL_DEC;
    if (tmp_iCommand == 0)
        return;
    // m_bFast is set only around this call, so commands from elsewhere are never tripled.
    m_bFast = tmp_iWheel != 0;
    ExecuteCommand(tmp_iCommand);
    m_bFast = false;
}

void CGUIScrollBar::UpdateAlong(bool fp_bVertical, float fp_fParentX, float fp_fParentY,
                                float fp_fParentR, float fp_fParentG, float fp_fParentB,
                                float fp_fParentA, bool fp_bParentVisible, bool fp_bParentEnabled,
                                float fp_fShiftX, float fp_fShiftY)
{
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    // The active rectangle is placed like coords: relative to the parent and shifted back by the
    // parent's scroll offset.
    m_EffActiveRect = {fp_fParentX + m_ActiveRect.x - fp_fShiftX,
                       fp_fParentY + m_ActiveRect.y - fp_fShiftY, m_ActiveRect.w, m_ActiveRect.h};
    // Only the slider's position follows the parent each update; its length keeps the value from
    // the last Layout.
    if (fp_bVertical)
    {
        m_SliderRect.x = m_EffRect.x;
        m_SliderRect.y = m_EffRect.y + m_fSliderOffset;
    }
    else
    {
        m_SliderRect.x = m_EffRect.x + m_fSliderOffset;
        m_SliderRect.y = m_EffRect.y;
    }
    // An empty range leaves nothing to choose: the bar is disabled.
    if (m_iMinValue == m_iMaxValue)
        m_bEffEnabled = false;

    CVelora* tmp_pVLA = GetEngine();
    int32_t tmp_iX = 0;
    int32_t tmp_iY = 0;
    tmp_pVLA->MouseGetCursorPos(tmp_iX, tmp_iY);
    const float tmp_fX = static_cast<float>(tmp_iX);
    const float tmp_fY = static_cast<float>(tmp_iY);
    const bool tmp_bOverActive = GUIPointInRect(m_EffActiveRect, tmp_fX, tmp_fY);
    const bool tmp_bOver = GUIPointInRect(m_EffRect, tmp_fX, tmp_fY);
    const bool tmp_bOverSlider = GUIPointInRect(m_SliderRect, tmp_fX, tmp_fY);

    // Pointer and drag state is updated only while the bar is enabled and visible; otherwise it
    // keeps its last values.
    if (m_bEffEnabled && m_bEffVisible)
    {
        m_bOver = tmp_bOver;
        // Focus events fire only on a change from m_bPrevOver, not on every frame the pointer
        // stays over the bar.
        if (m_bOver && !m_bPrevOver && m_OnGotFocus.IsSet())
            m_OnGotFocus.Invoke();
        if (!m_bOver && m_bPrevOver && m_OnLostFocus.IsSet())
            m_OnLostFocus.Invoke();
        m_bPrevOver = m_bOver;
        m_bOverSlider = tmp_bOverSlider;

        if (tmp_pVLA->MouseIsKeyClicked(1))
        {
            if (m_bOverSlider)
                m_bDragging = true;
            else if (m_bOver)
            {
                const float tmp_fAlong = fp_bVertical ? tmp_fY : tmp_fX;
                const float tmp_fStart = fp_bVertical ? m_EffRect.y : m_EffRect.x;
                if (m_bFixedSlider)
                {
                    // The slider centres on the click and follows the pointer from there.
                    m_fSliderOffset = tmp_fAlong - tmp_fStart - m_fSliderLength * 0.5f;
                    OffsetChanged();
                    m_bDragging = true;
                }
                else
                {
                    const float tmp_fSliderStart = fp_bVertical ? m_SliderRect.y : m_SliderRect.x;
                    // A click at or past the slider's start pages toward the maximum, and a click
                    // before it pages toward the minimum. Clicks on the slider itself were handled
                    // above as the start of a drag.
                    ExecuteCommand(tmp_fAlong >= tmp_fSliderStart ? GUICMD_SCROLL_PAGEINC
                                                                  : GUICMD_SCROLL_PAGEDEC);
                }
            }
        }
        // This is checked after the click handling, so a press and release within one update never
        // leaves a drag running.
        if (!tmp_pVLA->MouseIsKeyPressed(1))
            m_bDragging = false;
        if (m_bDragging)
        {
            // Dragging adds the cursor delta rather than using the absolute position, so the
            // slider keeps the point where it was grabbed.
            const int32_t tmp_iDelta =
                fp_bVertical ? tmp_pVLA->MouseGetCursorDeltaY() : tmp_pVLA->MouseGetCursorDeltaX();
            if (tmp_iDelta != 0)
            {
                m_fSliderOffset += static_cast<float>(tmp_iDelta);
                OffsetChanged();
            }
        }
        // The wheel and Page keys act only while the pointer is inside the active rectangle, which
        // may be larger than the bar.
        if (tmp_bOverActive)
            WheelAndPageKeys();
    }
    // The tip check runs even while the bar is disabled or hidden.
    CheckTip();
}

void CGUIScrollBar::Render()
{
    Checkpoint(kFileID);
    if (!m_bEffVisible)
        return;
    CVelora* tmp_pVLA = GetEngine();
    if (m_iTechnique != -1)
        tmp_pVLA->TechApply(m_iTechnique);
    // Texture priority is disabled, then dragging (pressed), then pointer over the slider
    // (selected), then normal.
    int tmp_iTexture = m_Tex.m_iNormal;
    if (!m_bEffEnabled)
        tmp_iTexture = m_Tex.m_iDisabled;
    else if (m_bDragging)
        tmp_iTexture = m_Tex.m_iPressed;
    else if (m_bOverSlider)
        tmp_iTexture = m_Tex.m_iSelected;
    m_Tex.Apply(tmp_iTexture);
    // The effective colour's x, y, w and h carry r, g, b and a.
    tmp_pVLA->VQuadSetColor(m_EffColor.x, m_EffColor.y, m_EffColor.w, m_EffColor.h);
    // Only the slider rectangle is drawn, using the tile's drawing scheme.
    DrawScheme(m_SliderRect);
}
