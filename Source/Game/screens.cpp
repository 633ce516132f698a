// The game's screen actions (see screens.h). Only one dialog window is open at a time: the main
// window, through which dialogs are reached, is disabled while one is.
#include "Game/screens.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"
#include "CVeloraGUI/vlagui_params.h"
#include "Game/cgame_element.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Game/highscore.h"

#include <string>

namespace
{
constexpr int kFileID = 1015;

std::string NameBoxText()
{
    CGUIValue tmp_Text;
    g_pGUI->GetElementParam("TBX_HS_NAME", GUIPARAM_TEXT, tmp_Text);
    return tmp_Text.GetString();
}

// The name box's OK button is usable only while the box holds a name.
void UpdateNameOK()
{
    g_pGUI->ExecuteElementCommand("BTN_HS_OK",
                                  NameBoxText().empty() ? GUICMD_DISABLE : GUICMD_ENABLE, 0.0f);
}

CGUIValue ParamOf(const char* fp_pszID, int fp_iParam)
{
    CGUIValue tmp_Value;
    g_pGUI->GetElementParam(fp_pszID, fp_iParam, tmp_Value);
    return tmp_Value;
}

// The name box takes only what it can show: the name and the caret inside its width.
void FitNameToBox()
{
    const LabelFont tmp_Font = GetLabelFont("TBX_HS_NAME");
    if (tmp_Font.m_iFont < 0)
        return;
    const std::string tmp_strCaret = ParamOf("TBX_HS_NAME", GUIPARAM_BLINK_CHAR).GetString();
    std::string tmp_strName = NameBoxText();
    const size_t tmp_uiLength = tmp_strName.size();
    while (!tmp_strName.empty() &&
           tmp_Font.TextWidth(tmp_strName + tmp_strCaret, tmp_Font.m_fScale) > tmp_Font.m_fWidth)
        tmp_strName.pop_back();
    if (tmp_strName.size() != tmp_uiLength)
        g_pGUI->SetElementParam("TBX_HS_NAME", GUIPARAM_TEXT, CGUIValue(tmp_strName));
}

// A dialog's OK acts only while its dialog is open and unanswered: an OK reached twice by one
// gesture, or once more while its window fades out, finds the next game running and does
// nothing (a second save would record the new game's clock, 0).
bool IsDialogPending()
{
    return g_iGameState == kStateDialog;
}

// Closes a dialog window and gives the main window back to the player.
void CloseDialog(const char* fp_pszWindow)
{
    g_pGUI->ExecuteElementCommand(fp_pszWindow, GUICMD_HIDE, 0.0f);
    g_pGUI->ExecuteElementCommand("WND_DTP_MAINWINDOW", GUICMD_ENABLE, 0.0f);
}
} // namespace

float LabelFont::TextWidth(const std::string& fp_strText, float fp_fScale) const
{
    return g_pVLA->FontGetStringWidth(fp_strText.c_str(), m_iFont, fp_fScale, m_fShiftX);
}

LabelFont GetLabelFont(const char* fp_pszID)
{
    LabelFont tmp_Font;
    tmp_Font.m_iFont = static_cast<int>(ParamOf(fp_pszID, GUIPARAM_FONT).GetFloat());
    tmp_Font.m_fScale = ParamOf(fp_pszID, GUIPARAM_FONT_SCALE).GetFloat();
    tmp_Font.m_fShiftX = ParamOf(fp_pszID, GUIPARAM_FONT_SHIFTX).GetFloat();
    tmp_Font.m_fWidth = ParamOf(fp_pszID, GUIPARAM_COORDS).GetRect().w;
    return tmp_Font;
}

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
    g_pGUI->ExecuteElementCommand("WND_DTP_MAINWINDOW", GUICMD_DISABLE, 0.0f);
    g_pGUI->ExecuteElementCommand("WND_DTP_HELP", GUICMD_SHOW, 0.0f);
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
    if (!IsDialogPending())
        return;
    CloseDialog("WND_DTP_COMPLETE");
    StartNewGame();
}

void OnHighScoreShow()
{
    Checkpoint(kFileID);
    UpdateNameOK();
    // Ready for typing at every record, not only while the box still has the keyboard from
    // the data: a click elsewhere or Enter at the last record took it away.
    g_pGUI->ExecuteElementCommand("TBX_HS_NAME", GUICMD_ENABLE, 0.0f);
    g_iGameState = kStateDialog;
}

void OnHighScoreOKPressed()
{
    Checkpoint(kFileID);
    if (!IsDialogPending())
        return;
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
    g_fBestTime = static_cast<float>(g_dElapsedTime);
    SaveFile();
    StartNewGame();
}

void OnNameInput()
{
    Checkpoint(kFileID);
    FitNameToBox();
    UpdateNameOK();
}

void OnHelpOKPressed()
{
    Checkpoint(kFileID);
    if (!IsDialogPending())
        return;
    CloseDialog("WND_DTP_HELP");
    g_iGameState = g_bGameStarted ? kStatePlaying : kStateNoGame;
}
