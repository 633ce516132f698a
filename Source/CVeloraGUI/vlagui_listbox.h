// CGUIListBox (class "listbox"): a virtual list of equal-height cells. Owns no cell elements: it
// tracks the cell under the pointer (selected) and the clicked or key-chosen cell (checked), and
// asks its redraw action to draw each visible cell, clipped to its rectangle.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

class CGUIListBox : public CGUIElement
{
public:
    explicit CGUIListBox(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    // A cell outside 0..count-1 means none (-1). Selecting the same cell again reports nothing;
    // checking always reports, even the same cell.
    void SelectCell(int fp_iCell);
    void CheckCell(int fp_iCell);

    float m_fCellHeight = 1.0f;
    int m_iCellsCount = 0;
    int m_iSelectedCell = -1;
    int m_iCheckedCell = -1;
    float m_fScrollY = 0.0f;
    CGUIAction m_OnSelectCell;
    CGUIAction m_OnCheckCell;
    CGUIAction m_OnRedrawCell;
    CGUIAction m_OnPrepareFrame;
    CGUIAction m_OnScrollShift;
    int m_iSelectSound = -1;
    int m_iCheckSound = -1;
    bool m_bKeysEnabled = false; // the arrow keys move the checked cell

private:
    // Up and Down move the checked cell and keep it in view.
    void KeyStep();
};
