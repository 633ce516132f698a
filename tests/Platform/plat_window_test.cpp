// The game window on a real (virtual) display: sizes by mode, title, and the activation flag.
#include "CVelora/cvelora.h"
#include "Platform/plat_window.h"
#include "test_support.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
class WindowTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ResetQuitRequest();
        m_pVLA = new CVelora;
        m_pVLA->SetAppName("Quibbet", "v. 1.0");
    }
    void TearDown() override
    {
        if (m_pVLA->m_pWindow != nullptr)
            DestroyGameWindow(m_pVLA->m_pWindow);
        delete m_pVLA;
        TempDirTest::TearDown();
    }
    CVelora* m_pVLA = nullptr;
};
} // namespace

TEST_F(WindowTest, WindowedClientAreaIsExactlyTheRequestedSize)
{
    CreateGameWindow(m_pVLA->m_pWindow, 800, 600, true);
    ASSERT_NE(m_pVLA->m_pWindow, nullptr);
    EXPECT_TRUE(IsWindowActive());
    EXPECT_FALSE(PlatIsFullScreen(m_pVLA->m_pWindow));
    int w = 0, h = 0;
    PlatGetClientSize(m_pVLA->m_pWindow, w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST_F(WindowTest, FullScreenCoversTheDesktop)
{
    CreateGameWindow(m_pVLA->m_pWindow, 800, 600, false);
    ASSERT_NE(m_pVLA->m_pWindow, nullptr);
    EXPECT_TRUE(PlatIsFullScreen(m_pVLA->m_pWindow));
    int w = 0, h = 0;
    PlatGetClientSize(m_pVLA->m_pWindow, w, h);
    // The tests run on a 1024 x 768 virtual screen.
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheMainLoop)
{
    CreateGameWindow(m_pVLA->m_pWindow, 640, 480, true);
    static int s_iFrames = 0;
    s_iFrames = 0;
    RunMainLoop(
        []
        {
            if (++s_iFrames == 2)
                PlatPostDestroy(); // what the window system sends when the user closes it
            return true;
        });
    EXPECT_EQ(s_iFrames, 2);
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_FALSE(IsWindowActive());
}

// Where SDL reaches no display it must not fall back to drawing off screen: the player would
// get a game that runs where nobody sees it. A display server that is not yet (or, while it
// resets, not at the moment) accepting connections is waited for briefly.
namespace
{
// A display number nobody serves on this machine; tests running side by side start their
// searches at different numbers.
int FreeDisplayNumber()
{
    const int tmp_iFirst = 200 + static_cast<int>(getpid() % 400);
    for (int n = tmp_iFirst; n < tmp_iFirst + 100; ++n)
    {
        const std::string tmp_strN = std::to_string(n);
        if (!FileExists("/tmp/.X11-unix/X" + tmp_strN) &&
            !FileExists("/tmp/.X" + tmp_strN + "-lock"))
            return n;
    }
    return -1;
}

// Standard output of a shell command.
std::string RunAndRead(const std::string& fp_strCommand)
{
    std::string tmp_strOut;
    if (std::FILE* tmp_pPipe = popen(fp_strCommand.c_str(), "r"))
    {
        char tmp_aBuf[256];
        size_t n = 0;
        while ((n = std::fread(tmp_aBuf, 1, sizeof(tmp_aBuf), tmp_pPipe)) > 0)
            tmp_strOut.append(tmp_aBuf, n);
        pclose(tmp_pPipe);
    }
    return tmp_strOut;
}

// Sets the display variables for one test and restores them after.
class DisplayEnvTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        for (const char* tmp_pszName : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        {
            const char* tmp_pszValue = std::getenv(tmp_pszName);
            m_Saved.emplace_back(tmp_pszName, tmp_pszValue
                                                  ? std::optional<std::string>(tmp_pszValue)
                                                  : std::nullopt);
            unsetenv(tmp_pszName);
        }
        m_iDisplay = FreeDisplayNumber();
        ASSERT_GT(m_iDisplay, 0);
        setenv("DISPLAY", (":" + std::to_string(m_iDisplay)).c_str(), 1);
    }
    void TearDown() override
    {
        PlatUnregisterWindowClass();
        if (m_Server > 0)
        {
            kill(m_Server, SIGTERM);
            waitpid(m_Server, nullptr, 0);
        }
        for (const auto& [tmp_strName, tmp_Value] : m_Saved)
        {
            if (tmp_Value)
                setenv(tmp_strName.c_str(), tmp_Value->c_str(), 1);
            else
                unsetenv(tmp_strName.c_str());
        }
        TempDirTest::TearDown();
    }
    // Starts a virtual display server on the test's display after fp_iDelayMs.
    void StartServerAfter(int fp_iDelayMs)
    {
        const std::string tmp_strDisplay = ":" + std::to_string(m_iDisplay);
        m_Server = fork();
        if (m_Server == 0)
        {
            usleep(static_cast<useconds_t>(fp_iDelayMs) * 1000);
            execlp("Xvfb", "Xvfb", tmp_strDisplay.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
    int m_iDisplay = -1;
    pid_t m_Server = -1;
};
} // namespace

TEST_F(DisplayEnvTest, NoReachableDisplayIsAFailureNotAnInvisibleWindow)
{
    EXPECT_FALSE(PlatRegisterWindowClass("Display test"));
}

TEST_F(DisplayEnvTest, TheWindowReachesADisplayThatStartsAcceptingShortlyAfter)
{
    StartServerAfter(300);
    ASSERT_TRUE(PlatRegisterWindowClass("Display test"));
    PlatWindow* tmp_pWindow = PlatCreateWindow("Display test", 320, 240, true);
    ASSERT_NE(tmp_pWindow, nullptr);
    PlatShowWindow(tmp_pWindow);
    // Seen from outside, as a person's tools see it: the window is on that display.
    std::string tmp_strFound;
    for (int i = 0; i < 20 && tmp_strFound.empty(); ++i, usleep(100000))
        tmp_strFound = RunAndRead("xdotool search --name '^Display test$' 2>/dev/null");
    PlatDestroyWindow(tmp_pWindow);
    EXPECT_FALSE(tmp_strFound.empty());
}
