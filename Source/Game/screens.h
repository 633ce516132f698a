// The game's screens: the twelve program actions that the GUI data binds to the main window,
// the board area and the completion, high-score and help windows.
#pragma once

#include <string>

// The font of a label or text box as the GUI data set it up, for fitting text into its width.
struct LabelFont
{
    int m_iFont = -1;       // font iID, -1 = none
    float m_fScale = 1.0f;  // "font_scale"
    float m_fShiftX = 0.0f; // "font_shiftx"
    float m_fWidth = 0.0f;  // the element's width
    // Width in pixels of fp_strText in this font at fp_fScale.
    float TextWidth(const std::string& fp_strText, float fp_fScale) const;
};
LabelFont GetLabelFont(const char* fp_pszID);

// Registers the twelve actions with the GUI manager, in their fixed order.
void RegisterGameActions();

// The actions themselves (the GUI calls them; tests call them directly).
void OnMainWindowShow();
void OnStartPressed();
void OnHelpPressed();
void OnExitPressed();
void OnBoardRedraw();
void OnDialogShow();
void OnCompleteOKPressed();
void OnHighScoreShow();
void OnHighScoreOKPressed();
void OnNameInput();
void OnHelpOKPressed();
