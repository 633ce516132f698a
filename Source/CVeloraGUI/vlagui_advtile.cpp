// CGUIAdvTile: see vlagui_advtile.h.
#include "CVeloraGUI/vlagui_advtile.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_inp_keynames.h"

#include <cmath>

namespace
{
constexpr int kFileID = 318;
}

CGUIAdvTile::CGUIAdvTile(const std::string& fp_strID) : CGUITile(fp_strID) {}

// Event parameters store actions and the hot key is decoded here; every other ID goes on to
// CGUITile.
void CGUIAdvTile::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_ON_GOTFOCUS:
        m_OnGotFocus.Set(fp_Value);
        break;
    case GUIPARAM_ON_LOSTFOCUS:
        m_OnLostFocus.Set(fp_Value);
        break;
    case GUIPARAM_ON_CLICK:
        m_OnClick.Set(fp_Value);
        break;
    case GUIPARAM_ON_HOTKEY:
        m_OnHotKey.Set(fp_Value);
        break;
    // A string goes through KeyNameToCode. A float is converted by GUIValueToInt, and only its low
    // 8 bits are kept as the code.
    case GUIPARAM_HOTKEY:
        // A key name or a key code; other types (an empty attribute) keep the key.
        if (fp_Value.GetType() == GUIVAL_STRING)
            m_uiHotKey = KeyNameToCode(fp_Value.GetString());
        else if (fp_Value.GetType() == GUIVAL_FLOAT)
            m_uiHotKey = static_cast<uint8_t>(GUIValueToInt(fp_Value));
        break;
    default:
        CGUITile::SetParam(fp_iID, fp_Value);
    }
}

void CGUIAdvTile::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    // The key is read back as a number even when it was set by name.
    if (fp_iID == GUIPARAM_HOTKEY)
        fp_Value.SetFloat(static_cast<float>(m_uiHotKey));
    else
        CGUITile::GetParam(fp_Value, fp_iID);
}

void CGUIAdvTile::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    CGUITile::ExecuteCommand(fp_iCommand);
}

void CGUIAdvTile::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                         float fp_fParentG, float fp_fParentB, float fp_fParentA,
                         bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                         float fp_fShiftY)
{
    Checkpoint(kFileID);
    // Runs every update, before the visibility and enabled test below.
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    CheckTip();
    // While hidden or disabled nothing is polled and m_bOver and m_bPrevOver keep their values, so
    // enter and leave are judged against the last update that was handled.
    if (m_bEffEnabled && m_bEffVisible)
    {
        CVelora* tmp_pVLA = GetEngine();
        m_bOver = IsMouseOver();
        // Enter and leave fire on the edge between two handled updates, once per crossing.
        if (m_bOver && !m_bPrevOver && m_OnGotFocus.IsSet())
            m_OnGotFocus.Invoke();
        if (!m_bOver && m_bPrevOver && m_OnLostFocus.IsSet())
            m_OnLostFocus.Invoke();
        m_bPrevOver = m_bOver;
        // A click needs the pointer over the tile in the same update that reports the button 1
        // click.
        if (m_OnClick.IsSet() && m_bOver && tmp_pVLA->MouseIsKeyClicked(1))
            m_OnClick.Invoke();
        // The hot key works wherever the pointer is.
        if (m_OnHotKey.IsSet() && m_uiHotKey != 0 && tmp_pVLA->KeyboardIsKeyClicked(m_uiHotKey))
            m_OnHotKey.Invoke();
    }
    // Children update whether or not this tile handled input.
    UpdateChildren();
}
