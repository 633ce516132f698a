// CGUICheckBox (class "checkbox"): a button that toggles a checked flag when released over it,
// with a second set of textures and children tints for the checked look. As a radio button a
// checked box ignores the mouse until it is unchecked by command or parameter.
#pragma once

#include "CVeloraGUI/vlagui_button.h"

class CGUICheckBox : public CGUIButton
{
public:
    explicit CGUICheckBox(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    bool m_bChecked = false;
    bool m_bRadioButton = false;
    // Checked looks, in the order normal, disabled, selected, pressed.
    int m_iTexChecked[4] = {-1, -1, -1, -1};
    GUIRECT m_ChildsColorChecked[4] = {{1.0f, 1.0f, 1.0f, 1.0f},
                                       {1.0f, 1.0f, 1.0f, 1.0f},
                                       {1.0f, 1.0f, 1.0f, 1.0f},
                                       {1.0f, 1.0f, 1.0f, 1.0f}};
    CGUIAction m_OnCheck;
    CGUIAction m_OnUncheck;
    int m_iSndCheck = -1;
    int m_iSndUncheck = -1;
};
