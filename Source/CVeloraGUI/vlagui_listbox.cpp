// CGUIListBox: see vlagui_listbox.h.
#include "CVeloraGUI/vlagui_listbox.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_utils_num.h"
#include "CVeloraGUI/vlagui_main.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kFileID = 338;
// Key codes passed to KeyboardIsKeyClicked by KeyStep for one step up and one step down.
constexpr int kKeyUp = 200;
constexpr int kKeyDown = 208;
} // namespace

CGUIListBox::CGUIListBox(const std::string& fp_strID) : CGUIElement(fp_strID) {}

void CGUIListBox::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_CELLHEIGHT:
    {
        const float tmp_fHeight = fp_Value.GetFloat();
        // Written so that a NaN also falls back to 1; an infinite height becomes the largest
        // finite one, so that cell 0 still starts at offset 0 (0 x infinity is no number).
        m_fCellHeight =
            (tmp_fHeight >= 1.0f) ? std::min(tmp_fHeight, std::numeric_limits<float>::max()) : 1.0f;
        break;
    }
    // The count is clamped to at least 0. A selected or checked cell at or past the new count
    // becomes -1 directly, with no action invoked. For example, shrinking from 10 to 5 cells drops
    // a selected cell 7.
    case GUIPARAM_CELLSCOUNT:
        m_iCellsCount = std::max(GUIValueToInt(fp_Value), 0);
        if (m_iSelectedCell >= m_iCellsCount)
            m_iSelectedCell = -1;
        if (m_iCheckedCell >= m_iCellsCount)
            m_iCheckedCell = -1;
        break;
    case GUIPARAM_SELECTEDCELL:
        SelectCell(GUIValueToInt(fp_Value));
        break;
    case GUIPARAM_CHECKEDCELL:
        CheckCell(GUIValueToInt(fp_Value));
        break;
    case GUIPARAM_SCROLLY:
    {
        // With 20 cells of height 16 and h = 100, the maximum is 220. The upper clamp runs first,
        // so when the content is shorter than the box (a negative maximum), or the value is NaN,
        // the second test sets 0.
        const float tmp_fMax = static_cast<float>(m_iCellsCount) * m_fCellHeight - m_Coords.h;
        m_fScrollY = fp_Value.GetFloat();
        if (m_fScrollY > tmp_fMax)
            m_fScrollY = tmp_fMax;
        if (!(m_fScrollY >= 0.0f))
            m_fScrollY = 0.0f;
        break;
    }
    case GUIPARAM_ON_SELECTCELL:
        m_OnSelectCell.Set(fp_Value);
        break;
    case GUIPARAM_ON_CHECKCELL:
        m_OnCheckCell.Set(fp_Value);
        break;
    case GUIPARAM_ON_REDRAWCELL:
        m_OnRedrawCell.Set(fp_Value);
        break;
    case GUIPARAM_ON_PREPAREFRAME:
        m_OnPrepareFrame.Set(fp_Value);
        break;
    case GUIPARAM_ON_SCROLLSHIFT:
        m_OnScrollShift.Set(fp_Value);
        break;
    case GUIPARAM_SOUND_SELECTCELL:
        m_iSelectSound = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_SOUND_CHECKCELL:
        m_iCheckSound = GUIValueToSound(fp_Value);
        break;
    case GUIPARAM_SCROLL_ENABLED:
        m_bKeysEnabled = fp_Value.GetBool();
        break;
    default:
        CGUIElement::SetParam(fp_iID, fp_Value);
    }
}

void CGUIListBox::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_CELLHEIGHT:
        fp_Value.SetFloat(m_fCellHeight);
        break;
    case GUIPARAM_CELLSCOUNT:
        fp_Value.SetFloat(static_cast<float>(m_iCellsCount));
        break;
    case GUIPARAM_SELECTEDCELL:
        fp_Value.SetFloat(static_cast<float>(m_iSelectedCell));
        break;
    case GUIPARAM_CHECKEDCELL:
        fp_Value.SetFloat(static_cast<float>(m_iCheckedCell));
        break;
    case GUIPARAM_SCROLLY:
        fp_Value.SetFloat(m_fScrollY);
        break;
    case GUIPARAM_SOUND_SELECTCELL:
        fp_Value.SetFloat(static_cast<float>(m_iSelectSound));
        break;
    case GUIPARAM_SOUND_CHECKCELL:
        fp_Value.SetFloat(static_cast<float>(m_iCheckSound));
        break;
    case GUIPARAM_SCROLL_ENABLED:
        fp_Value.SetBool(m_bKeysEnabled);
        break;
    default:
        CGUIElement::GetParam(fp_Value, fp_iID);
    }
}

// Out-of-range cells become -1. Repeating the current selection does nothing. Any change,
// including to -1, runs the select action, while the sound is played only for a real cell.
void CGUIListBox::SelectCell(int fp_iCell)
{
    Checkpoint(kFileID);
    if (fp_iCell < 0 || fp_iCell >= m_iCellsCount)
        fp_iCell = -1;
    if (fp_iCell == m_iSelectedCell)
        return;
    m_iSelectedCell = fp_iCell;
    if (m_OnSelectCell.IsSet())
        m_OnSelectCell.Invoke();
    if (fp_iCell != -1)
        PlayElementSound(m_iSelectSound);
}

// Unlike SelectCell, there is no same-cell test: each call reruns the check action, and the sound
// for a real cell, even when the cell stays checked.
void CGUIListBox::CheckCell(int fp_iCell)
{
    Checkpoint(kFileID);
    if (fp_iCell < 0 || fp_iCell >= m_iCellsCount)
        fp_iCell = -1;
    m_iCheckedCell = fp_iCell;
    if (m_OnCheckCell.IsSet())
        m_OnCheckCell.Invoke();
    if (fp_iCell != -1)
        PlayElementSound(m_iCheckSound);
}

// Keys only move the list once a cell is checked. When up and down both click in one frame, both
// are applied: cell 3 goes to 2 and back to 3.
void CGUIListBox::KeyStep()
{
    if (m_iCheckedCell == -1)
        return;
    CVelora* tmp_pVLA = GetEngine();
    const bool tmp_bUp = tmp_pVLA->KeyboardIsKeyClicked(kKeyUp);
    const bool tmp_bDown = tmp_pVLA->KeyboardIsKeyClicked(kKeyDown);
    if (tmp_bUp)
    {
        // The selection moves without SelectCell, so no select action runs. A selection of -1
        // becomes 0 either way.
        m_iSelectedCell = std::max(m_iSelectedCell - 1, 0);
        m_iCheckedCell = std::max(m_iCheckedCell - 1, 0);
    }
    if (tmp_bDown)
    {
        m_iSelectedCell = std::min(m_iSelectedCell + 1, m_iCellsCount - 1);
        m_iCheckedCell = std::min(m_iCheckedCell + 1, m_iCellsCount - 1);
    }
    if (!tmp_bUp && !tmp_bDown)
        return;
    // Keep the checked cell in view.
    const float tmp_fY = static_cast<float>(m_iCheckedCell) * m_fCellHeight;
    if (tmp_fY < m_fScrollY)
        m_fScrollY = tmp_fY;
    if (tmp_fY > m_EffRect.h + m_fScrollY - m_fCellHeight)
        m_fScrollY = m_fCellHeight + tmp_fY - m_EffRect.h;
    // The scroll action gets the new offset, then CheckCell reruns for the same cell so the check
    // action and sound follow the key step.
    m_OnScrollShift.InvokeWithArgs({CGUIValue(m_fScrollY)});
    CheckCell(m_iCheckedCell);
}

void CGUIListBox::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                         float fp_fParentG, float fp_fParentB, float fp_fParentA,
                         bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                         float fp_fShiftY)
{
    Checkpoint(kFileID);
    // No tips and no children: the cells are virtual.
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    // Nothing runs while invisible, including the prepare-frame action.
    if (!m_bEffVisible)
        return;
    // A disabled or empty list skips input, but still reaches the prepare-frame action below.
    if (m_bEffEnabled && m_iCellsCount > 0)
    {
        if (m_bKeysEnabled)
            KeyStep();
        if (IsMouseOver())
        {
            int32_t tmp_iX = 0;
            int32_t tmp_iY = 0;
            GetEngine()->MouseGetCursorPos(tmp_iX, tmp_iY);
            // The cell is found from the cursor's y: (y + scroll - top) / height. For example,
            // (250 + 30 - 200) / 20 = 4.
            float tmp_fCell =
                (static_cast<float>(tmp_iY) + m_fScrollY - m_EffRect.y) / m_fCellHeight;
            // Hovering below the last cell gives an out-of-range cell, which SelectCell turns into
            // -1.
            SelectCell(ClampToInt(tmp_fCell));
            // A click below the last cell checks the last one.
            if (tmp_fCell >= static_cast<float>(m_iCellsCount))
                tmp_fCell = static_cast<float>(m_iCellsCount - 1);
            // A click with mouse button 1 checks the cell under the pointer.
            if (GetEngine()->MouseIsKeyClicked(1))
                CheckCell(ClampToInt(tmp_fCell));
        }
        else
            SelectCell(-1);
    }
    // The prepare-frame action gets the selected and checked cells as floats, the effective colour
    // and the enabled flag.
    m_OnPrepareFrame.InvokeWithArgs({CGUIValue(static_cast<float>(m_iSelectedCell)),
                                     CGUIValue(static_cast<float>(m_iCheckedCell)),
                                     CGUIValue(m_EffColor), CGUIValue(m_bEffEnabled)});
}

void CGUIListBox::Render()
{
    Checkpoint(kFileID);
    if (!m_bEffVisible || m_iCellsCount == 0)
        return;
    // Every cell is drawn inside the list's rectangle; the previous clip returns when Render ends.
    const CGUIClip tmp_Clip(m_EffRect);
    // The first visible cell comes from the scroll offset, for example a scroll of 40 with a cell
    // height of 20 gives cell 2. It is never below 0.
    const int tmp_iFirst = std::max(ClampToInt(m_fScrollY / m_fCellHeight), 0);
    if (tmp_iFirst < m_iCellsCount)
    {
        // One cell more than fits, and one more when half a cell is left over.
        const int tmp_iFit =
            ClampToInt(0.5 + static_cast<double>(m_Coords.h) / m_fCellHeight + 1.0);
        // The cells drawn never run past the count, for example at most 2 when the first is 18 of
        // 20.
        const int tmp_iLast = tmp_iFirst + std::clamp(tmp_iFit, 0, m_iCellsCount - tmp_iFirst);
        // The count is read again for every cell: a redraw action may lower it.
        for (int i = tmp_iFirst; i < tmp_iLast && i < m_iCellsCount; ++i)
        {
            // The corner's y is i * height + top - scroll, so the first cell can start above the
            // clipped top edge.
            const GUIPOINT tmp_Corner{m_EffRect.x, static_cast<float>(i) * m_fCellHeight +
                                                       m_EffRect.y - m_fScrollY};
            m_OnRedrawCell.InvokeWithArgs(
                {CGUIValue(static_cast<float>(i)), CGUIValue(tmp_Corner)});
        }
    }
}
