// The game's screen actions (see screens.h). Only one dialog window is open at a time: the main
// window, through which dialogs are reached, is disabled while one is.
#include "Game/screens.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"
#include "Game/cgame_element.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Game/highscore.h"

#include <string>

namespace
{
constexpr int kFileID = 1015;
constexpr int kParamText = 53;
constexpr int kCommandShow = 1;
constexpr int kCommandHide = 2;
constexpr int kCommandEnable = 3;
constexpr int kCommandDisable = 4;

std::string NameBoxText()
{
    CGUIValue tmp_Text;
    g_pGUI->GetElementParam("TBX_HS_NAME", kParamText, tmp_Text);
    return tmp_Text.GetString();
}

// The name box's OK button is usable only while the box holds a name.
void UpdateNameOK()
{
    g_pGUI->ExecuteElementCommand("BTN_HS_OK",
                                  NameBoxText().empty() ? kCommandDisable : kCommandEnable, 0.0f);
}

// Closes a dialog window and gives the main window back to the player.
void CloseDialog(const char* fp_pszWindow)
{
    g_pGUI->ExecuteElementCommand(fp_pszWindow, kCommandHide, 0.0f);
    g_pGUI->ExecuteElementCommand("WND_DTP_MAINWINDOW", kCommandEnable, 0.0f);
}
} // namespace

void RegisterGameActions()
{
    Checkpoint(kFileID);
    g_pGUI->RegisterAction(OnMainWindowShow, "WND_DTP_MAINWINDOW_ONSHOW");
    g_pGUI->RegisterAction(OnStartPressed, "BTN_MW_START_ONPRESS");
    g_pGUI->RegisterAction(OnHelpPressed, "BTN_MW_HELP_ONPRESS");
    g_pGUI->RegisterAction(OnExitPressed, "BTN_MW_EXIT_ONPRESS");
    g_pGUI->RegisterAction(OnBoardRedraw, "FLX_MW_GAMEBOARD_ONREDRAW");
    g_pGUI->RegisterAction(OnDialogShow, "WND_DTP_COMPLETE_ONSHOW");
    g_pGUI->RegisterAction(OnCompleteOKPressed, "BTN_CMP_OK_ONPRESS");
    g_pGUI->RegisterAction(OnHighScoreShow, "WND_DTP_HIGHSCORE_ONSHOW");
    g_pGUI->RegisterAction(OnHighScoreOKPressed, "BTN_HS_OK_ONPRESS");
    g_pGUI->RegisterAction(OnNameInput, "TBX_HS_NAME_ONINPUT");
    g_pGUI->RegisterAction(OnDialogShow, "WND_DTP_HELP_ONSHOW");
    g_pGUI->RegisterAction(OnHelpOKPressed, "BTN_HLP_OK_ONPRESS");
}

void OnMainWindowShow()
{
    Checkpoint(kFileID);
}

void OnStartPressed()
{
    Checkpoint(kFileID);
    StartNewGame();
}

void OnHelpPressed()
{
    Checkpoint(kFileID);
    g_pGUI->ExecuteElementCommand("WND_DTP_MAINWINDOW", kCommandDisable, 0.0f);
    g_pGUI->ExecuteElementCommand("WND_DTP_HELP", kCommandShow, 0.0f);
}

void OnExitPressed()
{
    Checkpoint(kFileID);
    RequestQuit();
}

void OnBoardRedraw()
{
    Checkpoint(kFileID);
    RedrawBoard();
}

void OnDialogShow()
{
    Checkpoint(kFileID);
    g_iGameState = kStateDialog;
}

void OnCompleteOKPressed()
{
    Checkpoint(kFileID);
    CloseDialog("WND_DTP_COMPLETE");
    StartNewGame();
}

void OnHighScoreShow()
{
    Checkpoint(kFileID);
    UpdateNameOK();
    g_iGameState = kStateDialog;
}

void OnHighScoreOKPressed()
{
    Checkpoint(kFileID);
    // An empty name would make the saved file unreadable at the next start: the window stays
    // open until the box holds a name, whatever edit reached the box in this frame.
    const std::string tmp_strName = NameBoxText();
    if (tmp_strName.empty())
    {
        UpdateNameOK();
        return;
    }
    CloseDialog("WND_DTP_HIGHSCORE");
    g_strBestName = tmp_strName;
    g_fBestTime = g_fElapsedTime;
    SaveFile();
    StartNewGame();
}

void OnNameInput()
{
    Checkpoint(kFileID);
    UpdateNameOK();
}

void OnHelpOKPressed()
{
    Checkpoint(kFileID);
    CloseDialog("WND_DTP_HELP");
    g_iGameState = g_bGameStarted ? kStatePlaying : kStateNoGame;
}
