// Start-up probe: runs a program and watches it from outside through the X server only. Reports
// the time from exec to its top-level window being viewable, to a chosen pixel of that window
// turning from black (the first picture on screen), and from a window close (WM_DELETE_WINDOW,
// as a window manager sends it) to the process exit; and the process's peak resident memory
// (the kernel's high-water mark, as /usr/bin/time -v reports it).
//
//   startup_probe [--log LOGFILE TIMESFILE] NAME X Y PROGRAM [ARGS...]
//
// Prints one line: NAME visible_ms=... shown_ms=... exit_ms=... peak_kib=... status=...
// With --log it also follows the text file LOGFILE the program writes (its own log) and writes
// each new line to TIMESFILE as "MS TEXT": the time since exec at which the line was first seen,
// so that phases of a start can be told apart from outside, at the resolution of the polling.
// xdotool's --sync search and a screenshot per poll are far too coarse and slow for start-ups
// of a few hundred milliseconds, hence this program; it polls every millisecond.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double kTimeoutMs = 120000.0;

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0; // windows come and go while they are looked at
}

long WindowPid(Display* dpy, Window w, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr)
    {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

// The parent of a process, from /proc; 0 when it cannot be read.
pid_t ParentOf(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return 0;
    int ppid = 0;
    // pid (comm) state ppid: comm may hold spaces, so read past its closing bracket.
    if (std::fscanf(f, "%*d (%*[^)]) %*c %d", &ppid) != 1)
        ppid = 0;
    std::fclose(f);
    return ppid;
}

// True when fp_Pid is the process or one of its descendants (a wrapper such as a profiler may
// run the program as a child).
bool IsOfProcess(long fp_Pid, pid_t fp_Root)
{
    for (pid_t p = static_cast<pid_t>(fp_Pid); p > 1; p = ParentOf(p))
        if (p == fp_Root)
            return true;
    return false;
}

// The viewable top-level window of the process, at least 100 x 100 (not a probe window).
Window FindWindow(Display* dpy, pid_t pid, Atom pidAtom)
{
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
        return 0;
    for (unsigned int i = 0; i < n && found == 0; ++i)
    {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
            a.width >= 100 && a.height >= 100 &&
            IsOfProcess(WindowPid(dpy, children[i], pidAtom), pid))
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Follows a text file that another process appends to (and may delete and write anew at its
// start), writing each complete new line with the time it was first seen.
class LogFollower
{
public:
    LogFollower(const char* fp_pszLog, std::FILE* fp_pOut) : m_pszLog(fp_pszLog), m_pOut(fp_pOut) {}
    void Poll(double fp_dMs)
    {
        if (m_pszLog == nullptr)
            return;
        std::FILE* f = std::fopen(m_pszLog, "rb");
        if (f == nullptr)
            return;
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        if (size < m_lOffset) // written anew
        {
            m_lOffset = 0;
            m_strPartial.clear();
        }
        std::fseek(f, m_lOffset, SEEK_SET);
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        {
            m_lOffset += static_cast<long>(n);
            for (size_t i = 0; i < n; ++i)
            {
                if (buf[i] != '\n')
                {
                    m_strPartial += buf[i];
                    continue;
                }
                std::fprintf(m_pOut, "%.1f %s\n", fp_dMs, m_strPartial.c_str());
                m_strPartial.clear();
            }
        }
        std::fclose(f);
    }

private:
    const char* m_pszLog;
    std::FILE* m_pOut;
    long m_lOffset = 0;
    std::string m_strPartial;
};

bool PixelLit(Display* dpy, Window w, int x, int y)
{
    XImage* img = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr)
        return false;
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return (p & 0xFFFFFF) != 0;
}
} // namespace

int main(int argc, char** argv)
{
    const char* logFile = nullptr;
    std::FILE* timesFile = nullptr;
    if (argc >= 4 && std::strcmp(argv[1], "--log") == 0)
    {
        logFile = argv[2];
        timesFile = std::fopen(argv[3], "w");
        if (timesFile == nullptr)
        {
            std::fprintf(stderr, "startup_probe: cannot write %s\n", argv[3]);
            return 2;
        }
        argc -= 3;
        argv += 3;
    }
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: startup_probe [--log LOGFILE TIMESFILE] NAME X Y PROGRAM "
                             "[ARGS...]\n");
        return 2;
    }
    const char* name = argv[1];
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr)
    {
        std::fprintf(stderr, "startup_probe: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);

    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(2, 1); // the program's output stays off the result line
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    auto exited = [&] { return wait4(pid, &status, WNOHANG, &ru) == pid; };
    LogFollower follower(logFile, timesFile);
    auto nap = [&]
    {
        follower.Poll(MsSince(t0));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    double visible = -1, shown = -1, closed = -1;
    Window w = 0;
    bool done = false;
    while (!done && w == 0 && MsSince(t0) < kTimeoutMs)
    {
        w = FindWindow(dpy, pid, pidAtom);
        if (w == 0)
        {
            done = exited();
            nap();
        }
    }
    if (w != 0)
    {
        visible = MsSince(t0);
        while (!done && MsSince(t0) < kTimeoutMs)
        {
            if (PixelLit(dpy, w, x, y))
            {
                shown = MsSince(t0);
                follower.Poll(shown);
                break;
            }
            done = exited();
            nap();
        }
    }
    if (!done)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(deleteWindow);
        e.xclient.data.l[1] = CurrentTime;
        if (w != 0)
            XSendEvent(dpy, w, False, NoEventMask, &e);
        XFlush(dpy);
        const Clock::time_point tc = Clock::now();
        while (!(done = exited()) && MsSince(tc) < kTimeoutMs)
            nap();
        if (done)
            closed = MsSince(tc);
        else
        {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &ru);
        }
    }
    std::printf("%s visible_ms=%.1f shown_ms=%.1f exit_ms=%.1f peak_kib=%ld status=%d\n", name,
                visible, shown, closed, ru.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    if (timesFile != nullptr)
    {
        follower.Poll(MsSince(t0));
        std::fclose(timesFile);
    }
    XCloseDisplay(dpy);
    return shown >= 0 && closed >= 0 ? 0 : 1;
}
