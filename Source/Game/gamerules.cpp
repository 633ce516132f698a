// The game rules and the frame routine (see gamerules.h).
#include "Game/gamerules.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"
#include "CVeloraGUI/vlagui_params.h"
#include "Game/cgame_element.h"
#include "Game/gameinit_routine.h"
#include "Game/highscore.h"

#include <cstdio>

// FillBoard switches this to kStatePlaying.
int32_t g_iGameState = kStateNoGame;
bool g_bGameStarted = false;
int32_t g_iNextNumber = 0;
int32_t g_iTotal = 0;
// FillBoard resets it to zero, and FinishGame replaces it with the rounded finished time.
double g_dElapsedTime = 0.0;
// Where the cursor is drawn until the first HandleClick reads the mouse.
float g_fCursorX = 100.0f;
float g_fCursorY = 100.0f;
bool g_bShowFrameRate = false;

namespace
{
constexpr int kFileID = 1013;         // the current game
constexpr int kMouseFileID = 1017;    // mouse play and cursor
constexpr int kRoundingFileID = 1023; // time rounding
constexpr int kSolvedFileID = 1025;
constexpr int kKeyF2 = 0x3C;
constexpr int kKeyF9 = 0x43;
constexpr int kLeftButton = 1;

void ShowClock(float fp_fSeconds)
{
    g_pGUI->SetElementParam("L_MW_TIME_TIME", GUIPARAM_TEXT, CGUIValue(TimeToText(fp_fSeconds)));
}
} // namespace

void StartNewGame()
{
    Checkpoint(kFileID);
    // The old tiles are deleted before FillBoard overwrites their pointers. ShowBestResult reloads
    // the record file, so a record saved since the last game is shown.
    ClearBoard();
    ShowBestResult();
    FillBoard();
    // The clock is now 0, which RoundTime turns into 1 ms, so the label shows 0.001.
    ShowClock(RoundTime(static_cast<float>(g_dElapsedTime)));
}

void HandleClick()
{
    Checkpoint(kMouseFileID);
    int32_t tmp_iX = 0;
    int32_t tmp_iY = 0;
    // The cursor is updated every frame, even without a click, so DrawCursor follows the mouse.
    g_pVLA->MouseGetCursorPos(tmp_iX, tmp_iY);
    g_fCursorX = static_cast<float>(tmp_iX);
    g_fCursorY = static_cast<float>(tmp_iY);
    if (!g_pVLA->MouseIsKeyClicked(kLeftButton) || !g_bGameStarted ||
        g_iGameState == kStateNoGame || g_iGameState == kStateDialog)
        return;
    // Cursor at 185 with left 100 and width 40 gives 2.125, which is column 2. The range test runs
    // before truncation, because truncation toward zero would put −0.5 into column 0.
    const float tmp_fCX = (g_fCursorX - g_BoardGeometry.m_fLeft) / g_BoardGeometry.m_fCellWidth;
    const float tmp_fCY = (g_fCursorY - g_BoardGeometry.m_fTop) / g_BoardGeometry.m_fCellHeight;
    if (!(tmp_fCX >= 0.0f && tmp_fCX < static_cast<float>(g_xvSizeX.m_iValue) && tmp_fCY >= 0.0f &&
          tmp_fCY < static_cast<float>(g_xvSizeY.m_iValue)))
        return;
    CGameElement* tmp_pTile =
        g_Board.At(static_cast<int32_t>(tmp_fCX), static_cast<int32_t>(tmp_fCY));
    // Only the tile carrying the awaited number counts; any other click, or a click on an empty
    // cell, is ignored.
    if (tmp_pTile == nullptr || tmp_pTile->m_iNumber != g_iNextNumber)
        return;
    // The tile is only marked here. RemoveClickedTiles deletes it later in the same frame, after
    // the GUI update.
    tmp_pTile->m_iState = kTileClicked;
    ++g_iNextNumber;
    g_pVLA->SoundPlay(g_sidPieceMove, false, -1, -1, -101);
}

bool IsSolved()
{
    Checkpoint(kSolvedFileID);
    // Clicking the last tile, numbered g_iTotal, leaves g_iNextNumber at g_iTotal + 1.
    return g_iNextNumber > g_iTotal;
}

void FinishGame()
{
    Checkpoint(kFileID);
    const float tmp_fFinished = RoundTime(static_cast<float>(g_dElapsedTime));
    // The clock keeps the same rounded value that the dialogs show.
    g_dElapsedTime = tmp_fFinished;
    // The dialogs show the finished time themselves: the clock is under their dimmed layer.
    const CGUIValue tmp_Text(TimeToText(tmp_fFinished));
    g_pGUI->ExecuteElementCommand("WND_DTP_MAINWINDOW", GUICMD_DISABLE, 0.0f);
    // A strictly better time is required: a tie opens the completion window.
    if (g_fBestTime > tmp_fFinished)
    {
        g_pGUI->SetElementParam("L_HS_TIME", GUIPARAM_TEXT, tmp_Text);
        g_pGUI->ExecuteElementCommand("WND_DTP_HIGHSCORE", GUICMD_SHOW, 0.0f);
    }
    else
    {
        g_pGUI->SetElementParam("L_CMP_TIME", GUIPARAM_TEXT, tmp_Text);
        g_pGUI->ExecuteElementCommand("WND_DTP_COMPLETE", GUICMD_SHOW, 0.0f);
    }
}

float RoundTime(float fp_fSeconds)
{
    Checkpoint(kRoundingFileID);
    float tmp_fMs = fp_fSeconds * 1000.0f;
    // Clamped so that a clock left running for weeks cannot overflow the millisecond count
    // (2147483520 is the largest float below 2^31).
    constexpr float kMaxMs = 2147483520.0f;
    // The negated test also sends NaN to the maximum.
    if (!(tmp_fMs < kMaxMs))
        tmp_fMs = kMaxMs;
    else if (tmp_fMs < -kMaxMs)
        tmp_fMs = -kMaxMs;
    // Truncated to whole milliseconds: 42.5 s gives 42500, which ends in 0 and becomes 42501, that
    // is 42.501.
    int32_t tmp_iMs = static_cast<int32_t>(tmp_fMs);
    if (tmp_iMs % 10 == 0)
        ++tmp_iMs;
    // The nearest single to the rounded value: 42501 ms is the float 42.501.
    return static_cast<float>(tmp_iMs * 0.001);
}

std::string TimeToText(float fp_fSeconds)
{
    char tmp_aText[32];
    // %g prints at most six significant digits, which fits the 32-byte buffer.
    std::snprintf(tmp_aText, sizeof(tmp_aText), "%g", static_cast<double>(fp_fSeconds));
    return tmp_aText;
}

void DrawCursor()
{
    Checkpoint(kMouseFileID);
    g_pVLA->VQuadSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    g_pVLA->VQuadSetPos(g_fCursorX, g_fCursorY, 32.0f, 32.0f, 0.5f);
    g_pVLA->VQuadSetTexCoords(1, 0.0f, 0.0f, 1.0f, 1.0f);
    g_pVLA->TexSet(g_sidCursor, 0);
    g_pVLA->TechApply(g_sidStd2);
    g_pVLA->SceneRender();
}

void DrawFrameRate()
{
    Checkpoint(kFileID);
    g_pVLA->FontSet(g_sidFont);
    const std::string tmp_strFPS = std::to_string(g_pVLA->TimerGetFPS());
    // The frame rate and the sound CPU figure are drawn at fixed pixels near the top right of the
    // 800-pixel-wide screen.
    g_pVLA->FontDrawTextEx(tmp_strFPS.c_str(), 690.0f, 20.0f, 0, 0, 1.0f, true, 0.5f, 0.0f, 0.0f);
    const std::string tmp_strCPU = TimeToText(g_pVLA->SoundGetCPU());
    g_pVLA->FontDrawTextEx(tmp_strCPU.c_str(), 690.0f, 40.0f, 0, 0, 1.0f, true, 0.5f, 0.0f, 0.0f);
}

bool GameFrame()
{
    Checkpoint(kFileID);
    const float tmp_fDelta = g_pVLA->TimerGetDelta();
    // The clock advances only while a game is being played, so it stands still under a dialog.
    if (g_iGameState != kStateNoGame && g_iGameState != kStateDialog)
    {
        g_dElapsedTime += tmp_fDelta;
        ShowClock(RoundTime(static_cast<float>(g_dElapsedTime)));
    }
    // Order matters: the click marks the tile, the GUI updates, the marked tile is deleted and the
    // solved check runs. Only then is the frame rendered, so a removed tile is never drawn.
    HandleClick();
    g_pGUI->Update();
    RemoveClickedTiles();
    if (g_iGameState != kStateNoGame && g_iGameState != kStateDialog && IsSolved())
        FinishGame();
    if (g_pVLA->KeyboardIsKeyClicked(kKeyF2))
        g_bShowFrameRate = !g_bShowFrameRate;
    g_pVLA->SceneBegin();
    g_pVLA->SceneClearScreen(0.0f, 0.0f, 0.0f);
    g_pGUI->Render();
    DrawCursor();
    if (g_bShowFrameRate)
        DrawFrameRate();
    g_pVLA->SceneEnd();
    g_pVLA->ScenePresent();
    if (g_pVLA->KeyboardIsKeyClicked(kKeyF9))
        g_pVLA->SceneMakeScreenshot();
    // The main loop always receives true.
    return true;
}
