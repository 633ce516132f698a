// CGUITip: see vlagui_tip.h.
#include "CVeloraGUI/vlagui_tip.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"

#include <algorithm>

namespace
{
constexpr int kFileID = 315;
}

CGUITip::CGUITip(const std::string& fp_strID) : CGUITile(fp_strID) {}

void CGUITip::SetParent(CGUIElement* fp_pParent)
{
    Checkpoint(kFileID);
    // Not added as a child, so the tree neither updates nor draws the tip.
    m_pParent = fp_pParent;
}

void CGUITip::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_TIPAPPEARTIME:
        m_fAppearTime = fp_Value.GetFloat();
        if (!(m_fAppearTime > 0.0f))
            m_fAppearTime = 0.01f;
        break;
    case GUIPARAM_ON_SHOW:
        m_OnShow.Set(fp_Value);
        break;
    default:
        CGUITile::SetParam(fp_iID, fp_Value);
    }
}

void CGUITip::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    if (fp_iID == GUIPARAM_TIPAPPEARTIME)
        fp_Value.SetFloat(m_fAppearTime);
    else
        CGUITile::GetParam(fp_Value, fp_iID);
}

void CGUITip::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    if (fp_iCommand == GUICMD_SHOW)
    {
        // Every show restarts the fade-in from transparent.
        m_bVisible = true;
        m_bEnabled = true;
        m_fFadeTimeLeft = m_fAppearTime;
        m_EffColor.h = 0.0f;
        if (m_OnShow.IsSet())
            m_OnShow.Invoke();
    }
    CGUITile::ExecuteCommand(fp_iCommand);
}

void CGUITip::Update(float, float, float, float, float, float, float, float, bool, bool, float,
                     float)
{
    Checkpoint(kFileID);
    // The appear time may have been shortened during the fade: the time left stays within it,
    // so the alpha stays between 0 and the colour's.
    m_fFadeTimeLeft = std::max(std::min(m_fFadeTimeLeft, m_fAppearTime) - GetGUIFrameTime(), 0.0f);
    m_EffColor = m_Color;
    m_EffColor.h = (1.0f - m_fFadeTimeLeft / m_fAppearTime) * m_Color.h;

    // The coordinates are an offset from the pointer; at the right or bottom edge the tip goes
    // to the other side of the pointer.
    int32_t tmp_iPX = 0;
    int32_t tmp_iPY = 0;
    GetEngine()->MouseGetCursorPos(tmp_iPX, tmp_iPY);
    const float tmp_fPX = static_cast<float>(tmp_iPX);
    const float tmp_fPY = static_cast<float>(tmp_iPY);
    m_EffRect.x = tmp_fPX + m_Coords.x;
    m_EffRect.y = tmp_fPY + m_Coords.y;
    if (static_cast<float>(GetGUIScreenWidth()) < m_EffRect.x + m_EffRect.w)
        m_EffRect.x = tmp_fPX - m_Coords.x - m_EffRect.w;
    if (static_cast<float>(GetGUIScreenHeight()) < m_EffRect.y + m_EffRect.h)
        m_EffRect.y = tmp_fPY - m_Coords.y - m_EffRect.h;
    if (m_EffRect.x < 0.0f)
        m_EffRect.x = 0.0f;
    if (m_EffRect.y < 0.0f)
        m_EffRect.y = 0.0f;

    m_bEffVisible = m_bVisible;
    m_bEffEnabled = m_bEnabled;
    UpdateChildren();
}

bool IsGUITip(const CGUIElement* fp_pElement)
{
    return dynamic_cast<const CGUITip*>(fp_pElement) != nullptr;
}
