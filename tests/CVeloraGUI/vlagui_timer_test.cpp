// Timers: the permanent action every frame, factors over one period (once or looped) for
// program actions and script functions, restart, random intervals in 0.1-second steps from the
// seeded generator with their minimum/maximum rules, and clocks that stand still while disabled.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_timer.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
std::vector<float> g_Factors;
int g_iPermanent = 0;
int g_iRandom = 0;

void OnFactor()
{
    const std::vector<CGUIValue>& a = GetGUI()->GetActionArgs();
    g_Factors.push_back(a.size() == 1 ? a[0].GetFloat() : -1.0f);
}
void OnPermanent()
{
    ++g_iPermanent;
}
void OnRandom()
{
    ++g_iRandom;
}

class GUITimerTest : public GUITest
{
protected:
    void StartTimer(const std::string& fp_strAttrs)
    {
        g_Factors.clear();
        g_iPermanent = 0;
        g_iRandom = 0;
        Start();
        m_pGUI->RegisterAction(OnFactor, "OnFactor");
        m_pGUI->RegisterAction(OnPermanent, "OnPermanent");
        m_pGUI->RegisterAction(OnRandom, "OnRandom");
        RunLua("factors = '' function OnLuaFactor(...) "
               "if factors ~= '' then factors = factors .. ' ' end "
               "factors = factors .. select('#', ...) .. ':' .. tostring((...)) end "
               "function TakeFactors() local s = factors factors = '' return s end");
        LoadGUI("<desktop><timer id=\"T\" " + fp_strAttrs + "/></desktop>");
        m_pTimer = dynamic_cast<CGUITimer*>(Element("T"));
        ASSERT_NE(m_pTimer, nullptr);
    }
    void Frames(int fp_iCount, float fp_fSeconds)
    {
        for (int i = 0; i < fp_iCount; ++i)
            Frame(fp_fSeconds);
    }

    CGUITimer* m_pTimer = nullptr;
};
} // namespace

TEST_F(GUITimerTest, FactorsOverOnePeriod)
{
    struct Row
    {
        const char* m_pszAttrs;
        std::vector<float> m_Factors; // over eight frames of 0.25 s
    };
    const Row tmp_Rows[] = {
        {"factoraction_time=\"1\"", {0.25f, 0.5f, 0.75f}},
        {"factoraction_time=\"1\" factoraction_looped=\"1\"",
         {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f}},
        {"factoraction_time=\"2\"", {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f}},
        // A period that is not positive reports no progress instead of dividing by zero.
        {"factoraction_time=\"0\" factoraction_looped=\"1\"",
         {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(r.m_pszAttrs);
        StartTimer(std::string(r.m_pszAttrs) + " enabled=\"1\" on_factoraction=\"OnFactor\"");
        Frames(8, 0.25f);
        EXPECT_EQ(g_Factors, r.m_Factors);
        TearDown();
        SetUp();
    }
}

TEST_F(GUITimerTest, ScriptFunctionGetsTheFactorAsOneNumber)
{
    StartTimer("enabled=\"1\" on_factoraction=\"OnLuaFactor\"");
    Frames(5, 0.25f);
    m_pVLA->CallScriptFunction("TakeFactors", -1);
    EXPECT_EQ(m_pVLA->m_ScriptResults.at(0).GetString(), "1:0.25 1:0.5 1:0.75");
}

TEST_F(GUITimerTest, RestartRunsThePeriodAgain)
{
    StartTimer("enabled=\"1\" on_factoraction=\"OnFactor\"");
    Frames(6, 0.25f);
    EXPECT_EQ(m_pTimer->m_fPeriodClock, 1.0f);
    g_Factors.clear();
    m_pGUI->ExecuteElementCommand("T", GUICMD_RESTART, 0.0f);
    EXPECT_EQ(m_pTimer->m_fPeriodClock, 0.0f);
    Frames(2, 0.25f);
    EXPECT_EQ(g_Factors, (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(GUITimerTest, DisabledTimerDoesNothingAndItsClocksStandStill)
{
    // Never enabled: timers start disabled like every element.
    StartTimer("on_factoraction=\"OnFactor\" on_permanentaction=\"OnPermanent\" "
               "on_randomaction=\"OnRandom\" randomaction_maxtime=\"0.05\"");
    Frames(5, 0.25f);
    EXPECT_TRUE(g_Factors.empty());
    EXPECT_EQ(g_iPermanent, 0);
    EXPECT_EQ(g_iRandom, 0);
    EXPECT_EQ(m_pTimer->m_fPeriodClock, 0.0f);

    m_pGUI->ExecuteElementCommand("T", GUICMD_ENABLE, 0.0f);
    Frames(2, 0.25f);
    EXPECT_EQ(g_iPermanent, 2);
    EXPECT_EQ(g_iRandom, 2); // an interval of 0: every frame
    // Disabled through the parent: everything pauses where it was.
    m_pGUI->SetElementParam("DESKTOP", "enabled", CGUIValue(false));
    Frames(3, 0.25f);
    EXPECT_EQ(g_iPermanent, 2);
    EXPECT_EQ(m_pTimer->m_fPeriodClock, 0.5f);
    m_pGUI->SetElementParam("DESKTOP", "enabled", CGUIValue(true));
    Frame(0.25f);
    EXPECT_EQ(g_Factors, (std::vector<float>{0.25f, 0.5f, 0.75f}));
}

TEST_F(GUITimerTest, RandomTimeRules)
{
    StartTimer("");
    struct Row
    {
        const char* m_pszParam;
        float m_fValue;
        float m_fMin, m_fMax;    // after the set
        float m_fFirst, m_fLast; // range of the next random time
    };
    // Applied in order to one timer (start: minimum 0, maximum 0.1).
    const Row tmp_Rows[] = {
        // Not above the minimum: maximum := minimum + 1, intervals 0 to 0.9.
        {"randomaction_maxtime", 0.0f, 0.0f, 1.0f, 0.0f, 0.9f},
        // 0.05 is kept; (0.05 - 0) × 10 truncates to 0 steps: the interval is the minimum.
        {"randomaction_maxtime", 0.05f, 0.0f, 0.05f, 0.0f, 0.0f},
        {"randomaction_maxtime", 0.1f, 0.0f, 0.1f, 0.0f, 0.0f},
        // A minimum not below the maximum pushes the maximum to minimum + 1.
        {"randomaction_mintime", 2.0f, 2.0f, 3.0f, 2.0f, 2.9f},
        {"randomaction_maxtime", 2.5f, 2.0f, 2.5f, 2.0f, 2.4f},
        // A negative minimum becomes 0 (and is below the maximum, which stays).
        {"randomaction_mintime", -1.0f, 0.0f, 2.5f, 0.0f, 2.4f},
    };
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(std::string(r.m_pszParam) + " " + std::to_string(r.m_fValue));
        m_pGUI->SetElementParam("T", r.m_pszParam, CGUIValue(r.m_fValue));
        CGUIValue v;
        m_pGUI->GetElementParam("T", "randomaction_mintime", v);
        EXPECT_FLOAT_EQ(v.GetFloat(), r.m_fMin);
        m_pGUI->GetElementParam("T", "randomaction_maxtime", v);
        EXPECT_FLOAT_EQ(v.GetFloat(), r.m_fMax);
        // Many draws: all on the 0.1 grid from the minimum, the whole range reached.
        std::set<int> tmp_Steps;
        for (int i = 0; i < 400; ++i)
        {
            m_pGUI->ExecuteElementCommand("T", GUICMD_RESTART, 0.0f);
            const float tmp_fSteps = (m_pTimer->m_fNextRandomTime - r.m_fMin) * 10.0f;
            EXPECT_NEAR(tmp_fSteps, std::round(tmp_fSteps), 1e-3f);
            tmp_Steps.insert(static_cast<int>(std::lround(tmp_fSteps)));
        }
        EXPECT_EQ(*tmp_Steps.begin(), 0);
        EXPECT_EQ(*tmp_Steps.rbegin(), static_cast<int>(std::lround((r.m_fLast - r.m_fMin) * 10)));
        EXPECT_EQ(static_cast<int>(tmp_Steps.size()),
                  static_cast<int>(std::lround((r.m_fLast - r.m_fMin) * 10)) + 1);
    }
}

TEST_F(GUITimerTest, AHugeMaximumStillDrawsFromTheRange)
{
    StartTimer("");
    for (const float tmp_fMax : {1e30f, std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(tmp_fMax);
        m_pGUI->SetElementParam("T", "randomaction_maxtime", CGUIValue(tmp_fMax));
        std::set<float> tmp_Times;
        for (int i = 0; i < 20; ++i)
        {
            m_pGUI->ExecuteElementCommand("T", GUICMD_RESTART, 0.0f);
            EXPECT_GE(m_pTimer->m_fNextRandomTime, 0.0f);
            EXPECT_LE(m_pTimer->m_fNextRandomTime, tmp_fMax);
            tmp_Times.insert(m_pTimer->m_fNextRandomTime);
        }
        EXPECT_GT(tmp_Times.size(), 1u);
    }
}

TEST_F(GUITimerTest, SeededGeneratorRepeatsTheIntervalsAndTheActionFiresWhenDue)
{
    StartTimer("enabled=\"1\" on_randomaction=\"OnRandom\" randomaction_maxtime=\"1\"");
    auto tmp_Draw = [&](unsigned fp_uSeed)
    {
        std::srand(fp_uSeed);
        std::vector<float> tmp_Times;
        for (int i = 0; i < 20; ++i)
        {
            m_pGUI->ExecuteElementCommand("T", GUICMD_RESTART, 0.0f);
            tmp_Times.push_back(m_pTimer->m_fNextRandomTime);
        }
        return tmp_Times;
    };
    const std::vector<float> tmp_First = tmp_Draw(1234);
    EXPECT_EQ(tmp_Draw(1234), tmp_First);
    // The draw is k × 0.1 with k the generator's next number modulo 10.
    std::srand(99);
    const int k = std::rand() % 10;
    std::srand(99);
    m_pGUI->ExecuteElementCommand("T", GUICMD_RESTART, 0.0f);
    EXPECT_FLOAT_EQ(m_pTimer->m_fNextRandomTime, static_cast<float>(k) * 0.1f);

    // Frames of 0.03 s: the action fires in the first frame whose clock reaches the time.
    const float tmp_fDue = m_pTimer->m_fNextRandomTime;
    int tmp_iFrames = 0;
    while (g_iRandom == 0 && tmp_iFrames < 100)
    {
        Frame(0.03f);
        ++tmp_iFrames;
    }
    EXPECT_EQ(g_iRandom, 1);
    EXPECT_GE(tmp_iFrames * 0.03f + 1e-4f, tmp_fDue);
    EXPECT_LT((tmp_iFrames - 1) * 0.03f, tmp_fDue + 1e-4f);
    // Fired and re-armed: the clock starts again from 0.
    EXPECT_EQ(m_pTimer->m_fRandomClock, 0.0f);
}

TEST_F(GUITimerTest, ParametersAndTheirReadBack)
{
    StartTimer("factoraction_time=\"2.5\" factoraction_looped=\"1\"");
    CGUIValue v;
    m_pGUI->GetElementParam("T", "factoraction_time", v);
    EXPECT_EQ(v.GetFloat(), 2.5f);
    m_pGUI->GetElementParam("T", "factoraction_looped", v);
    EXPECT_TRUE(v.GetBool());
    m_pGUI->GetElementParam("T", "randomaction_maxtime", v);
    EXPECT_FLOAT_EQ(v.GetFloat(), 0.1f);
    EXPECT_FLOAT_EQ(m_pTimer->m_fNextRandomTime, 0.1f);
    EXPECT_EQ(ErrorOf([&] { m_pGUI->GetElementParam("T", "on_randomaction", v); }),
              "Cannot get GUI element param: unknown ID! ID = 122  Element ID = T");
    EXPECT_EQ(ErrorOf([&] { m_pGUI->ExecuteElementCommand("T", 12, 0.0f); }),
              "Cannot execute GUI element command: unknown ID! ID = 12  Element ID = T");
    // A timer draws nothing.
    m_pGUI->SetElementParam("T", "visible", CGUIValue(true));
    m_pVLA->m_pD3DDevice->ResetCounters();
    m_pVLA->SceneBegin();
    m_pGUI->Render();
    m_pVLA->SceneEnd();
    EXPECT_EQ(m_pVLA->m_pD3DDevice->GetCounters().m_uiDrawCalls, 0u);
}
