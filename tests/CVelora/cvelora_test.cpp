// The engine root: timer clamp and FPS, focus handling, callbacks and the main loop.
#include "CVelora/cvelora.h"
#include "Platform/plat_sys.h"
#include "Platform/plat_window.h"
#include "test_support.h"

namespace
{
// Fake millisecond clock read by FakeClock; tests move it forward before each update so every
// delta is exact.
uint32_t g_uiNow = 0;
uint32_t FakeClock()
{
    return g_uiNow;
}

class EngineTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Starting at 100000 lets the constructor prime the previous time one below it, at 99999;
        // the fake source has to be installed before new CVelora reads the time.
        g_uiNow = 100000;
        PlatSetTimeSource(FakeClock);
        ResetQuitRequest();
        m_pVLA = new CVelora;
    }
    void TearDown() override
    {
        delete m_pVLA;
        SetWindowActive(false);
        PlatSetTimeSource(nullptr);
        TempDirTest::TearDown();
    }
    CVelora* m_pVLA = nullptr;
};

int g_iLost = 0;
int g_iRestored = 0;
void OnLost()
{
    ++g_iLost;
}
void OnRestored()
{
    ++g_iRestored;
}
} // namespace

TEST_F(EngineTest, ConstructionPrimesTheTimer)
{
    EXPECT_EQ(GetEngine(), m_pVLA);
    EXPECT_EQ(m_pVLA->m_uiCurrentTime, 100000u);
    EXPECT_EQ(m_pVLA->m_uiPreviousTime, 99999u);
    EXPECT_EQ(m_pVLA->m_iDelta, 1);
    EXPECT_EQ(m_pVLA->TimerGetFPS(), 1);
}

TEST_F(EngineTest, TimerDeltaIsClampedTo1To300)
{
    struct Row
    {
        uint32_t step;
        int delta;
        float seconds;
    };
    // Each row adds its step to the clock: 5000 ms clamps to 300, a zero step still counts 1 ms,
    // and 301 clamps to 300. TimerGetDelta is m_iDelta in seconds, so 16 gives 0.016.
    const Row rows[] = {
        {5000, 300, 0.3f}, {0, 1, 0.001f}, {16, 16, 0.016f}, {300, 300, 0.3f}, {301, 300, 0.3f}};
    for (const Row& row : rows)
    {
        g_uiNow += row.step;
        m_pVLA->UpdateTimer();
        EXPECT_EQ(m_pVLA->m_iDelta, row.delta) << row.step;
        EXPECT_FLOAT_EQ(m_pVLA->TimerGetDelta(), row.seconds) << row.step;
    }
}

TEST_F(EngineTest, FpsFirstValueIs101WithSteady10msFrames)
{
    // Construction primed the previous time at 99999, so the first step lands at 100009.
    g_uiNow -= 1;
    // The constructor's 1 ms frame, the 9 ms first step and 98 steps of 10 ms make 990 ms over 100
    // frames, which is below a second, so the primed FPS of 1 stays.
    for (int step = 1; step <= 99; ++step)
    {
        g_uiNow += 10;
        m_pVLA->UpdateTimer();
        ASSERT_EQ(m_pVLA->TimerGetFPS(), 1) << step;
    }
    // This step brings the total to 1000 ms over 101 frames, giving 101; the next 100 steps of 10
    // ms make exactly one second and give 100.
    g_uiNow += 10;
    m_pVLA->UpdateTimer();
    EXPECT_EQ(m_pVLA->TimerGetFPS(), 101);
    for (int step = 1; step <= 100; ++step)
    {
        g_uiNow += 10;
        m_pVLA->UpdateTimer();
    }
    EXPECT_EQ(m_pVLA->TimerGetFPS(), 100);
}

TEST_F(EngineTest, FocusGainRestartsTheFrameMeasurement)
{
    m_pVLA->RegisterCallback(OnLost, VLACB_LOSTFOCUS);
    m_pVLA->RegisterCallback(OnRestored, VLACB_RESTOREDFOCUS);
    g_iLost = g_iRestored = 0;
    SetWindowActive(true);

    // Losing focus deactivates the window, so the update calls OnLost once, runs no frame and
    // returns 0.
    PlatPostActivate(0);
    EXPECT_EQ(m_pVLA->UpdateAllSystems(), 0);
    EXPECT_EQ(g_iLost, 1);
    const int32_t tmp_iAccumulator = m_pVLA->m_iFPSAccumulator;
    const int32_t tmp_iFrames = m_pVLA->m_iFrameCounter;
    g_uiNow += 10000;
    PlatPostActivate(1);
    PlatPostActivate(2); // already active: nothing more
    // Only the message pump: what the window procedure's focus handling did, before any step.
    EXPECT_EQ(m_pVLA->ProcessMessages(), 0);
    EXPECT_EQ(g_iRestored, 1);
    // Two timer steps: the first absorbed the 10 s (clamped to 300 ms), the second measured
    // from the gain. A single step would leave the 300 ms delta for the next frame.
    EXPECT_EQ(m_pVLA->m_iDelta, 1);
    EXPECT_FLOAT_EQ(m_pVLA->TimerGetDelta(), 0.001f);
    // 300 is the clamped 10 s step and 1 is the zero-length step after it, each counted as a
    // frame.
    EXPECT_EQ(m_pVLA->m_iFPSAccumulator, tmp_iAccumulator + 300 + 1);
    EXPECT_EQ(m_pVLA->m_iFrameCounter, tmp_iFrames + 2);

    g_uiNow += 7;
    EXPECT_EQ(m_pVLA->UpdateAllSystems(), 1);
    EXPECT_EQ(m_pVLA->m_iDelta, 7);

    const std::string log = ReadFile(kLogFileName);
    EXPECT_NE(log.find("\nFOCUS LOST\nFOCUS GAINED\n"), std::string::npos);
}

TEST_F(EngineTest, InactiveWindowRunsNoFrames)
{
    SetWindowActive(false);
    EXPECT_EQ(m_pVLA->UpdateAllSystems(), 0);
    SetWindowActive(true);
    EXPECT_EQ(m_pVLA->UpdateAllSystems(), 1);
}

TEST_F(EngineTest, RegisterCallbackLogLines)
{
    m_pVLA->RegisterCallback(OnLost, VLACB_LOSTFOCUS);
    // Kind 4 logs only two separators with no message between them, and it leaves the lost-focus
    // pointer on OnLost.
    m_pVLA->RegisterCallback(OnRestored, 4);
    m_pVLA->RegisterCallback(OnRestored, VLACB_RESTOREDFOCUS);
    m_pVLA->RegisterCallback(OnLost, VLACB_TERMINATION);
    const std::string sep = "|---------------------------------------------------|\n";
    EXPECT_EQ(ReadFile(kLogFileName),
              sep + "   +: Callback function for lost focus registered.\n" + sep + "\n" + sep +
                  sep + "\n" + sep + "   +: Callback function for restored focus registered.\n" +
                  sep + "\n" + sep + "   +: Callback function for termination registered.\n" + sep +
                  "\n");
    EXPECT_EQ(m_pVLA->m_pfnLostFocus, OnLost);
    EXPECT_EQ(m_pVLA->m_pfnRestoredFocus, OnRestored);
    EXPECT_EQ(m_pVLA->m_pfnTermination, OnLost);
}

namespace
{
int g_iFrames = 0;
// True for the first two frames and false on the third, so a loop that honours the return runs
// exactly three frames.
bool StopAfterThree()
{
    return ++g_iFrames < 3;
}
bool NeverCalled()
{
    ++g_iFrames;
    return true;
}
} // namespace

TEST_F(EngineTest, FrameReturningFalseEndsTheLoopWithoutQuitFlag)
{
    SetWindowActive(true);
    g_iFrames = 0;
    RunMainLoop(StopAfterThree);
    EXPECT_EQ(g_iFrames, 3);
    EXPECT_FALSE(IsQuitRequested());
}

TEST_F(EngineTest, QuitMessageEndsTheLoopBeforeAFrame)
{
    SetWindowActive(true);
    g_iFrames = 0;
    // The quit message is queued before the loop starts, so the first pump ends it and sets the
    // quit flag.
    PlatPostQuitMessage();
    RunMainLoop(NeverCalled);
    EXPECT_EQ(g_iFrames, 0);
    EXPECT_TRUE(IsQuitRequested());
}

TEST_F(EngineTest, DestroyMessagePostsQuit)
{
    SetWindowActive(true);
    PlatPostDestroy();
    // A destroy message makes the update return -1 and leaves the window inactive.
    EXPECT_EQ(m_pVLA->UpdateAllSystems(), -1);
    EXPECT_FALSE(IsWindowActive());
}

TEST_F(EngineTest, RequestQuitStopsTheLoop)
{
    RequestQuit();
    g_iFrames = 0;
    RunMainLoop(NeverCalled);
    EXPECT_EQ(g_iFrames, 0);
    EXPECT_TRUE(IsQuitRequested());
}
