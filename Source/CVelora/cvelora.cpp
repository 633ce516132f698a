// The engine root object: construction and ordered teardown, callbacks, the frame timer,
// focus handling, the engine step and the main loop.
#include "CVelora/cvelora.h"
#include "CVelora/cvelora_gfx_texahead.h"

#include "Platform/plat_sys.h"
#include "Platform/plat_window.h"

#include <exception>
#include <iterator>

namespace
{
// File identifier that every Checkpoint call in this file records; a fatal report prints the last
// recorded FileID and line next to the error.
constexpr int kFileID = 112;

// Set by the constructor and cleared by the destructor only while it still points at that object;
// GetEngine hands it out and FatalShutdown deletes through it.
CVelora* g_pEngine = nullptr;
// Ends RunMainLoop once set, either by RequestQuit or by a Quit message; it stays set until
// ResetQuitRequest, so a later RunMainLoop would return without a single step.
bool g_bQuitRequested = false;
} // namespace

CVelora::CVelora()
{
    Checkpoint(kFileID);
    g_pEngine = this;
    m_uiCurrentTime = PlatGetTime();
    // Starting one tick behind gives the first UpdateTimer a positive interval; the unsigned
    // subtraction there also wraps correctly if the clock read 0.
    m_uiPreviousTime = m_uiCurrentTime - 1;
    // Each run starts a new log.
    PlatDeleteFile(kLogFileName);
}

CVelora::~CVelora()
{
    Checkpoint(kFileID);
    // Shutdown resumes at m_iTeardownStep, so each caught error uses up the step that raised it
    // and the loop ends after the last step has run.
    while (true)
    {
        try
        {
            Shutdown();
            break;
        }
        catch (...)
        {
            ReportFatalErrorRecord(std::current_exception());
        }
    }
    // A newer engine that registered itself meanwhile keeps its registration.
    if (g_pEngine == this)
        g_pEngine = nullptr;
}

void CVelora::Shutdown()
{
    Checkpoint(kFileID);
    // Subsystems stop in this order, each only if it was started.
    using Step = void (*)(CVelora&);
    // Captureless lambdas decay to plain function pointers, so the table is built once. The order
    // is termination callback, input, sound, graphics, resources, scripts, log footer: if the
    // graphics step raises, m_iTeardownStep is already 4, and the next call starts with resources.
    static constexpr Step kSteps[] = {
        [](CVelora& v)
        {
            // FatalShutdown sets m_bFatalShutdown before deleting the engine, so the termination
            // callback runs only on that path and never on a normal exit.
            if (v.m_bFatalShutdown && v.m_pfnTermination != nullptr)
                v.m_pfnTermination();
        },
        [](CVelora& v)
        {
            if (v.m_bInpInitialised)
                v.InpDeinit();
        },
        [](CVelora& v)
        {
            if (v.m_bSfxInitialised)
                v.DeinitSoundSubsystem();
        },
        [](CVelora& v)
        {
            if (v.m_bGfxStarted)
                v.GfxDeinit();
        },
        [](CVelora& v)
        {
            if (v.m_bResInitialised)
                v.DeinitResourcesSubsystem();
        },
        [](CVelora& v)
        {
            if (v.m_bScrInitialised)
                v.DeinitScriptsSubsystem();
        },
        [](CVelora& v)
        {
            v.LogAddEmptyLines(1);
            v.LogAddSeparator(1);
            v.LogAddSeparator(1);
            v.LogAddEntry("End of log.", 3);
            v.LogAddSeparator(1);
            v.LogAddSeparator(1);
            v.LogAddEmptyLines(1);
        },
    };
    // A step is counted before it runs: one that raised is not tried again.
    while (m_iTeardownStep < static_cast<int>(std::size(kSteps)))
        kSteps[m_iTeardownStep++](*this);
}

void CVelora::SetAppName(const std::string& fp_strName, const std::string& fp_strVersion)
{
    Checkpoint(kFileID);
    m_strAppName = fp_strName;
    m_strAppVersion = fp_strVersion;
    // Before the window exists, only the stored name and version change.
    if (m_pWindow != nullptr)
        PlatSetWindowTitle(m_pWindow, m_strAppName);

    // The local time is read once, so the date line and the time line describe the same moment.
    const PlatLocalTime tmp_Now = PlatGetLocalTime();
    LogAddEmptyLines(2);
    LogAddSeparator(1);
    LogAddEntry("Starting " + fp_strName + " " + fp_strVersion, 3);
    LogAddEntry(std::string("Powered by Velora2D Engine ") + kEngineVersion, 3);
    // __DATE__ and __TIME__ give the moment this file was compiled.
    LogAddEntry(std::string("Built: ") + __DATE__ + "   " + __TIME__, 3);
    LogAddEmptyLines(1);
    LogAddEntry("Execution date: " + std::to_string(tmp_Now.day) + "." +
                    std::to_string(tmp_Now.month) + "." + std::to_string(tmp_Now.year),
                3);
    LogAddEntry("Execution time: " + std::to_string(tmp_Now.hour) + ":" +
                    std::to_string(tmp_Now.minute),
                3);
    LogAddSeparator(1);
    LogAddEmptyLines(2);
}

void CVelora::RegisterCallback(VLACallback fp_pfnFunc, int fp_iKind)
{
    Checkpoint(kFileID);
    LogAddSeparator(1);
    switch (fp_iKind)
    {
    case VLACB_LOSTFOCUS:
        m_pfnLostFocus = fp_pfnFunc;
        LogAddEntry("Callback function for lost focus registered.", 4);
        break;
    case VLACB_RESTOREDFOCUS:
        m_pfnRestoredFocus = fp_pfnFunc;
        LogAddEntry("Callback function for restored focus registered.", 4);
        break;
    case VLACB_TERMINATION:
        m_pfnTermination = fp_pfnFunc;
        LogAddEntry("Callback function for termination registered.", 4);
        break;
    // An unknown kind changes no callback but still writes the separators and the empty line.
    default:
        break;
    }
    LogAddSeparator(1);
    LogAddEmptyLines(1);
}

int CVelora::ProcessMessages()
{
    PlatMessage tmp_Msg;
    // Drains the whole queue before returning 0. A Quit returns -1 at once and leaves any later
    // messages queued.
    while (PlatPeekMessage(tmp_Msg))
    {
        switch (tmp_Msg.m_Type)
        {
        case PlatMsg::Quit:
            return -1;
        case PlatMsg::Destroy:
            GameWindowProc(m_pWindow, kWM_DESTROY, 0);
            break;
        case PlatMsg::Activate:
            // The activation parameter is passed through unchanged to the window procedure.
            GameWindowProc(m_pWindow, kWM_ACTIVATE, tmp_Msg.m_iParam);
            break;
        case PlatMsg::Other:
            break;
        }
    }
    return 0;
}

int CVelora::UpdateAllSystems()
{
    // The value is -1 to quit, 0 when no frame should run (window inactive or device not usable),
    // and 1 when the timer, input and music have been updated for a frame.
    if (ProcessMessages() == -1)
        return -1;
    if (!IsWindowActive())
        return 0;
    // The device check runs only once a device exists, so a missing device does not hold back the
    // step.
    if (m_pD3DDevice != nullptr && !GfxCheckDevice())
        return 0;
    UpdateTimer();
    InpUpdate();
    UpdateMusic();
    return 1;
}

void CVelora::UpdateTimer()
{
    const uint32_t tmp_uiNow = PlatGetTime();
    // Subtracting in unsigned form and then casting stays correct across a clock wrap. With
    // previous 1000 and now 1016, the delta is 16 and the step is 0.016 s.
    m_iDelta = static_cast<int32_t>(tmp_uiNow - m_uiPreviousTime);
    m_uiCurrentTime = tmp_uiNow;
    m_uiPreviousTime = tmp_uiNow;
    // A stall (window drag, loading, breakpoint) must not produce one huge frame.
    if (m_iDelta > 300)
        m_iDelta = 300;
    if (m_iDelta < 1)
        m_iDelta = 1;
    m_iFPSAccumulator += m_iDelta;
    m_fDeltaSeconds = static_cast<float>(m_iDelta) * 0.001f;
    // With 16 ms frames after a reset, the 62nd frame leaves the counter at 62 and the accumulator
    // at 992. The 63rd reaches 1008, so the FPS becomes 63. The 8 ms above 1000 are dropped.
    if (m_iFPSAccumulator >= 1000)
    {
        m_iFPS = m_iFrameCounter + 1;
        m_iFPSAccumulator = 0;
        m_iFrameCounter = 0;
    }
    else
    {
        ++m_iFrameCounter;
    }
}

void CVelora::OnFocusGained()
{
    LogAddLine("FOCUS GAINED");
    // The callback runs before the timer reset, so any time it takes falls into the interval that
    // the reset absorbs.
    if (m_pfnRestoredFocus != nullptr)
        m_pfnRestoredFocus();
    // The first step absorbs the inactive period, the second restarts the measurement.
    UpdateTimer();
    UpdateTimer();
    InpReacquire();
    ResumeAudio();
}

void CVelora::OnFocusLost()
{
    if (m_pfnLostFocus != nullptr)
        m_pfnLostFocus();
    LogAddLine("FOCUS LOST");
    // Pending quads are discarded instead of drawn while the window has no focus.
    VQuadDropBatch();
    // Audio is paused only when the sound subsystem was initialised.
    if (m_bSfxInitialised)
        PauseAudio();
}

CVelora* GetEngine()
{
    Checkpoint(kFileID);
    // RunMainLoop calls through this pointer directly, so the loop needs a constructed engine.
    return g_pEngine;
}

void RunMainLoop(VLAFrameFunc fp_pfnFrame)
{
    while (!g_bQuitRequested)
    {
        const int tmp_iResult = GetEngine()->UpdateAllSystems();
        if (tmp_iResult == 0)
            PlatWaitMessage();
        else if (tmp_iResult == -1)
            g_bQuitRequested = true;
        else if (!fp_pfnFrame())
            return;
    }
}

void RequestQuit()
{
    // Takes effect at the next check of RunMainLoop, after the current frame has finished.
    g_bQuitRequested = true;
}
bool IsQuitRequested()
{
    return g_bQuitRequested;
}
void ResetQuitRequest()
{
    g_bQuitRequested = false;
}
