// CGUITextBox (class "textbox"): a label the player types into. A click in its active rectangle
// starts editing (enabled), a click outside, the right button or Enter ends it; typed characters
// are appended up to a maximum length, Backspace removes the last one, and a blinking caret
// follows the text while editing. Draws with the label's Render.
#pragma once

#include "CVeloraGUI/vlagui_label.h"

class CGUITextBox : public CGUILabel
{
public:
    explicit CGUITextBox(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    // Enable starts editing, disable ends it.
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;

    GUIRECT m_ActiveRect;      // x, y relative to the parent, like "coords"
    GUIRECT m_EffActiveRect;   // absolute
    float m_fBlinkTime = 0.4f; // half period of the caret
    std::string m_strCaret = "_";
    int m_iMaxChars = 100;
    CGUIAction m_OnEnable;
    CGUIAction m_OnDisable;
    CGUIAction m_OnInput;
    int m_iLanguage = 1; // 1 takes typed characters; 2 has no character source (Backspace only)
    int m_iSoundInput = -1;
    float m_fBlinkClock = 0.0f;
    bool m_bCaretOn = false;
};
