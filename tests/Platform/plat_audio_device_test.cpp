// The mixer on real SDL drivers: a device opened ahead of the output, a stream restarted while the
// device plays it, voices, streams and modules freed and made again while the device plays, a
// feeder that sleeps when there is nothing to do, and a process that ends without freeing the
// output.
#include "Platform/plat_audio.h"
#include "Platform/plat_audio_test.h"
#include "Platform/plat_window.h"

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

    // What the disk driver wrote: interleaved stereo floats.
    static std::vector<float> ReadHeard(const std::string& fp_strFile)
    {
        const std::string tmp_Raw = ReadFile(fp_strFile);
        std::vector<float> tmp_Heard(tmp_Raw.size() / sizeof(float));
        std::memcpy(tmp_Heard.data(), tmp_Raw.data(), tmp_Heard.size() * sizeof(float));
        return tmp_Heard;
    }

    // A child ended by returning normally with 0, not by a signal.
    static void ExpectEndsCleanly(pid_t fp_Pid)
    {
        int tmp_iStatus = 0;
        ASSERT_EQ(waitpid(fp_Pid, &tmp_iStatus, 0), fp_Pid);
        ASSERT_TRUE(WIFEXITED(tmp_iStatus)) << "signal " << WTERMSIG(tmp_iStatus);
        EXPECT_EQ(WEXITSTATUS(tmp_iStatus), 0);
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

// A stream whose frames count 1, 2, 3, ... is restarted again and again while the disk driver
// records what the device plays. Every frame heard goes on counting by one or starts over at 1:
// no jump (frames lost at the restart) and no silence inside the count (an emptied feed played).
TEST_F(AudioDriverTest, RestartedStreamStartsWholeAndNeverSkipsOrFallsSilent)
{
    constexpr int kFrames = 20000;
    std::vector<float> tmp_Count(kFrames);
    for (int i = 0; i < kFrames; ++i)
        tmp_Count[static_cast<size_t>(i)] = static_cast<float>(i + 1) / 32767.0f; // exactly i + 1
    WriteFile("count.wav", MakeWav(tmp_Count, 1, kRate));
    OpenDiskDevice("heard.raw", 4);
    const PlatAudioHandle tmp_hStream = PlatAudioStreamCreateFile("count.wav", 0, 0, 0);
    ASSERT_NE(tmp_hStream, 0u);
    // Restarted back to back, so that the device's blocks fall inside restarts.
    WhileMixing(
        150, [&] { ASSERT_NE(PlatAudioStreamPlay(tmp_hStream, true, 0), 0); }, false);
    ASSERT_NE(PlatAudioFree(), 0);

    const std::vector<float> tmp_Heard = ReadHeard("heard.raw");
    int tmp_iPrev = 0;
    int tmp_iRestarts = 0;
    for (size_t i = 0; i + 1 < tmp_Heard.size(); i += 2)
    {
        const int tmp_iNow = static_cast<int>(std::lround(tmp_Heard[i] * 32768.0f));
        ASSERT_EQ(tmp_Heard[i + 1], tmp_Heard[i]) << "frame " << i / 2;
        // Silence only before the first play and after the end.
        const bool tmp_bFine = tmp_iNow == tmp_iPrev + 1 || tmp_iNow == 1 ||
                               (tmp_iNow == 0 && (tmp_iPrev == 0 || tmp_iPrev == kFrames));
        ASSERT_TRUE(tmp_bFine) << "frame " << i / 2 << ": " << tmp_iPrev << " then " << tmp_iNow;
        tmp_iRestarts += tmp_iNow == 1 && tmp_iPrev > 0;
        tmp_iPrev = tmp_iNow;
    }
    EXPECT_GT(tmp_iRestarts, 20);
}

// Voices, streams and modules made, played and freed over and over while the device mixes
// them (the sanitizer build checks every access of the audio thread).
TEST_F(AudioDriverTest, ChannelsFreedAndMadeAgainWhileTheDevicePlays)
{
    WriteFile("click.wav", MakeConstWav(0.25f, 300));
    WriteFile("stream.wav", MakeSineWav(440.0, 0.25f, kRate / 2));
    WriteFile("song.mod", MakeTinyMod());
    OpenDiskDevice("/dev/null", 1);
    const PlatAudioTestCounters tmp_Before = PlatAudioTestGetCounters();
    int tmp_iRound = 0;
    WhileMixing(
        200,
        [&]
        {
            const PlatAudioHandle tmp_hClick =
                PlatAudioSampleLoad("click.wav", 0, 0, 4, kPlatAudioOverLongest);
            const PlatAudioHandle tmp_hStream = PlatAudioStreamCreateFile("stream.wav", 0, 0, 0);
            const PlatAudioHandle tmp_hMusic = PlatAudioMusicLoad("song.mod", 0, 0, 0);
            ASSERT_NE(tmp_hClick, 0u);
            ASSERT_NE(tmp_hStream, 0u);
            ASSERT_NE(tmp_hMusic, 0u);
            for (int i = 0; i < 6; ++i)
                ASSERT_NE(
                    PlatAudioSamplePlayEx(tmp_hClick, 0, 30000 + 1000 * i, 100, 0, i % 2 == 0), 0u);
            ASSERT_NE(PlatAudioStreamPlay(tmp_hStream, true, kPlatAudioLoop), 0);
            ASSERT_NE(PlatAudioMusicPlayEx(tmp_hMusic, 0, kPlatAudioLoop, true), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(tmp_iRound++ % 3));
            // Freed in a different order each round, the sample with voices playing.
            if (tmp_iRound % 2 == 0)
            {
                ASSERT_NE(PlatAudioSampleFree(tmp_hClick), 0);
                ASSERT_NE(PlatAudioStreamFree(tmp_hStream), 0);
                ASSERT_NE(PlatAudioMusicFree(tmp_hMusic), 0);
            }
            else
            {
                ASSERT_NE(PlatAudioMusicFree(tmp_hMusic), 0);
                ASSERT_NE(PlatAudioStreamFree(tmp_hStream), 0);
                ASSERT_NE(PlatAudioSampleFree(tmp_hClick), 0);
            }
        });
    EXPECT_EQ(PlatAudioTestGetChannelCount(), 0);
    const PlatAudioTestCounters tmp_After = PlatAudioTestGetCounters();
    EXPECT_EQ(tmp_After.m_iVoicesFreedInMix, tmp_Before.m_iVoicesFreedInMix);
    EXPECT_EQ(tmp_After.m_iFileReadsInMix, tmp_Before.m_iFileReadsInMix);
    EXPECT_EQ(tmp_After.m_iSamplesFreedUnderLock, tmp_Before.m_iSamplesFreedUnderLock);
}

// Short voices end inside the callback again and again: the list they are moved to keeps its
// room, so the callback never allocates for it.
TEST_F(AudioDriverTest, FinishedVoicesNeverGrowTheirListInTheCallback)
{
    WriteFile("click.wav", MakeConstWav(0.25f, 200));
    OpenDiskDevice("/dev/null", 1);
    const PlatAudioHandle tmp_hClick = PlatAudioSampleLoad("click.wav", 0, 0, 16, 0);
    ASSERT_NE(tmp_hClick, 0u);
    const PlatAudioTestCounters tmp_Before = PlatAudioTestGetCounters();
    WhileMixing(200,
                [&]
                {
                    for (int i = 0; i < 3; ++i)
                        PlatAudioSamplePlayEx(tmp_hClick, 0, -1, 100, 0, false);
                });
    const PlatAudioTestCounters tmp_After = PlatAudioTestGetCounters();
    EXPECT_EQ(tmp_After.m_iGraveyardGrowthsInMix, tmp_Before.m_iGraveyardGrowthsInMix);
    EXPECT_EQ(tmp_After.m_iVoicesFreedInMix, tmp_Before.m_iVoicesFreedInMix);
}

// With nothing playing the feeder has nothing to do, and does not wake to find that out; a
// stream that plays wakes it to decode.
TEST_F(AudioDriverTest, FeederSleepsUntilThereIsWork)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(PlatAudioInit(kPlatAudioDefaultDevice, kRate, 32, nullptr), 0);
    ASSERT_NE(PlatAudioStart(), 0);
    const PlatAudioTestCounters tmp_Before = PlatAudioTestGetCounters();
    WhileMixing(8, [] {});
    EXPECT_EQ(PlatAudioTestGetCounters().m_iFeederWakes, tmp_Before.m_iFeederWakes);

    // A stream longer than the decode-ahead: the feeder must top it up for it to play on.
    WriteFile("stream.wav", MakeConstWav(0.25f, 3 * kRate));
    const PlatAudioHandle tmp_hStream = PlatAudioStreamCreateFile("stream.wav", 0, 0, 0);
    ASSERT_NE(PlatAudioStreamPlay(tmp_hStream, true, 0), 0);
    WhileMixing(60, [] {});
    EXPECT_GT(PlatAudioTestGetCounters().m_iFeederWakes, tmp_Before.m_iFeederWakes);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hStream), kPlatAudioPlaying);
    EXPECT_EQ(PlatAudioChannelGetLevel(tmp_hStream) & 0xFFFF, 32);
}

// A child that plays a sample, a stream and a module on a real device and ends without
// freeing the output: the device is closed before the mixer's state goes, so the audio thread
// never mixes freed channels (the sanitizer build reports such a read) and the child ends well.
TEST_F(AudioDriverTest, ProcessEndingWithoutFreeingTheOutputEndsCleanly)
{
    WriteFile("click.wav", MakeConstWav(0.25f, 1000));
    WriteFile("stream.wav", MakeConstWav(0.25f, kRate));
    WriteFile("song.mod", MakeTinyMod());
    const pid_t tmp_Pid = fork();
    ASSERT_NE(tmp_Pid, -1);
    if (tmp_Pid == 0)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (PlatAudioInit(kPlatAudioDefaultDevice, kRate, 32, nullptr) == 0 ||
            PlatAudioStart() == 0)
            _exit(2);
        const PlatAudioHandle tmp_hClick = PlatAudioSampleLoad("click.wav", 0, 0, 8, 0);
        const PlatAudioHandle tmp_hStream = PlatAudioStreamCreateFile("stream.wav", 0, 0, 0);
        const PlatAudioHandle tmp_hMusic = PlatAudioMusicLoad("song.mod", 0, 0, 0);
        for (int i = 0; i < 8; ++i)
            PlatAudioSamplePlayEx(tmp_hClick, 0, 20000 + 3000 * i, 100, 0, true);
        if (PlatAudioStreamPlay(tmp_hStream, true, kPlatAudioLoop) == 0 ||
            PlatAudioMusicPlayEx(tmp_hMusic, 0, kPlatAudioLoop, true) == 0)
            _exit(3);
        WhileMixing(3, [] {});
        g_bLingerAtExit = true;
        std::exit(0); // as a return from main: every static object is destroyed
    }
    ExpectEndsCleanly(tmp_Pid);
}

// A device opened ahead while the window's video runs: the output takes it when the rates
// agree, and opens its own when they differ, so the device always plays at the mixer's rate and
// plays what it mixes: a click of kClick frames is heard as exactly kClick frames.
TEST_F(AudioDriverTest, DeviceOpenedAheadPlaysAtTheOutputsRate)
{
    constexpr int kClick = 3000;
    WriteFile("click.wav", MakeConstWav(0.25f, kClick));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(PlatRegisterWindowClass("AudioAhead"));
    for (const int tmp_iAheadRate : {kRate, kRate / 2})
    {
        SCOPED_TRACE(tmp_iAheadRate);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "heard.raw", 1);
        PlatAudioOpenAhead(tmp_iAheadRate);
        OpenDiskDevice("heard.raw", 1);
        EXPECT_EQ(PlatAudioTestGetDeviceRate(), kRate);
        const PlatAudioHandle tmp_hClick = PlatAudioSampleLoad("click.wav", 0, 0, 1, 0);
        ASSERT_NE(tmp_hClick, 0u);
        ASSERT_NE(PlatAudioSamplePlayEx(tmp_hClick, 0, -1, 100, 0, false), 0u);
        WhileMixing(kClick / 1024 + 8, [] {});
        ASSERT_NE(PlatAudioFree(), 0);

        const std::vector<float> tmp_Heard = ReadHeard("heard.raw");
        int tmp_iSounding = 0;
        for (size_t i = 0; i + 1 < tmp_Heard.size(); i += 2)
            tmp_iSounding += tmp_Heard[i] != 0.0f;
        EXPECT_EQ(tmp_iSounding, kClick);
    }
    PlatUnregisterWindowClass();
    unsetenv("SDL_VIDEODRIVER");
}

// A child that begins opening the device and ends before the output was ever initialised waits
// for the opening thread instead of being killed for leaving it running.
TEST_F(AudioDriverTest, ProcessEndingWhileTheDeviceOpensAheadEndsCleanly)
{
    const pid_t tmp_Pid = fork();
    ASSERT_NE(tmp_Pid, -1);
    if (tmp_Pid == 0)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!PlatRegisterWindowClass("AudioAhead"))
            _exit(2);
        PlatAudioOpenAhead(kRate);
        std::exit(0); // as a return from main: every static object is destroyed
    }
    ExpectEndsCleanly(tmp_Pid);
}

} // namespace
