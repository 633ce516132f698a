// CGUITip (class "tip"): the tool-tip element. Never in its parent's child list: only the manager
// updates and draws it, while it is the current tip. It follows the pointer, flips to the other
// side at the screen's right and bottom edges, and fades in after each show command.
#pragma once

#include "CVeloraGUI/vlagui_tile.h"

class CGUITip : public CGUITile
{
public:
    explicit CGUITip(const std::string& fp_strID);

    void SetParent(CGUIElement* fp_pParent) override;
    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    // The parent's values are not used: the tip is placed by the pointer and keeps its colour.
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;

    float m_fAppearTime = 0.3f; // fade-in duration, seconds
    CGUIAction m_OnShow;
    float m_fFadeTimeLeft = 0.3f;
};

// True for an element of the tip class (false for null).
bool IsGUITip(const CGUIElement* fp_pElement);
