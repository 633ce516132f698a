// The game's entry routine (see engineroutine.h).
#include "Game/engineroutine.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"
#include "Game/cgame_element.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"

namespace
{
constexpr int kFileID = 1005;
constexpr int kMusicFade = 3000;

int g_iShutdownCount = 0;

// The engine calls it while it is deleted after a fatal error.
void OnTermination()
{
    ShutdownGame();
}
} // namespace

void ShutdownGame()
{
    Checkpoint(kFileID);
    // An error raised while shutting down leads back here through the termination callback;
    // the second call must not free the board or the manager again.
    if (g_iShutdownCount > 0)
        return;
    ++g_iShutdownCount;
    ClearBoard();
    if (g_pVLA != nullptr)
        g_pVLA->StopMusic(kMusicFade);
    if (g_pGUI != nullptr)
    {
        delete g_pGUI;
        g_pGUI = nullptr;
    }
}

int GetShutdownGameCount()
{
    return g_iShutdownCount;
}

void GameMain(CVelora* fp_pVLA)
{
    Checkpoint(kFileID);
    g_pVLA = fp_pVLA;
    g_pVLA->SetAppName("Quibbet", "v. 1.0");
    g_pVLA->RegisterCallback(OnTermination, VLACB_TERMINATION);
    Engine_InitResourcesSubsystem();
    if (!IsQuitRequested())
        CheckVideoModes();
    if (!IsQuitRequested())
        StartEngineSubsystems();
    if (!IsQuitRequested())
    {
        GameModInit();
        RunMainLoop(GameFrame);
    }
    ShutdownGame();
}
