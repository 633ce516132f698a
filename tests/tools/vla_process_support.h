// Runs `vla` for the tool tests as a person at a terminal would: in the foreground with its
// output in files, or in the background while the test plays it through the real window on the
// virtual display and watches what a person could (files the game writes, the screen, its exit).
#pragma once

#include "test_support.h"
#include "xdotool_support.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

// `vla ARGS` with standard output in vla.out and standard error in vla.err; the exit status.
inline int RunVlaTool(const std::string& fp_strArgs)
{
    const std::string tmp_strCmd = "SDL_AUDIODRIVER=dummy " + std::string(VLA_TOOL_PATH) + " " +
                                   fp_strArgs + " >vla.out 2>vla.err";
    const int tmp_iRaw = std::system(tmp_strCmd.c_str());
    return WIFEXITED(tmp_iRaw) ? WEXITSTATUS(tmp_iRaw) : -1;
}

// Polls fp_Done every 0.1 s until it comes true or fp_iSeconds have passed; whether it did.
inline bool WaitUntil(const std::function<bool()>& fp_Done, int fp_iSeconds = 60)
{
    const auto tmp_End = std::chrono::steady_clock::now() + std::chrono::seconds(fp_iSeconds);
    while (std::chrono::steady_clock::now() < tmp_End)
    {
        if (fp_Done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return fp_Done();
}

// A key or the left button held for 0.8 s: input is polled once per frame, and a
// software-rendered frame of the sanitized build can take a few tenths of a second.
inline void HoldKey(const std::string& fp_strKeysym)
{
    XDo("keydown " + fp_strKeysym);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    XDo("keyup " + fp_strKeysym);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}
inline void HoldButton()
{
    XDo("mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    XDo("mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// `vla ARGS` in the background, output in fp_strOut and fp_strErr; killed if still running
// when the object goes.
class CVlaBackground
{
public:
    CVlaBackground(const std::string& fp_strArgs, const std::string& fp_strOut = "vla.out",
                   const std::string& fp_strErr = "vla.err")
    {
        const std::string tmp_strCmd = "exec env SDL_AUDIODRIVER=dummy " +
                                       std::string(VLA_TOOL_PATH) + " " + fp_strArgs + " >" +
                                       fp_strOut + " 2>" + fp_strErr;
        std::string tmp_strSh = "/bin/sh", tmp_strC = "-c", tmp_strArg = tmp_strCmd;
        char* tmp_Argv[] = {tmp_strSh.data(), tmp_strC.data(), tmp_strArg.data(), nullptr};
        if (posix_spawn(&m_Pid, "/bin/sh", nullptr, nullptr, tmp_Argv, environ) != 0)
            m_Pid = -1;
    }
    ~CVlaBackground()
    {
        if (m_Pid > 0)
        {
            // The whole family: a watching run has a child of its own.
            kill(m_Pid, SIGTERM);
            if (!WaitUntil([this] { return Running() == false; }, 10))
            {
                kill(m_Pid, SIGKILL);
                waitpid(m_Pid, nullptr, 0);
            }
        }
    }
    CVlaBackground(const CVlaBackground&) = delete;
    CVlaBackground& operator=(const CVlaBackground&) = delete;

    bool Started() const { return m_Pid > 0; }
    bool Running()
    {
        if (m_Pid <= 0)
            return false;
        int tmp_iStatus = 0;
        if (waitpid(m_Pid, &tmp_iStatus, WNOHANG) != m_Pid)
            return true;
        m_Pid = -1;
        m_iStatus = WIFEXITED(tmp_iStatus) ? WEXITSTATUS(tmp_iStatus) : -1;
        return false;
    }
    // The exit status once it ended by itself within fp_iSeconds; -2 when it did not.
    int WaitForExit(int fp_iSeconds = 60)
    {
        return WaitUntil([this] { return !Running(); }, fp_iSeconds) ? m_iStatus : -2;
    }

private:
    pid_t m_Pid = -1;
    int m_iStatus = -1;
};

// The window of `vla run` (waits for it to be mapped) with the input focus; "" when none.
inline std::string FocusRunWindow()
{
    std::string tmp_strWid;
    for (int i = 0; i < 3 && tmp_strWid.empty(); ++i)
        tmp_strWid = XWindowId("Velora2D script host");
    if (!tmp_strWid.empty())
        XDo("windowfocus --sync " + tmp_strWid);
    return tmp_strWid;
}
