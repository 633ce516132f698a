// The game's screens: the twelve program actions that the GUI data binds to the main window,
// the board area and the completion, high-score and help windows.
#pragma once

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
