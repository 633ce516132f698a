// The mixer on real SDL drivers: a stream restarted while the device plays it, voices, streams
// and modules freed and made again while the device plays, a feeder that sleeps when there is
// nothing to do, and a process that ends without freeing the output.
#include "Platform/plat_audio.h"
#include "Platform/plat_audio_test.h"

#include "audio_test_files.h"
#include "test_support.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kRate = 44100;

// Set in a child that ends without freeing the output: the process then lives on a little
// after every other static object has gone (this one is made first, so it goes last), as a
// process does whose exit is slow, and the audio thread gets its chance to mix.
bool g_bLingerAtExit = false;
struct LingerAtExit
{
    ~LingerAtExit()
    {
        if (g_bLingerAtExit)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
};
__attribute__((init_priority(101))) LingerAtExit g_Linger;

class AudioDriverTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        PlatAudioFree();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        TempDirTest::TearDown();
    }

    // SDL's disk driver: what the device plays goes to a file, one block every fp_iDelayMs.
    static void OpenDiskDevice(const char* fp_pszFile, int fp_iDelayMs)
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", fp_pszFile, 1);
        setenv("SDL_DISKAUDIODELAY", std::to_string(fp_iDelayMs).c_str(), 1);
        ASSERT_NE(PlatAudioInit(kPlatAudioDefaultDevice, kRate, 32, nullptr), 0);
        ASSERT_NE(PlatAudioStart(), 0);
    }

    // Waits until SDL's audio thread has mixed fp_iBlocks more blocks, calling fp_Work between
    // short sleeps (or again and again); the ctest timeout catches a device that never mixes.
    template <typename Work>
    static void WhileMixing(int fp_iBlocks, Work fp_Work, bool fp_bSleep = true)
    {
        const int tmp_iStart = PlatAudioTestGetCounters().m_iCallbackMixes;
        while (PlatAudioTestGetCounters().m_iCallbackMixes - tmp_iStart < fp_iBlocks &&
               !HasFatalFailure())
        {
            fp_Work();
            if (fp_bSleep)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

} // namespace
