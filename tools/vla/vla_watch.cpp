// `vla run --watch`: owns the watch of DATA (inotify through glibc's own wrapper: the few calls
// a recursive folder watch needs do not justify a library) and the child runs. Each run is a
// child process, so every restart gets an engine started from nothing, whatever the last run
// left behind (a fatal error, a crash, a script stuck in a loop).
#include "vla_watch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
const char* const kDataDir = "DATA";
// Saving a file is often several events (a temporary file, a rename, an attribute change): a
// change counts once no further event came for this long, or this long after the first.
constexpr int kQuietMilliseconds = 80;
constexpr int kBurstMilliseconds = 400;
// A run asked to stop for a restart gets this long to end in order before it is killed.
constexpr int kStopMilliseconds = 5000;

volatile std::sig_atomic_t g_bInterrupted = 0;
void OnInterrupt(int)
{
    g_bInterrupted = 1;
}

// Editors' swap files and backups are not the game's data.
bool IsEditorScratch(const std::string& fp_strName)
{
    return fp_strName.empty() || fp_strName[0] == '.' || fp_strName.back() == '~';
}

// The watch of every folder under DATA, new folders included.
class CDataWatch
{
public:
    CDataWatch() : m_iFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~CDataWatch()
    {
        if (m_iFd >= 0)
            close(m_iFd);
    }
    CDataWatch(const CDataWatch&) = delete;
    CDataWatch& operator=(const CDataWatch&) = delete;

    bool IsOpen() const { return m_iFd >= 0; }
    int Fd() const { return m_iFd; }

    // Watches fp_strDir and every folder below it; false when fp_strDir cannot be watched.
    bool AddTree(const std::string& fp_strDir)
    {
        if (!AddDir(fp_strDir))
            return false;
        std::error_code tmp_Ec;
        for (fs::recursive_directory_iterator tmp_It(fp_strDir, tmp_Ec), tmp_End;
             !tmp_Ec && tmp_It != tmp_End; tmp_It.increment(tmp_Ec))
            if (tmp_It->is_directory(tmp_Ec) && !IsEditorScratch(tmp_It->path().filename()))
                AddDir(tmp_It->path().string());
        return true;
    }

    // Reads the events waiting now and appends the changed files (paths under the game's
    // folder) to fp_Changed; returns whether any counted.
    bool ReadChanges(std::vector<std::string>& fp_Changed)
    {
        bool tmp_bAny = false;
        alignas(inotify_event) char tmp_aBuf[8192];
        for (;;)
        {
            const ssize_t tmp_iRead = read(m_iFd, tmp_aBuf, sizeof(tmp_aBuf));
            if (tmp_iRead <= 0)
                return tmp_bAny;
            for (ssize_t tmp_iAt = 0; tmp_iAt < tmp_iRead;)
            {
                const auto* tmp_pEvent = reinterpret_cast<const inotify_event*>(tmp_aBuf + tmp_iAt);
                tmp_iAt += ssize_t(sizeof(inotify_event) + tmp_pEvent->len);
                const auto tmp_Dir = m_Dirs.find(tmp_pEvent->wd);
                if (tmp_Dir == m_Dirs.end() || tmp_pEvent->len == 0)
                    continue;
                const std::string tmp_strName = tmp_pEvent->name;
                if (IsEditorScratch(tmp_strName))
                    continue;
                const std::string tmp_strPath = tmp_Dir->second + "/" + tmp_strName;
                if ((tmp_pEvent->mask & IN_ISDIR) && (tmp_pEvent->mask & (IN_CREATE | IN_MOVED_TO)))
                {
                    // A new empty folder changes nothing; files that reached it before its
                    // watch did (a folder moved in, a quick copy) count with it.
                    std::error_code tmp_Ec;
                    AddTree(tmp_strPath);
                    if (fs::is_empty(tmp_strPath, tmp_Ec) || tmp_Ec)
                        continue;
                }
                fp_Changed.push_back(tmp_strPath);
                tmp_bAny = true;
            }
        }
    }

private:
    bool AddDir(const std::string& fp_strDir)
    {
        const int tmp_iWd = inotify_add_watch(m_iFd, fp_strDir.c_str(),
                                              IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                                                  IN_CREATE | IN_DELETE | IN_ATTRIB | IN_ONLYDIR);
        if (tmp_iWd < 0)
            return false;
        m_Dirs[tmp_iWd] = fp_strDir;
        return true;
    }

    int m_iFd;
    std::map<int, std::string> m_Dirs; // watch descriptor -> folder
};

// Waits up to fp_iMilliseconds for the watch to have events; false on a timeout or a signal.
bool WaitForEvents(const CDataWatch& fp_Watch, int fp_iMilliseconds)
{
    pollfd tmp_Poll{fp_Watch.Fd(), POLLIN, 0};
    return poll(&tmp_Poll, 1, fp_iMilliseconds) > 0;
}

// After a first change: collects the rest of the burst and prints the one line naming it.
void FinishBurst(CDataWatch& fp_Watch, std::vector<std::string>& fp_Changed, const char* fp_pszWhat)
{
    const auto tmp_Start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - tmp_Start <
               std::chrono::milliseconds(kBurstMilliseconds) &&
           WaitForEvents(fp_Watch, kQuietMilliseconds))
        fp_Watch.ReadChanges(fp_Changed);
    // Name the files still there (a save's temporary file is gone by now); a deletion alone
    // names the deleted file.
    std::vector<std::string> tmp_Present;
    for (const std::string& tmp_strPath : fp_Changed)
        if (fs::exists(tmp_strPath) &&
            std::find(tmp_Present.begin(), tmp_Present.end(), tmp_strPath) == tmp_Present.end())
            tmp_Present.push_back(tmp_strPath);
    std::string tmp_strLine =
        "vla: run: " + (tmp_Present.empty() ? fp_Changed.front() : tmp_Present.front());
    if (tmp_Present.size() > 1)
        tmp_strLine += " and " + std::to_string(tmp_Present.size() - 1) + " more";
    std::cerr << tmp_strLine << " changed, " << fp_pszWhat << std::endl;
    fp_Changed.clear();
}

pid_t StartRun(const VlaArgs& fp_RunArgs)
{
    std::vector<std::string> tmp_Args = {"vla", "run", "."};
    tmp_Args.insert(tmp_Args.end(), fp_RunArgs.begin(), fp_RunArgs.end());
    std::vector<char*> tmp_Argv;
    for (std::string& tmp_strArg : tmp_Args)
        tmp_Argv.push_back(tmp_strArg.data());
    tmp_Argv.push_back(nullptr);
    pid_t tmp_Pid = -1;
    if (posix_spawn(&tmp_Pid, "/proc/self/exe", nullptr, nullptr, tmp_Argv.data(), environ) != 0)
        return -1;
    return tmp_Pid;
}

// Asks the run to end as a closed window would (SDL turns SIGTERM into a quit message), and
// kills it when it does not end in time.
void StopRun(pid_t fp_Pid)
{
    kill(fp_Pid, SIGTERM); // again when the run was asked already: one more quit message
    const auto tmp_Start = std::chrono::steady_clock::now();
    while (waitpid(fp_Pid, nullptr, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() - tmp_Start >
            std::chrono::milliseconds(kStopMilliseconds))
        {
            kill(fp_Pid, SIGKILL);
            waitpid(fp_Pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The fatal report of the run that just ended, as the log has it.
void PrintReport(fs::file_time_type fp_Started)
{
    std::error_code tmp_Ec;
    const fs::file_time_type tmp_Written = fs::last_write_time("gamelog.txt", tmp_Ec);
    if (tmp_Ec || tmp_Written < fp_Started)
        return; // the run ended before its log was started: it said why itself
    std::ifstream tmp_Log("gamelog.txt", std::ios::binary);
    std::string tmp_strLine;
    while (std::getline(tmp_Log, tmp_strLine))
        if (tmp_strLine.find("!!!") != std::string::npos)
            std::cerr << tmp_strLine << "\n";
    std::cerr.flush();
}
} // namespace

int VlaRunWatch(const VlaArgs& fp_RunArgs)
{
    CDataWatch tmp_Watch;
    if (!tmp_Watch.IsOpen())
        return VlaFail(std::string("run: cannot watch the data: ") + std::strerror(errno));
    if (!fs::is_directory(kDataDir) || !tmp_Watch.AddTree(kDataDir))
        return VlaFail("run: cannot watch DATA: " + std::string(std::strerror(errno)));

    // Ctrl+C in the terminal reaches the run too, which ends in order; the watch then ends.
    struct sigaction tmp_Action = {};
    tmp_Action.sa_handler = OnInterrupt;
    sigemptyset(&tmp_Action.sa_mask);
    sigaction(SIGINT, &tmp_Action, nullptr);
    sigaction(SIGTERM, &tmp_Action, nullptr);

    std::vector<std::string> tmp_Changed;
    for (;;)
    {
        const fs::file_time_type tmp_Started = fs::file_time_type::clock::now();
        const pid_t tmp_Pid = StartRun(fp_RunArgs);
        if (tmp_Pid < 0)
            return VlaFail("run: cannot start the game: " + std::string(std::strerror(errno)));
        int tmp_iStatus = 0;
        bool tmp_bEnded = false;
        while (!tmp_bEnded)
        {
            if (g_bInterrupted)
            {
                StopRun(tmp_Pid);
                return 0;
            }
            if (WaitForEvents(tmp_Watch, 50) && tmp_Watch.ReadChanges(tmp_Changed))
                break;
            tmp_bEnded = waitpid(tmp_Pid, &tmp_iStatus, WNOHANG) == tmp_Pid;
        }
        if (!tmp_bEnded)
        {
            // The run tears down while the rest of the save comes in.
            kill(tmp_Pid, SIGTERM);
            FinishBurst(tmp_Watch, tmp_Changed, "restarting");
            StopRun(tmp_Pid);
            continue;
        }
        if (WIFEXITED(tmp_iStatus) && WEXITSTATUS(tmp_iStatus) == 0)
            return 0;

        if (WIFSIGNALED(tmp_iStatus))
            std::cerr << "vla: run: the game was ended by signal " << WTERMSIG(tmp_iStatus) << "\n";
        PrintReport(tmp_Started);
        std::cerr << "vla: run: waiting for a change under DATA" << std::endl;
        while (!tmp_Watch.ReadChanges(tmp_Changed))
        {
            if (g_bInterrupted)
                return 0;
            WaitForEvents(tmp_Watch, 1000);
        }
        FinishBurst(tmp_Watch, tmp_Changed, "starting again");
    }
}
