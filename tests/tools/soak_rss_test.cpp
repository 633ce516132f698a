// The soak run's memory judge (tools/soak_rss.py), run as a program on made-up sample series:
// start-up, noise, short peaks and a fall at the end pass; a steady leak, a leak of a few MiB
// per game and a fast leak in a two-minute run fail; a run too short to judge is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct Judged
{
    int m_iStatus;
    std::string m_strOut;
};

// Writes one sample every two seconds from 0 to fp_dSeconds, size in MiB from fp_Size, and
// runs the judge with a limit of 4 MiB.
Judged Judge(double fp_dSeconds, const std::function<double(double)>& fp_Size)
{
    // Named by process: test processes may run side by side.
    const std::string tmp_strBase =
        (std::filesystem::temp_directory_path() / ("soak_rss_test." + std::to_string(getpid())))
            .string();
    const std::string tmp_strLog = tmp_strBase + ".log";
    const std::string tmp_strOut = tmp_strBase + ".out";
    {
        std::ofstream tmp_Log(tmp_strLog);
        for (double t = 0; t <= fp_dSeconds + 1e-9; t += 2)
            tmp_Log << t << " " << std::lround(fp_Size(t) * 1024) << "\n";
    }
    // A library preloaded for the sanitizer run is not the interpreter's business.
    const std::string tmp_strCmd = std::string("env -u LD_PRELOAD ") + SOAK_PYTHON + " " +
                                   SOAK_RSS_SCRIPT + " " + tmp_strLog + " 4 >" + tmp_strOut +
                                   " 2>&1";
    const int tmp_iRaw = std::system(tmp_strCmd.c_str());
    std::ifstream tmp_In(tmp_strOut);
    std::stringstream tmp_Text;
    tmp_Text << tmp_In.rdbuf();
    std::filesystem::remove(tmp_strLog);
    std::filesystem::remove(tmp_strOut);
    return {WIFEXITED(tmp_iRaw) ? WEXITSTATUS(tmp_iRaw) : -1, tmp_Text.str()};
}

// A repeatable wobble of +-0.8 MiB.
double Noise(double t)
{
    return 0.8 * std::sin(t * 1.7) * std::cos(t * 0.31);
}

struct Case
{
    const char* m_szName;
    double m_dSeconds;
    std::function<double(double)> m_Size;
    int m_iStatus; // 0 settled, 2 still growing, 1 too short to judge
};

void PrintTo(const Case& fp_Case, std::ostream* fp_pOut)
{
    *fp_pOut << fp_Case.m_szName;
}

class SoakRssJudge : public testing::TestWithParam<Case>
{
};

TEST_P(SoakRssJudge, Verdict)
{
    const Judged tmp_Result = Judge(GetParam().m_dSeconds, GetParam().m_Size);
    EXPECT_EQ(tmp_Result.m_iStatus, GetParam().m_iStatus) << tmp_Result.m_strOut;
    EXPECT_EQ(tmp_Result.m_strOut.rfind("RSS: ", 0), 0u) << tmp_Result.m_strOut;
}

INSTANTIATE_TEST_SUITE_P(
    Series, SoakRssJudge,
    testing::Values(
        Case{"FlatWithNoise", 600, [](double t) { return 120 + Noise(t); }, 0},
        Case{"StartUpRampThenFlat", 600,
             [](double t) { return t < 25 ? 4 + 116 * t / 25 : 120 + Noise(t); }, 0},
        Case{"ShortPeaks", 600,
             [](double t) { return std::fmod(t, 30) == 0 && t > 60 ? 140 : 120 + Noise(t); }, 0},
        Case{"FallAtTheEnd", 120, [](double t) { return t > 110 ? 110 : 120 + Noise(t); }, 0},
        Case{"SlowGrowthWithinTheLimit", 600, [](double t) { return 120 + t / 600 * 3; }, 0},
        Case{"SteadyLeakOfOneMiBAMinute", 600, [](double t) { return 120 + t / 60 + Noise(t); }, 2},
        Case{"TwoMiBEveryGameOfThirtySeconds", 600,
             [](double t) { return 120 + 2 * std::floor(t / 30) + Noise(t); }, 2},
        Case{"TenMiBAMinuteInATwoMinuteRun", 120,
             [](double t) { return 120 + 10 * t / 60 + Noise(t); }, 2},
        Case{"RunOfEightySeconds", 80, [](double) { return 120.0; }, 1}),
    [](const testing::TestParamInfo<Case>& fp_Info) { return fp_Info.param.m_szName; });

TEST(SoakRssFigures, SizesAtOneMinuteAndAtTheEnd)
{
    const Judged tmp_Result = Judge(120, [](double t) { return t <= 60 ? 100 : 101; });
    EXPECT_EQ(tmp_Result.m_iStatus, 0) << tmp_Result.m_strOut;
    EXPECT_NE(tmp_Result.m_strOut.find("RSS: 100.0 MiB at 1 min (60 s), 101.0 MiB at the end "
                                       "(120 s), peak 101.0 MiB; growth 1.0 MiB (limit 4.0)"),
              std::string::npos)
        << tmp_Result.m_strOut;
    EXPECT_NE(tmp_Result.m_strOut.find("; 61 samples"), std::string::npos) << tmp_Result.m_strOut;
}
} // namespace
