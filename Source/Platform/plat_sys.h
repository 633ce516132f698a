// Operating-system services the engine core relies on: single-instance lock, millisecond
// timer, local time, file search, the executable's path and the home folder, message box and
// processor-fault protection.
// Implemented on POSIX and SDL; nothing here exposes their headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PlatInstanceLock
{
    Acquired,      // this process holds the lock until it exits
    HeldElsewhere, // another process holds it: a second instance
    Failed,        // no lock file could be opened or locked; fp_pstrError says why
};
// Takes the process-wide lock named fp_strName: an flock'ed file "<name>.lock" in
// $XDG_RUNTIME_DIR when that works, else "<name>-<uid>.lock" in $TMPDIR or /tmp (named per user,
// so that another user's file there changes nothing).
PlatInstanceLock PlatAcquireSingleInstance(const std::string& fp_strName,
                                           std::string* fp_pstrError = nullptr);

// Monotonic milliseconds (wraps like a 32-bit counter).
uint32_t PlatGetTime();
// Milliseconds since an arbitrary start, for seeding.
uint32_t PlatGetTickCount();
// Test hook: replaces the timer's source; null restores the real clock.
void PlatSetTimeSource(uint32_t (*fp_pfnSource)());
void PlatSleep(uint32_t fp_uiMilliseconds);

struct PlatLocalTime
{
    int year, month, day, hour, minute, second;
};
PlatLocalTime PlatGetLocalTime();

// Names (not paths) of regular files in fp_strDir matching "*.ext" (extension compared without
// regard to case), sorted byte-wise.
std::vector<std::string> PlatFindFiles(const std::string& fp_strDir,
                                       const std::string& fp_strPattern);
bool PlatDeleteFile(const std::string& fp_strPath);

// Path of the running executable; empty when the system cannot tell.
std::string PlatExecutablePath();
// The user's home folder: $HOME, else the password database's entry; empty when neither has one.
std::string PlatHomeFolder();

// Modal message box (SDL), falling back to standard error.
void PlatMessageBox(const std::string& fp_strTitle, const std::string& fp_strText);

// Runs fp_pfnBody(fp_pData) with processor faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, stack
// overflow on an alternate stack) caught. Returns 0 when the body returned, otherwise the
// Windows exception code of the fault. A fault leaves the body without unwinding its frames.
uint32_t PlatRunProtected(void (*fp_pfnBody)(void*), void* fp_pData);

// After a fault the interrupted code may still hold locks (inside the graphics driver or the
// allocator), so the report and the orderly shutdown can block for good. Armed, the process ends
// with status 1 and a line on standard error when fp_uSeconds pass before it is disarmed (0).
void PlatLimitFaultShutdown(unsigned fp_uSeconds);
