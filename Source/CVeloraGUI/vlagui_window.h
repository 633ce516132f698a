// CGUIWindow (class "window"): an invisible container whose show and hide commands run a timed
// transition of colour and position along a quadratic curve from a hidden through a middle
// control value to a shown value. Draws nothing itself; its children are the screen.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

enum GUIWindowState
{
    GUIWND_HIDDEN = 1,
    GUIWND_SHOWING = 2,
    GUIWND_HIDING = 3,
    GUIWND_SHOWN = 4,
};

class CGUIWindow : public CGUIElement
{
public:
    explicit CGUIWindow(const std::string& fp_strID);

    // The quadratic curve through h (k = 0) and s (k = 1), pulled by the control value m.
    static float Curve(float fp_fHidden, float fp_fMiddle, float fp_fShown, float fp_fK);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    // Show and hide start transitions; their sounds and actions run before the call returns.
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    GUIRECT m_ColorHidden{1.0f, 1.0f, 1.0f, 0.0f};
    GUIRECT m_ColorMiddle{1.0f, 1.0f, 1.0f, 0.5f};
    GUIRECT m_ColorShown{1.0f, 1.0f, 1.0f, 1.0f};
    GUIPOINT m_LocHidden;
    GUIPOINT m_LocMiddle;
    GUIPOINT m_LocShown;
    float m_fTime = 0.001f; // transition time T
    CGUIAction m_OnHide;
    CGUIAction m_OnShow;
    CGUIAction m_OnEnable;
    CGUIAction m_OnDisable;
    int m_iSoundHide = -1;
    int m_iSoundShow = -1;
    float m_fClock = 0.0f; // 0..T
    int m_iState = GUIWND_HIDDEN;
};
