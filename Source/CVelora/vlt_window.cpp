// Program entry (single-instance guard, fault protection, engine lifetime) and the game
// window: creation, removal and the window procedure that reports activation changes.
#include "CVelora/cvelora.h"

#include "Platform/plat_sys.h"
#include "Platform/plat_window.h"

#include <cstdio>
#include <new>

namespace
{
constexpr int kFileID = 111;
constexpr const char* kWindowClassName = "vla_gamewindow";

// Shared by CreateGameWindow, GameWindowProc and the two accessors. GameWindowProc compares
// against it, so the engine's focus callbacks run only when the state actually changes, not on
// every activation message.
bool g_bWindowActive = false;
} // namespace

bool IsWindowActive()
{
    return g_bWindowActive;
}
void SetWindowActive(bool fp_bActive)
{
    g_bWindowActive = fp_bActive;
}

// Returns 0 both when the game ran and when another instance already holds the lock. A lock that
// could not be taken at all only produces a warning inside the guarded run, and the game still
// starts.
int VeloraProgramEntry(VLAGameMain fp_pfnGameMain)
{
    std::string tmp_strLockError;
    const PlatInstanceLock tmp_Lock = PlatAcquireSingleInstance("Velora2D App", &tmp_strLockError);
    if (tmp_Lock == PlatInstanceLock::HeldElsewhere)
        return 0;
    ReportFatalError(
        [fp_pfnGameMain, tmp_Lock, &tmp_strLockError]
        {
            Checkpoint(kFileID);
            // nothrow new turns an allocation failure into a null pointer, which is then reported
            // through ThrowGeneral with its own message.
            CVelora* tmp_pVLA = new (std::nothrow) CVelora;
            if (tmp_pVLA == nullptr)
                ThrowGeneral("Cannot create CVelora object!");
            if (tmp_Lock == PlatInstanceLock::Failed)
                ReportSingleInstanceLockFailure(tmp_strLockError);
            // The game main receives the engine and returns before Shutdown and the delete run.
            fp_pfnGameMain(tmp_pVLA);
            // The teardown runs before the delete: its errors reach the handler here.
            tmp_pVLA->Shutdown();
            delete tmp_pVLA;
        });
    return 0;
}

void ReportSingleInstanceLockFailure(const std::string& fp_strReason)
{
    const std::string tmp_strText =
        "Cannot take the single-instance lock (" + fp_strReason + "); running without it.";
    std::fprintf(stderr, "%s\n", tmp_strText.c_str());
    VLALogAddEntry(tmp_strText, 5);
}

void CreateGameWindow(PlatWindow*& fp_pWindow, int fp_iWidth, int fp_iHeight, bool fp_bWindowed)
{
    Checkpoint(kFileID);
    if (!PlatRegisterWindowClass(kWindowClassName))
        ThrowGeneral("Cannot register window class!");
    const CVelora* tmp_pVLA = GetEngine();
    // With no engine yet, the window is created with an empty title instead of failing.
    const std::string tmp_strTitle = tmp_pVLA != nullptr ? tmp_pVLA->m_strAppName : std::string();
    PlatWindow* tmp_pWindow = PlatCreateWindow(tmp_strTitle, fp_iWidth, fp_iHeight, fp_bWindowed);
    if (tmp_pWindow == nullptr)
        ThrowGeneral("Invalid window handle returned by CreateWindowEx()");
    // The out parameter is written only once the window exists, so on failure it keeps its
    // previous value.
    fp_pWindow = tmp_pWindow;
    // Already active when shown, so the first activation does not count as a focus gain.
    g_bWindowActive = true;
    PlatShowWindow(tmp_pWindow);
}

void DestroyGameWindow(PlatWindow* fp_pWindow)
{
    Checkpoint(kFileID);
    PlatHideWindow(fp_pWindow);
    PlatDestroyWindow(fp_pWindow);
    PlatUnregisterWindowClass();
}

void GameWindowProc(PlatWindow*, int fp_iMessage, int fp_iParam)
{
    switch (fp_iMessage)
    {
    case kWM_DESTROY:
        // Cleared before the quit message is posted, so IsWindowActive already reports false while
        // the program shuts down.
        g_bWindowActive = false;
        PlatPostQuitMessage();
        break;
    case kWM_ACTIVATE:
        // Parameter values 1 and 2 count as activation and any other value as deactivation; each
        // branch acts only on a change of the flag.
        if (fp_iParam == 1 || fp_iParam == 2)
        {
            if (!g_bWindowActive)
            {
                g_bWindowActive = true;
                // Without an engine only the flag changes.
                if (CVelora* tmp_pVLA = GetEngine())
                    tmp_pVLA->OnFocusGained();
            }
        }
        else if (g_bWindowActive)
        {
            g_bWindowActive = false;
            if (CVelora* tmp_pVLA = GetEngine())
                tmp_pVLA->OnFocusLost();
        }
        break;
    default:
        break;
    }
}
