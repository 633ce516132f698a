// CGUIDesktop: see vlagui_desktop.h.
#include "CVeloraGUI/vlagui_desktop.h"

#include "CVelora/cvelora_ehs.h"
#include "CVeloraGUI/vlagui_main.h"

namespace
{
constexpr int kFileID = 310;
}

CGUIDesktop::CGUIDesktop(const std::string& fp_strID) : CGUIElement(fp_strID)
{
    // The screen size is read once, here; the coordinates only change later through the
    // coordinates parameter.
    m_Coords = {0.0f, 0.0f, static_cast<float>(GetGUIScreenWidth()),
                static_cast<float>(GetGUIScreenHeight())};
    m_EffRect = m_Coords;
    m_bVisible = true;
    m_bEnabled = true;
}

void CGUIDesktop::Update(float, float, float, float, float, float, float, float, bool, bool, float,
                         float)
{
    Checkpoint(kFileID);
    // The parent's values are ignored, so the desktop's colour and flags are its own, unmultiplied
    // and unshifted.
    m_EffColor = m_Color;
    m_EffRect = m_Coords;
    m_bEffVisible = m_bVisible;
    m_bEffEnabled = m_bEnabled;
    UpdateChildren();
}

void CGUIDesktop::Render()
{
    Checkpoint(kFileID);
    // The desktop draws nothing of its own.
    RenderChildren();
}
