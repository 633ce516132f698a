// POSIX and SDL implementation of the operating-system services (see plat_sys.h).
#include "Platform/plat_sys.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <chrono>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
PlatInstanceLock TryLockFile(const std::string& fp_strPath, std::string& fp_strError)
{
    // O_NOFOLLOW refuses a symbolic link at the lock path, and O_CLOEXEC keeps the descriptor out
    // of programs this process executes; mode 0600 applies only when the file is created.
    const int tmp_iFd = open(fp_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (tmp_iFd < 0)
    {
        fp_strError = fp_strPath + ": " + std::strerror(errno);
        return PlatInstanceLock::Failed;
    }
    // LOCK_NB makes a lock held by another open description fail at once with EWOULDBLOCK instead
    // of waiting; the lock is released only when the descriptor closes.
    if (flock(tmp_iFd, LOCK_EX | LOCK_NB) == 0)
        return PlatInstanceLock::Acquired; // the descriptor stays open until the process ends
    // errno is saved before close(), which may overwrite it.
    const int tmp_iError = errno;
    close(tmp_iFd);
    if (tmp_iError == EWOULDBLOCK)
        return PlatInstanceLock::HeldElsewhere;
    fp_strError = fp_strPath + ": " + std::strerror(tmp_iError);
    return PlatInstanceLock::Failed;
}

// An unset variable and one set to the empty string both yield "", so callers test only empty().
std::string NonEmptyEnv(const char* fp_pszName)
{
    const char* tmp_pszValue = std::getenv(fp_pszName);
    return tmp_pszValue != nullptr ? tmp_pszValue : "";
}
} // namespace

PlatInstanceLock PlatAcquireSingleInstance(const std::string& fp_strName, std::string* fp_pstrError)
{
    // The runtime directory may be missing or another user's (after su): then the shared
    // temporary directory, under a name of this user's own.
    std::string tmp_strRuntimeError;
    const std::string tmp_strRuntime = NonEmptyEnv("XDG_RUNTIME_DIR");
    if (!tmp_strRuntime.empty())
    {
        // Only Failed falls through to the temporary directory: HeldElsewhere in the runtime
        // directory is already the answer.
        const PlatInstanceLock tmp_Result =
            TryLockFile(tmp_strRuntime + "/" + fp_strName + ".lock", tmp_strRuntimeError);
        if (tmp_Result != PlatInstanceLock::Failed)
            return tmp_Result;
    }
    std::string tmp_strTemp = NonEmptyEnv("TMPDIR");
    if (tmp_strTemp.empty())
        tmp_strTemp = "/tmp";
    std::string tmp_strTempError;
    const PlatInstanceLock tmp_Result =
        TryLockFile(tmp_strTemp + "/" + fp_strName + "-" + std::to_string(getuid()) + ".lock",
                    tmp_strTempError);
    // When both attempts fail, the error joins both reasons with "; ", for example "A.lock:
    // Permission denied; B.lock: No space left on device"; when no runtime directory was set, only
    // the second reason is reported.
    if (tmp_Result == PlatInstanceLock::Failed && fp_pstrError != nullptr)
        *fp_pstrError = tmp_strRuntimeError.empty() ? tmp_strTempError
                                                    : tmp_strRuntimeError + "; " + tmp_strTempError;
    return tmp_Result;
}

namespace
{
// Null selects the steady clock; only PlatGetTime consults this pointer.
uint32_t (*g_pfnTimeSource)() = nullptr;

uint32_t SteadyMilliseconds()
{
    using namespace std::chrono;
    // The millisecond count is truncated to its low 32 bits, so the value wraps every 2^32 ms,
    // about 49.7 days.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

uint32_t PlatGetTime()
{
    return g_pfnTimeSource != nullptr ? g_pfnTimeSource() : SteadyMilliseconds();
}

uint32_t PlatGetTickCount()
{
    // Ignores any installed time source, so seeding always sees the real clock.
    return SteadyMilliseconds();
}

void PlatSetTimeSource(uint32_t (*fp_pfnSource)())
{
    g_pfnTimeSource = fp_pfnSource;
}

void PlatSleep(uint32_t fp_uiMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(fp_uiMilliseconds));
}

PlatLocalTime PlatGetLocalTime()
{
    const std::time_t tmp_Now = std::time(nullptr);
    std::tm tmp_Tm{};
    localtime_r(&tmp_Now, &tmp_Tm);
    // tm_year counts from 1900 and tm_mon from 0, so January gives month 1.
    return {tmp_Tm.tm_year + 1900, tmp_Tm.tm_mon + 1, tmp_Tm.tm_mday,
            tmp_Tm.tm_hour,        tmp_Tm.tm_min,     tmp_Tm.tm_sec};
}

std::vector<std::string> PlatFindFiles(const std::string& fp_strDir,
                                       const std::string& fp_strPattern)
{
    // Only "*.ext" and "*" patterns are used by the engine.
    std::string tmp_strExt;
    // "*.txt" gives ".txt"; "*" (size 1) or a pattern without a leading '*' leaves the extension
    // empty, and every regular file matches.
    if (fp_strPattern.size() > 1 && fp_strPattern[0] == '*')
        tmp_strExt = fp_strPattern.substr(1);
    auto tmp_Lower = [](std::string s)
    {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    tmp_strExt = tmp_Lower(tmp_strExt);

    std::vector<std::string> tmp_Names;
    DIR* tmp_pDir = opendir(fp_strDir.empty() ? "." : fp_strDir.c_str());
    if (tmp_pDir == nullptr)
        return tmp_Names;
    while (const dirent* tmp_pEntry = readdir(tmp_pDir))
    {
        const std::string tmp_strName = tmp_pEntry->d_name;
        // The suffix is lowered before comparing, so with ".txt" both "a.TXT" and "b.txt" match,
        // while a name shorter than the extension is skipped.
        if (tmp_strName.size() < tmp_strExt.size() ||
            tmp_Lower(tmp_strName.substr(tmp_strName.size() - tmp_strExt.size())) != tmp_strExt)
            continue;
        struct stat tmp_St
        {
        };
        // stat follows symbolic links, so a link to a regular file is listed, while ".", ".." and
        // subdirectories fail S_ISREG.
        if (stat((fp_strDir + "/" + tmp_strName).c_str(), &tmp_St) == 0 && S_ISREG(tmp_St.st_mode))
            tmp_Names.push_back(tmp_strName);
    }
    closedir(tmp_pDir);
    std::sort(tmp_Names.begin(), tmp_Names.end()); // byte-wise: the same order on every machine
    return tmp_Names;
}

bool PlatDeleteFile(const std::string& fp_strPath)
{
    // std::remove also removes an empty directory on POSIX; false for any failure.
    return std::remove(fp_strPath.c_str()) == 0;
}

void PlatMessageBox(const std::string& fp_strTitle, const std::string& fp_strText)
{
    // No parent window is given; a nonzero result (for example, no display) sends the text to
    // standard error instead.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, fp_strTitle.c_str(),
                                 fp_strText.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", fp_strTitle.c_str(), fp_strText.c_str());
}

// ---- Processor faults ----
//
// The faulting instruction cannot be resumed, so the handler jumps back to the start of the
// protected region with the fault's Windows exception code; the caller turns the code into an
// error record. Only the main thread runs protected code, so one jump buffer is enough.

namespace
{
sigjmp_buf g_JumpBuffer;
volatile sig_atomic_t g_iProtectedDepth = 0;
pthread_t g_ProtectedThread; // written before g_iProtectedDepth is set
volatile uint32_t g_uiFaultCode = 0;
uintptr_t g_uStackLow = 0;
uintptr_t g_uStackHigh = 0;

constexpr uint32_t kDatatypeMisalignment = 0x80000002;
constexpr uint32_t kBreakpoint = 0x80000003;
constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kInPageError = 0xC0000006;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kFltDivideByZero = 0xC000008E;
constexpr uint32_t kFltInexactResult = 0xC000008F;
constexpr uint32_t kFltInvalidOperation = 0xC0000090;
constexpr uint32_t kFltOverflow = 0xC0000091;
constexpr uint32_t kFltUnderflow = 0xC0000093;
constexpr uint32_t kIntDivideByZero = 0xC0000094;
constexpr uint32_t kIntOverflow = 0xC0000095;
constexpr uint32_t kPrivInstruction = 0xC0000096;
constexpr uint32_t kStackOverflow = 0xC00000FD;
// abort() and other fatal signals: a code the translator's table does not know.
constexpr uint32_t kFatalAppExit = 0x40000015;

// Maps the signal and its si_code to the exception code PlatRunProtected returns; unknown SIGFPE
// codes fall back to an invalid-operation code and any signal not listed to kFatalAppExit.
uint32_t FaultCode(int fp_iSignal, const siginfo_t* fp_pInfo)
{
    switch (fp_iSignal)
    {
    case SIGSEGV:
    {
        const auto tmp_uAddr = reinterpret_cast<uintptr_t>(fp_pInfo->si_addr);
        // A fault just below or inside the stack's reserved range is the guard page.
        if (g_uStackHigh != 0 && tmp_uAddr + 65536 >= g_uStackLow && tmp_uAddr < g_uStackHigh)
            return kStackOverflow;
        return kAccessViolation;
    }
    case SIGBUS:
        // Only an alignment fault maps to misalignment; every other bus error is treated as an
        // in-page error.
        return fp_pInfo->si_code == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
    case SIGILL:
        return (fp_pInfo->si_code == ILL_PRVOPC || fp_pInfo->si_code == ILL_PRVREG)
                   ? kPrivInstruction
                   : kIllegalInstruction;
    case SIGFPE:
        switch (fp_pInfo->si_code)
        {
        case FPE_INTDIV:
            return kIntDivideByZero;
        case FPE_INTOVF:
            return kIntOverflow;
        case FPE_FLTDIV:
            return kFltDivideByZero;
        case FPE_FLTOVF:
            return kFltOverflow;
        case FPE_FLTUND:
            return kFltUnderflow;
        case FPE_FLTRES:
            return kFltInexactResult;
        default:
            return kFltInvalidOperation;
        }
    case SIGTRAP:
        return kBreakpoint;
    default:
        return kFatalAppExit;
    }
}

void FaultHandler(int fp_iSignal, siginfo_t* fp_pInfo, void*)
{
    // Depth zero means no protected body is running, so the jump buffer may hold a stale context.
    if (g_iProtectedDepth == 0 || !pthread_equal(pthread_self(), g_ProtectedThread))
    {
        // Not ours (or another thread's, such as the audio thread): die the default way.
        signal(fp_iSignal, SIG_DFL);
        // SA_NODEFER left the signal unblocked, so with the default action restored this raise
        // ends the process before returning.
        raise(fp_iSignal);
        return;
    }
    g_uiFaultCode = FaultCode(fp_iSignal, fp_pInfo);
    // The second argument of sigsetjmp in PlatRunProtected was 1, so this jump also restores the
    // signal mask saved there.
    siglongjmp(g_JumpBuffer, 1);
}

// SIGABRT is caught too, so abort() inside the body returns kFatalAppExit instead of ending the
// process.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

void InstallFaultHandlers()
{
    // Later calls return at once, so the alternate stack and stack bounds belong to the thread
    // that first called PlatRunProtected; sigaltstack applies only to the calling thread.
    static bool s_bInstalled = false;
    if (s_bInstalled)
        return;
    s_bInstalled = true;

    // The handler must run on its own stack, or a stack overflow could not be reported.
    static std::vector<char> s_AltStack(std::max<size_t>(SIGSTKSZ, 64 * 1024));
    stack_t tmp_Stack{};
    tmp_Stack.ss_sp = s_AltStack.data();
    tmp_Stack.ss_size = s_AltStack.size();
    sigaltstack(&tmp_Stack, nullptr);

    pthread_attr_t tmp_Attr;
    // When the stack bounds cannot be read, g_uStackHigh stays 0 and every SIGSEGV is reported as
    // an access violation.
    if (pthread_getattr_np(pthread_self(), &tmp_Attr) == 0)
    {
        void* tmp_pAddr = nullptr;
        size_t tmp_uSize = 0;
        if (pthread_attr_getstack(&tmp_Attr, &tmp_pAddr, &tmp_uSize) == 0)
        {
            g_uStackLow = reinterpret_cast<uintptr_t>(tmp_pAddr);
            g_uStackHigh = g_uStackLow + tmp_uSize;
        }
        pthread_attr_destroy(&tmp_Attr);
    }

    struct sigaction tmp_Action
    {
    };
    tmp_Action.sa_sigaction = FaultHandler;
    // SA_ONSTACK runs the handler on the alternate stack installed above; SA_SIGINFO supplies the
    // siginfo_t that FaultCode reads.
    tmp_Action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&tmp_Action.sa_mask);
    for (int tmp_iSignal : kFaultSignals)
        sigaction(tmp_iSignal, &tmp_Action, nullptr);
}
} // namespace

namespace
{
// Only async-signal-safe calls: the blocked thread may hold the allocator's lock.
void EndStuckShutdown(int)
{
    const char tmp_szText[] = "The shutdown after a processor fault did not finish; the process "
                              "ends without it.\n";
    (void)!write(STDERR_FILENO, tmp_szText, sizeof tmp_szText - 1);
    // _exit skips atexit handlers and stdio flushing, which could block on the same locks.
    _exit(1);
}
} // namespace

void PlatLimitFaultShutdown(unsigned fp_uSeconds)
{
    if (fp_uSeconds == 0)
    {
        // alarm(0) cancels any pending alarm before the default action is restored.
        alarm(0);
        signal(SIGALRM, SIG_DFL);
        return;
    }
    signal(SIGALRM, EndStuckShutdown);
    // A new alarm replaces any pending one, so re-arming restarts the countdown.
    alarm(fp_uSeconds);
}

uint32_t PlatRunProtected(void (*fp_pfnBody)(void*), void* fp_pData)
{
    InstallFaultHandlers();
    // sigsetjmp returns 0 on the direct call and 1 when FaultHandler jumps back, and the jump
    // lands here with the body's frames abandoned.
    if (sigsetjmp(g_JumpBuffer, 1) != 0)
    {
        // Resetting the depth means a later fault outside a protected body takes the default
        // action again.
        g_iProtectedDepth = 0;
        // A float trap stays armed after the fault; leave the floating-point state clean.
        std::feclearexcept(FE_ALL_EXCEPT);
        return g_uiFaultCode;
    }
    g_ProtectedThread = pthread_self();
    // From here until depth is reset, a fault on this thread jumps back to the sigsetjmp above.
    g_iProtectedDepth = 1;
    fp_pfnBody(fp_pData);
    g_iProtectedDepth = 0;
    return 0;
}

std::string PlatExecutablePath()
{
    std::string tmp_strPath(4096, '\0');
    const ssize_t tmp_iLength = readlink("/proc/self/exe", tmp_strPath.data(), tmp_strPath.size());
    // readlink adds no terminator and truncates silently, so a length filling the whole 4096-byte
    // buffer is treated as unknown.
    if (tmp_iLength <= 0 || size_t(tmp_iLength) >= tmp_strPath.size())
        return {};
    tmp_strPath.resize(size_t(tmp_iLength));
    return tmp_strPath;
}

std::string PlatHomeFolder()
{
    const char* tmp_pszHome = std::getenv("HOME");
    // An empty HOME counts as unset and falls through to the password database.
    if (tmp_pszHome != nullptr && tmp_pszHome[0] != '\0')
        return tmp_pszHome;
    const passwd* tmp_pUser = getpwuid(getuid());
    return tmp_pUser != nullptr && tmp_pUser->pw_dir != nullptr ? tmp_pUser->pw_dir : "";
}
