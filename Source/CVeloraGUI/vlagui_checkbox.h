// CGUICheckBox (class "checkbox"): a button that toggles a checked flag when released over it,
// with a second set of textures and children tints for the checked look. As a radio button a
// checked box ignores the mouse until it is unchecked by command or parameter.
#pragma once

#include "CVeloraGUI/vlagui_button.h"

enum GUICheckBoxParam
{
    GUIPARAM_CHECKED = 80,
    GUIPARAM_RADIOBUTTON = 81,
    GUIPARAM_TEXTURE_CHECKED_NORMAL = 82,
    GUIPARAM_TEXTURE_CHECKED_DISABLED = 83,
    GUIPARAM_TEXTURE_CHECKED_SELECTED = 84,
    GUIPARAM_TEXTURE_CHECKED_PRESSED = 85,
    GUIPARAM_CHILDSCOLOR_CHECKED_NORMAL = 86,
    GUIPARAM_CHILDSCOLOR_CHECKED_DISABLED = 87,
    GUIPARAM_CHILDSCOLOR_CHECKED_SELECTED = 88,
    GUIPARAM_CHILDSCOLOR_CHECKED_PRESSED = 89,
    GUIPARAM_ON_CHECK = 90,
    GUIPARAM_ON_UNCHECK = 91,
    GUIPARAM_SOUND_CHECK = 92,
    GUIPARAM_SOUND_UNCHECK = 93,
};

enum GUICheckBoxCommand
{
    GUICMD_CHECK = 7,
    GUICMD_UNCHECK = 8,
};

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
