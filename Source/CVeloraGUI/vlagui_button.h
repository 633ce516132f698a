// CGUIButton (class "button"): an advanced tile with a three-state mouse model (normal, selected,
// pressed), a texture and a children tint per state, a sound and an action per transition, a press
// action on release over it and an auto-repeat hold action. The advtile's on_gotfocus,
// on_lostfocus, on_click and on_hotkey are its enter, leave, press-down and hot-key events.
#pragma once

#include "CVeloraGUI/vlagui_advtile.h"

enum GUIButtonState
{
    GUIBTN_NORMAL = 1,
    GUIBTN_SELECTED = 2,
    GUIBTN_PRESSED = 3,
};

class CGUIButton : public CGUIAdvTile
{
public:
    explicit CGUIButton(const std::string& fp_strID);

    // Children get the state's children colour instead of the effective colour.
    void UpdateChildren() override;
    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    GUIStateTextures m_Tex;
    GUIRECT m_ChildsColorNormal{1.0f, 1.0f, 1.0f, 1.0f};
    GUIRECT m_ChildsColorDisabled{1.0f, 1.0f, 1.0f, 1.0f};
    GUIRECT m_ChildsColorSelected{1.0f, 1.0f, 1.0f, 1.0f};
    GUIRECT m_ChildsColorPressed{1.0f, 1.0f, 1.0f, 1.0f};
    CGUIAction m_OnPress;
    CGUIAction m_OnHold;
    CGUIAction m_OnEnable;
    CGUIAction m_OnDisable;
    int m_iSndPress = -1;
    int m_iSndClick = -1;
    int m_iSndGotFocus = -1;
    int m_iSndLostFocus = -1;
    int m_iSndHotKey = -1;
    GUIRECT m_ActiveRect;    // x, y relative to the parent
    GUIRECT m_EffActiveRect; // absolute
    float m_fHoldStart = 0.0f;
    float m_fHoldInterval = 0.0f;
    int m_iState = GUIBTN_NORMAL;
    int m_iPrevState = GUIBTN_NORMAL;
    bool m_bHolding = false; // button 1 went down over the active rectangle and is still held
    float m_fHoldClock = 0.0f;
    bool m_bRepeating = false; // the hold start has passed
    GUIRECT m_ChildsColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    // Effective values, active rectangle and the pointer test (steps 1 to 4 of the update).
    void UpdateBase(float fp_fParentX, float fp_fParentY, float fp_fParentR, float fp_fParentG,
                    float fp_fParentB, float fp_fParentA, bool fp_bParentVisible,
                    bool fp_bParentEnabled, float fp_fShiftX, float fp_fShiftY);
    // The state from the pointer and the left button (steps 5.2 to 5.4).
    void UpdateState();
    // Children colour for the state (from fp_pColors: normal, disabled, selected, pressed) and
    // the tip request.
    void UpdateTint(const GUIRECT* const fp_pColors[4]);
    // Binds fp_iTexture on stage 0 (-1: no texture) with the technique and the colour, draws the
    // scheme and the children.
    void RenderWithTexture(int fp_iTexture);
    // The press-down, enter, leave and hot-key events shared with the check box.
    void FireClickEvent();
    void FireEnterLeaveEvents();
    void FireHotKeyEvent();

    bool m_bOverActive = false; // pointer in the effective active rectangle this frame

private:
    void FireHoldEvent();
};
