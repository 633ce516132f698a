// The mixer: levels, panning, resampling, slides, playback limits, streams, modules, bad files
// and the output device paths, checked on buffers rendered directly.
#include "Platform/plat_audio.h"
#include "Platform/plat_audio_test.h"

#include "audio_test_files.h"
#include "test_support.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{

// Tests the mixer by rendering buffers by hand and checking the interleaved stereo floats it
// writes. The MixerTest fixture runs the mixer on the no-sound device, so only Render moves time
// forward. Each test writes WAV or module bytes into the temp folder, loads them into a sample,
// stream or music handle, plays and adjusts them, and then checks the levels and frame counts that
// come out. AudioDeviceTest picks a driver through the SDL_AUDIODRIVER environment variable before
// init, and covers failed init, the fall-back to the silent device and a device thread that mixes
// on its own. The counters from PlatAudioTestGetCounters show whether file reads, parses or frees
// happened in the mix or under the mixer lock. kRate is both the mixer's output rate and the rate
// of every generated WAV, so one sample frame plays as one output frame unless a frequency is
// given.
constexpr int kRate = 44100;

// Mixer on the no-sound device: nothing but direct render calls advances it.
class MixerTest : public TempDirTest
{
protected:
    // Init returns nonzero on success, and ASSERT_NE in SetUp stops the test before its body runs
    // if the mixer cannot be set up on the no-sound device.
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_NE(PlatAudioInit(kPlatAudioNoSoundDevice, kRate, 32, nullptr), 0);
        ASSERT_NE(PlatAudioStart(), 0);
    }
    // Stop comes before Free, and the base fixture's cleanup runs only after the mixer is gone.
    void TearDown() override
    {
        PlatAudioStop();
        PlatAudioFree();
        TempDirTest::TearDown();
    }

    // Output is interleaved, with left at index 2i and right at 2i+1, so Render(1000) returns 2000
    // floats that hold the next 1000 mixed frames.
    static std::vector<float> Render(int fp_iFrames)
    {
        std::vector<float> tmp_Buffer(static_cast<size_t>(fp_iFrames) * 2);
        PlatAudioRender(tmp_Buffer.data(), fp_iFrames);
        return tmp_Buffer;
    }

    // Offset 0 and length 0 load the whole file, and fp_iMax caps the playbacks that can run at
    // once. Each call overwrites s.wav, but handles loaded earlier keep their decoded data.
    static PlatAudioHandle LoadSample(const std::string& fp_strBytes, int fp_iMax = 4,
                                      uint32_t fp_uiFlags = 0)
    {
        WriteFile("s.wav", fp_strBytes);
        return PlatAudioSampleLoad("s.wav", 0, 0, fp_iMax, fp_uiFlags);
    }
};

// The table follows the pan law used here: the side the pan leans toward stays at full volume, and
// the other side scales by (100-|pan|)/100. At volume 50 and pan 50, right is 0.8*0.5 = 0.4 and
// left is 0.4*0.5 = 0.2.
TEST_F(MixerTest, VolumeAndPanningScaleEachSide)
{
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.8f, 4410));
    ASSERT_NE(tmp_hSample, 0u);
    struct Row
    {
        int volume, pan;
        float left, right;
    };
    const Row tmp_Rows[] = {
        {100, 0, 0.8f, 0.8f},   {50, 0, 0.4f, 0.4f},    {100, -100, 0.8f, 0.0f},
        {100, 100, 0.0f, 0.8f}, {100, -50, 0.8f, 0.4f}, {50, 50, 0.2f, 0.4f},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(testing::Message() << "volume " << tmp_Row.volume << " pan " << tmp_Row.pan);
        // Frequency -1 keeps the sample's own rate. The last argument turns looping off.
        const PlatAudioHandle tmp_hChannel =
            PlatAudioSamplePlayEx(tmp_hSample, 0, -1, tmp_Row.volume, tmp_Row.pan, false);
        ASSERT_NE(tmp_hChannel, 0u);
        const std::vector<float> tmp_Out = Render(1000);
        EXPECT_NEAR(PeakLeft(tmp_Out), tmp_Row.left, 1e-3);
        EXPECT_NEAR(PeakRight(tmp_Out), tmp_Row.right, 1e-3);
        // The level packs left into the low 16 bits and right into the high 16 bits, on a scale
        // where full level is 128, so 0.8 reads as about 102.
        const int32_t tmp_iLevel = PlatAudioChannelGetLevel(tmp_hChannel);
        EXPECT_NEAR(tmp_iLevel & 0xFFFF, tmp_Row.left * 128, 1.0);
        EXPECT_NEAR(tmp_iLevel >> 16, tmp_Row.right * 128, 1.0);
        // The 4410-frame sample is still playing after 1000 rendered frames. Without this stop, it
        // would add to the next row's peaks.
        ASSERT_NE(PlatAudioSampleStop(tmp_hSample), 0);
        EXPECT_EQ(PlatAudioChannelIsActive(tmp_hChannel), kPlatAudioStopped);
    }
}

TEST_F(MixerTest, KeepValuesTakeSampleDefaultsAndSetAttributesChangesThem)
{
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.6f, 44100));
    // Volume -1 and pan -101 take the sample's defaults, which here give 0.6 on both sides, the
    // same as volume 100 and pan 0.
    const PlatAudioHandle tmp_hChannel = PlatAudioSamplePlayEx(tmp_hSample, 0, -1, -1, -101, false);
    std::vector<float> tmp_Out = Render(100);
    EXPECT_NEAR(PeakLeft(tmp_Out), 0.6f, 1e-3);
    EXPECT_NEAR(PeakRight(tmp_Out), 0.6f, 1e-3);
    // Through the sample handle: every playback changes; -1/-101 keep the others.
    ASSERT_NE(PlatAudioChannelSetAttributes(tmp_hSample, -1, 50, -101), 0);
    tmp_Out = Render(100);
    EXPECT_NEAR(PeakLeft(tmp_Out), 0.3f, 1e-3);
    // Pan -100 sends everything left, so left stays at 0.3 and right drops to exactly 0.
    ASSERT_NE(PlatAudioChannelSetAttributes(tmp_hChannel, -1, -1, -100), 0);
    tmp_Out = Render(100);
    EXPECT_NEAR(PeakLeft(tmp_Out), 0.3f, 1e-3);
    EXPECT_EQ(PeakRight(tmp_Out), 0.0f);
    // Out-of-range values are clamped, not refused.
    ASSERT_NE(PlatAudioChannelSetAttributes(tmp_hChannel, -1, 250, 0), 0);
    tmp_Out = Render(100);
    EXPECT_NEAR(PeakLeft(tmp_Out), 0.6f, 1e-3);
}

TEST_F(MixerTest, FrequencyScalesDurationAndPitch)
{
    struct Row
    {
        int freq;
        int frames; // expected sounding frames of a 4410-frame sample
    };
    // The sounding length is 4410*44100/freq. At 88200 that is 2205 frames, and at 22050 it is
    // 8820. Frequency 0 plays at the sample's own rate, giving 4410. Render(20000) covers even the
    // longest case.
    const Row tmp_Rows[] = {{44100, 4410}, {88200, 2205}, {22050, 8820}, {0, 4410}};
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.freq);
        const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.5f, 4410));
        const PlatAudioHandle tmp_hChannel =
            PlatAudioSamplePlayEx(tmp_hSample, 0, tmp_Row.freq, 100, 0, false);
        const std::vector<float> tmp_Out = Render(20000);
        EXPECT_NEAR(CountSoundingFrames(tmp_Out), tmp_Row.frames, 1);
        EXPECT_EQ(PlatAudioChannelIsActive(tmp_hChannel), kPlatAudioStopped);
        // Once its only playback ends, the sample handle also reports stopped.
        EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioStopped);
        PlatAudioSampleFree(tmp_hSample);
    }

    // A 441 Hz sine played at twice its rate sounds at 882 Hz: count rising zero crossings.
    const PlatAudioHandle tmp_hSine = LoadSample(MakeSineWav(441.0, 0.5f, 44100));
    PlatAudioSamplePlayEx(tmp_hSine, 0, 88200, 100, 0, false);
    // kRate/10 is 4410 frames, or 0.1 s. At 882 Hz that holds 88.2 cycles, hence about 88 rising
    // crossings on the left channel, which the loop walks in steps of 2.
    const std::vector<float> tmp_Out = Render(kRate / 10);
    int tmp_iRising = 0;
    for (size_t i = 2; i < tmp_Out.size(); i += 2)
        if (tmp_Out[i - 2] < 0.0f && tmp_Out[i] >= 0.0f)
            ++tmp_iRising;
    EXPECT_NEAR(tmp_iRising, 88, 1);
}

TEST_F(MixerTest, SlideToMinusTwoFadesToSilenceThenStops)
{
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.8f, 100));
    const PlatAudioHandle tmp_hChannel = PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, true);
    // Target volume -2 fades to silence over 100 ms and then stops the channel. The 100-frame
    // sample is looped, so only the fade can end it.
    ASSERT_NE(PlatAudioChannelSlideAttributes(tmp_hChannel, -1, -2, -101, 100), 0);
    // Halfway through the fade the level is about half.
    std::vector<float> tmp_Out = Render(kRate / 20);
    EXPECT_NEAR(tmp_Out[tmp_Out.size() - 2], 0.4f, 0.01f);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hChannel), kPlatAudioPlaying);
    // 2205 + 2215 frames run 10 frames past the 4410-frame fade. Index size-22 is the left sample
    // of frame 4409, which is nearly silent, and the final frame is silent.
    tmp_Out = Render(kRate / 20 + 10);
    EXPECT_LT(tmp_Out[tmp_Out.size() - 22], 0.01f);
    EXPECT_EQ(tmp_Out[tmp_Out.size() - 2], 0.0f);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hChannel), kPlatAudioStopped);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioStopped);
    // The faded channel is gone from the mixer, not just muted.
    EXPECT_EQ(PlatAudioTestGetChannelCount(), 0);
    EXPECT_EQ(CountSoundingFrames(Render(1000)), 0);
}

TEST_F(MixerTest, SlidesReachTheirTargetsAndKeepPlaying)
{
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.8f, 100));
    PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, true);
    // Through the sample handle; time 0 applies at once.
    ASSERT_NE(PlatAudioChannelSlideAttributes(tmp_hSample, -1, 25, -101, 200), 0);
    ASSERT_NE(PlatAudioChannelSlideAttributes(tmp_hSample, -1, -1, 100, 0), 0);
    std::vector<float> tmp_Out = Render(kRate / 10);
    EXPECT_EQ(PeakLeft(tmp_Out), 0.0f);
    // After 100 ms, half the slide, volume is 100 - 75*0.5 = 62.5, so the last right value is
    // 0.8*0.625 = 0.5. Left is 0 because the pan is fully right.
    EXPECT_NEAR(tmp_Out[tmp_Out.size() - 1], 0.8f * (100 - 75.0f * 0.5f) / 100, 0.01f);
    tmp_Out = Render(kRate / 5);
    // 200 ms more passes the slide's end, and volume 25 gives 0.8*0.25 = 0.2.
    EXPECT_NEAR(tmp_Out[tmp_Out.size() - 1], 0.2f, 1e-3);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioPlaying);
    // Setting the volume ends a fade-out: the channel no longer stops.
    ASSERT_NE(PlatAudioChannelSlideAttributes(tmp_hSample, -1, -2, -101, 100), 0);
    ASSERT_NE(PlatAudioChannelSetAttributes(tmp_hSample, -1, 100, -101), 0);
    tmp_Out = Render(kRate / 5);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioPlaying);
    EXPECT_NEAR(PeakRight(tmp_Out), 0.8f, 1e-3);
}

TEST_F(MixerTest, PlaybackLimitRefusesOrTakesOverTheLongestPlaying)
{
    // Both handles decode the same one-second 0.1 WAV with a limit of two playbacks. They differ
    // only in what a third playback does.
    WriteFile("s.wav", MakeConstWav(0.1f, 44100));
    const PlatAudioHandle tmp_hRefuse = PlatAudioSampleLoad("s.wav", 0, 0, 2, 0);
    const PlatAudioHandle tmp_hOver = PlatAudioSampleLoad("s.wav", 0, 0, 2, kPlatAudioOverLongest);
    for (PlatAudioHandle tmp_hSample : {tmp_hRefuse, tmp_hOver})
    {
        const bool tmp_bOver = tmp_hSample == tmp_hOver;
        SCOPED_TRACE(tmp_bOver ? "take over" : "refuse");
        const PlatAudioHandle tmp_hFirst = PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false);
        // Rendering before the second playback makes the first one the longest playing, so it is
        // the one taken over.
        Render(100);
        const PlatAudioHandle tmp_hSecond =
            PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false);
        ASSERT_NE(tmp_hFirst, 0u);
        ASSERT_NE(tmp_hSecond, 0u);
        const PlatAudioHandle tmp_hThird = PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false);
        if (tmp_bOver)
        {
            ASSERT_NE(tmp_hThird, 0u);
            EXPECT_EQ(PlatAudioChannelIsActive(tmp_hFirst), kPlatAudioStopped);
            EXPECT_EQ(PlatAudioChannelIsActive(tmp_hThird), kPlatAudioPlaying);
        }
        else
        {
            EXPECT_EQ(tmp_hThird, 0u);
            EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_NO_CHANNEL);
            EXPECT_EQ(PlatAudioChannelIsActive(tmp_hFirst), kPlatAudioPlaying);
        }
        EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSecond), kPlatAudioPlaying);
        // The count stays at 2 either way: refused, the third never starts; taken over, the first
        // is dropped.
        EXPECT_EQ(PlatAudioTestGetChannelCount(), 2);
        // Two playbacks of 0.1 mix to 0.2.
        EXPECT_NEAR(PeakLeft(Render(10)), 0.2f, 1e-3);
        // Stopping through the sample ends both playbacks, so the next loop iteration starts with
        // no channels.
        PlatAudioSampleStop(tmp_hSample);
        EXPECT_EQ(PlatAudioTestGetChannelCount(), 0);
    }
}

TEST_F(MixerTest, LoopedSampleKeepsPlayingAndUnloopedEnds)
{
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.5f, 100));
    // The looped copy is panned fully left and the single copy fully right, so each side counts
    // frames from one playback only.
    const PlatAudioHandle tmp_hLooped = PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, -100, true);
    const PlatAudioHandle tmp_hOnce = PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 100, false);
    const std::vector<float> tmp_Out = Render(10000);
    int tmp_iLeft = 0, tmp_iRight = 0;
    for (size_t i = 0; i < tmp_Out.size(); i += 2)
    {
        // 0.49 sits just under the 0.5 constant, so every frame carrying the sample counts. Left
        // counts all 10000 frames; right counts only the sample's 100.
        tmp_iLeft += tmp_Out[i] > 0.49f;
        tmp_iRight += tmp_Out[i + 1] > 0.49f;
    }
    EXPECT_EQ(tmp_iLeft, 10000);
    EXPECT_EQ(tmp_iRight, 100);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hLooped), kPlatAudioPlaying);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hOnce), kPlatAudioStopped);
}

TEST_F(MixerTest, SampleHandlePausesResumesAndStopsEveryPlayback)
{
    // Two 0.25 playbacks sum to 0.5. 400 of their 1000 frames are rendered before the pause.
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.25f, 1000));
    PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false);
    PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false);
    Render(400);
    ASSERT_NE(PlatAudioChannelPause(tmp_hSample), 0);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioPaused);
    // A paused channel reports level 0.
    EXPECT_EQ(PlatAudioChannelGetLevel(tmp_hSample), 0);
    // 5000 paused frames are all silent, and the playbacks do not advance.
    EXPECT_EQ(CountSoundingFrames(Render(5000)), 0);
    // Pausing twice and resuming something not paused change nothing and succeed.
    EXPECT_NE(PlatAudioChannelPause(tmp_hSample), 0);
    ASSERT_NE(PlatAudioChannelResume(tmp_hSample), 0);
    EXPECT_NE(PlatAudioChannelResume(tmp_hSample), 0);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioPlaying);
    // Both resume where they paused: 600 frames of 0.5 remain.
    const std::vector<float> tmp_Out = Render(5000);
    EXPECT_EQ(CountSoundingFrames(tmp_Out), 600);
    EXPECT_NEAR(PeakLeft(tmp_Out), 0.5f, 1e-3);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioStopped);
}

TEST_F(MixerTest, GlobalVolumesScaleTheirKindOnly)
{
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.8f, 44100));
    PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false);
    // The second value scales samples: 0.8*50/100 = 0.4.
    ASSERT_NE(PlatAudioSetGlobalVolumes(100, 50, 100), 0);
    EXPECT_NEAR(PeakLeft(Render(100)), 0.4f, 1e-3);
    // -1 keeps the sample volume at 50. Setting the other two values to 0 leaves sample output at
    // 0.4.
    ASSERT_NE(PlatAudioSetGlobalVolumes(0, -1, 0), 0);
    EXPECT_NEAR(PeakLeft(Render(100)), 0.4f, 1e-3);
    // The channel's own level ignores the global volume.
    EXPECT_NEAR(PlatAudioChannelGetLevel(tmp_hSample) & 0xFFFF, 102, 1);
}

TEST_F(MixerTest, StreamDecodesItsFileRegionWhilePlaying)
{
    std::vector<float> tmp_Stereo;
    // Left ramps from 0 to 0.999 every 1000 frames and right mirrors it negated. Frames 0, 1000
    // and 2000 are zero on both sides.
    for (int i = 0; i < 3000; ++i)
    {
        tmp_Stereo.push_back(static_cast<float>(i % 1000) / 1000.0f);
        tmp_Stereo.push_back(-static_cast<float>(i % 1000) / 1000.0f);
    }
    const std::string tmp_Wav = MakeWav(tmp_Stereo, 2, kRate);
    // The sound lies inside a bigger file, as in a resource pack.
    WriteFile("pack.bin", std::string(123, 'x') + tmp_Wav + std::string(50, 'y'));
    // Offset 123 skips the leading filler, and the length stops the region before the 50 trailing
    // bytes.
    const PlatAudioHandle tmp_hStream = PlatAudioStreamCreateFile(
        "pack.bin", 123, static_cast<uint32_t>(tmp_Wav.size()), kPlatAudioPrescan);
    ASSERT_NE(tmp_hStream, 0u);
    // A created stream reads as stopped until it is played.
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hStream), kPlatAudioStopped);
    ASSERT_NE(PlatAudioStreamPlay(tmp_hStream, true, 0), 0);
    // 4000 frames outlast the 3000-frame stream, so it has ended by the check below. Every seventh
    // frame is compared exactly.
    std::vector<float> tmp_Out = Render(4000);
    for (int i = 0; i < 3000; i += 7)
    {
        ASSERT_NEAR(tmp_Out[2 * i], tmp_Stereo[2 * i], 1e-4) << i;
        ASSERT_NEAR(tmp_Out[2 * i + 1], tmp_Stereo[2 * i + 1], 1e-4) << i;
    }
    EXPECT_EQ(CountSoundingFrames(tmp_Out), 2997); // frames 0, 1000 and 2000 are silent
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hStream), kPlatAudioStopped);

    // Looped, it wraps around to its first frame.
    ASSERT_NE(PlatAudioStreamPlay(tmp_hStream, true, kPlatAudioLoop), 0);
    // With looping, frame 3100 is frame 100 of the second pass (3100 - 3000).
    tmp_Out = Render(3500);
    EXPECT_NEAR(tmp_Out[2 * 3100], tmp_Stereo[2 * 100], 1e-4);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hStream), kPlatAudioPlaying);
    ASSERT_NE(PlatAudioChannelStop(tmp_hStream), 0);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hStream), kPlatAudioStopped);
    ASSERT_NE(PlatAudioStreamFree(tmp_hStream), 0);
    // A second free fails, and its error code is the handle error.
    EXPECT_EQ(PlatAudioStreamFree(tmp_hStream), 0);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_HANDLE);
}

TEST_F(MixerTest, ModulePlaysOnceOrLoopsAndFadesOut)
{
    const std::string tmp_Mod = MakeTinyMod();
    // The module sits after a 4-byte prefix, so it is loaded at offset 4 with the module's own
    // length.
    WriteFile("m.bin", "head" + tmp_Mod);
    const PlatAudioHandle tmp_hMusic =
        PlatAudioMusicLoad("m.bin", 4, static_cast<uint32_t>(tmp_Mod.size()), 0);
    ASSERT_NE(tmp_hMusic, 0u);
    ASSERT_NE(PlatAudioMusicPlayEx(tmp_hMusic, 0, 0, true), 0);
    std::vector<float> tmp_Out = Render(kRate);
    EXPECT_GT(PeakLeft(tmp_Out) + PeakRight(tmp_Out), 0.05f);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hMusic), kPlatAudioPlaying);
    EXPECT_GT(PlatAudioChannelGetLevel(tmp_hMusic), 0);
    // Two seconds in total pass the song's end, so the unlooped playback has stopped.
    Render(kRate); // the song lasts 1.28 s
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hMusic), kPlatAudioStopped);

    ASSERT_NE(PlatAudioMusicPlayEx(tmp_hMusic, 0, kPlatAudioLoop, true), 0);
    Render(3 * kRate);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hMusic), kPlatAudioPlaying);
    // Render is called twice here, giving two separate half-second buffers. The sum is the same
    // whichever call runs first.
    EXPECT_GT(PeakLeft(Render(kRate / 2)) + PeakRight(Render(kRate / 2)), 0.05f);
    // A 500 ms fade to -2: still playing a quarter second in, and stopped just after half a
    // second.
    ASSERT_NE(PlatAudioChannelSlideAttributes(tmp_hMusic, -1, -2, -101, 500), 0);
    Render(kRate / 4);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hMusic), kPlatAudioPlaying);
    Render(kRate / 4 + 10);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hMusic), kPlatAudioStopped);
    EXPECT_EQ(CountSoundingFrames(Render(1000)), 0);
    // Played again after the fade it starts silent; a slide brings it back (as the engine does).
    ASSERT_NE(PlatAudioMusicPlayEx(tmp_hMusic, 0, kPlatAudioLoop, true), 0);
    // This raises the volume to 100 over 100 ms. The 200 ms render that follows lets the slide
    // finish before the level is checked.
    ASSERT_NE(PlatAudioChannelSlideAttributes(tmp_hMusic, 0, 100, -101, 100), 0);
    Render(kRate / 5);
    EXPECT_GT(PeakLeft(Render(kRate / 2)) + PeakRight(Render(kRate / 2)), 0.05f);
    // Freeing the music leaves its handle invalid. Querying it reads as stopped and sets the
    // handle error.
    ASSERT_NE(PlatAudioMusicFree(tmp_hMusic), 0);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hMusic), kPlatAudioStopped);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_HANDLE);
}

// A module is parsed once to load it; its first playback uses that parse, and each later one
// (which must forget the last one's notes) parses once more.
TEST_F(MixerTest, ModuleIsParsedOncePerPlayback)
{
    WriteFile("m.mod", MakeTinyMod());
    // The counter is cumulative, so only the difference from this baseline is checked.
    const int tmp_iBefore = PlatAudioTestGetCounters().m_iModuleParses;
    const PlatAudioHandle tmp_hMusic = PlatAudioMusicLoad("m.mod", 0, 0, 0);
    ASSERT_NE(tmp_hMusic, 0u);
    EXPECT_EQ(PlatAudioTestGetCounters().m_iModuleParses - tmp_iBefore, 1);
    // The totals after each play are 1, 2 and 3. The first play reuses the load's parse, and each
    // later play adds one.
    const int tmp_Expected[] = {1, 2, 3};
    for (int tmp_iParses : tmp_Expected)
    {
        ASSERT_NE(PlatAudioMusicPlayEx(tmp_hMusic, 0, 0, true), 0);
        EXPECT_EQ(PlatAudioTestGetCounters().m_iModuleParses - tmp_iBefore, tmp_iParses);
        EXPECT_GT(PeakLeft(Render(kRate / 4)), 0.05f);
    }
}

// A sample's decoded data is given back outside the mixer lock, whether it goes with the
// sample (no playback left) or with its last playback.
TEST_F(MixerTest, SampleDataIsFreedOutsideTheMixerLock)
{
    const int tmp_iBefore = PlatAudioTestGetCounters().m_iSamplesFreedUnderLock;
    // Freed after playing: 1000 frames outlast the 500-frame sample, so its playback has ended.
    // Freed while playing: only 100 frames have played, so the data leaves with its last playback.
    for (bool tmp_bPlaying : {false, true})
    {
        SCOPED_TRACE(tmp_bPlaying ? "freed while playing" : "freed after playing");
        const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.5f, 500));
        ASSERT_NE(PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false), 0u);
        Render(tmp_bPlaying ? 100 : 1000);
        // The renders around the free let the mixer act before and after it. The silent render
        // then shows nothing of the sample is left.
        Render(10);
        ASSERT_NE(PlatAudioSampleFree(tmp_hSample), 0);
        Render(10);
        EXPECT_EQ(CountSoundingFrames(Render(100)), 0);
    }
    EXPECT_EQ(PlatAudioTestGetCounters().m_iSamplesFreedUnderLock, tmp_iBefore);
}

TEST_F(MixerTest, GeneratedSongPlaysWithoutClipping)
{
    // This loads the game's own module from the data folder, not a generated one.
    const std::string tmp_strPath = std::string(VELORA_GAME_DATA_DIR) + "/music/game.mod";
    const PlatAudioHandle tmp_hMusic = PlatAudioMusicLoad(tmp_strPath.c_str(), 0, 0, 0);
    ASSERT_NE(tmp_hMusic, 0u) << PlatAudioErrorGetCode();
    ASSERT_NE(PlatAudioMusicPlayEx(tmp_hMusic, 0, 0, true), 0);
    int tmp_iSeconds = 0;
    float tmp_fPeak = 0.0f;
    // One second is rendered per step, with a cap of 120 steps in case the song never stops.
    while (PlatAudioChannelIsActive(tmp_hMusic) == kPlatAudioPlaying && tmp_iSeconds < 120)
    {
        const std::vector<float> tmp_Out = Render(kRate);
        tmp_fPeak = std::max({tmp_fPeak, PeakLeft(tmp_Out), PeakRight(tmp_Out)});
        ++tmp_iSeconds;
    }
    // Between half a minute and a minute long, loud enough, never at the clipping limit.
    EXPECT_GE(tmp_iSeconds, 30);
    EXPECT_LE(tmp_iSeconds, 61);
    EXPECT_GT(tmp_fPeak, 0.3f);
    EXPECT_LT(tmp_fPeak, 0.99f);
}

TEST_F(MixerTest, BadFilesFailWithTheirErrorCodes)
{
    // A normal WAV is 44 header bytes followed by data. truncated.wav cuts into the header,
    // headeronly.wav keeps only the header, and cutdata.wav loses 100 bytes of data.
    const std::string tmp_Wav = MakeConstWav(0.5f, 1000);
    WriteFile("good.wav", tmp_Wav);
    WriteFile("truncated.wav", tmp_Wav.substr(0, 30));
    WriteFile("headeronly.wav", tmp_Wav.substr(0, 44));
    WriteFile("cutdata.wav", tmp_Wav.substr(0, tmp_Wav.size() - 100));
    WriteFile("garbage.bin", std::string(4000, '\x5a'));
    WriteFile("fastrate.wav", MakeWav(std::vector<float>(200, 0.5f), 2, 384001));
    struct Row
    {
        const char* file;
        uint64_t offset;
        uint32_t length;
        int error;
    };
    // Each row must fail in all three loaders with the same code. A region longer than the file,
    // or starting past its end, is an open error. Offset 10 lands inside the header and is a
    // format error.
    const Row tmp_Rows[] = {
        {"missing.wav", 0, 0, PLAT_AUDIO_ERR_FILE_OPEN},
        {"good.wav", 0, static_cast<uint32_t>(tmp_Wav.size() + 1), PLAT_AUDIO_ERR_FILE_OPEN},
        {"good.wav", tmp_Wav.size() + 1, 0, PLAT_AUDIO_ERR_FILE_OPEN},
        {"truncated.wav", 0, 0, PLAT_AUDIO_ERR_FORMAT},
        {"cutdata.wav", 0, 0, PLAT_AUDIO_ERR_FORMAT},
        // The region ends before the file does: cut as well.
        {"good.wav", 0, static_cast<uint32_t>(tmp_Wav.size() - 2), PLAT_AUDIO_ERR_FORMAT},
        {"garbage.bin", 0, 0, PLAT_AUDIO_ERR_FORMAT},
        {"good.wav", 10, 0, PLAT_AUDIO_ERR_FORMAT},
        // A rate beyond any real one (mixing it would take seconds per buffer).
        {"fastrate.wav", 0, 0, PLAT_AUDIO_ERR_FORMAT},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(testing::Message() << tmp_Row.file << " at " << tmp_Row.offset);
        EXPECT_EQ(PlatAudioSampleLoad(tmp_Row.file, tmp_Row.offset, tmp_Row.length, 1, 0), 0u);
        EXPECT_EQ(PlatAudioErrorGetCode(), tmp_Row.error);
        EXPECT_EQ(PlatAudioStreamCreateFile(tmp_Row.file, tmp_Row.offset, tmp_Row.length, 0), 0u);
        EXPECT_EQ(PlatAudioErrorGetCode(), tmp_Row.error);
        EXPECT_EQ(PlatAudioMusicLoad(tmp_Row.file, tmp_Row.offset, tmp_Row.length, 0), 0u);
        EXPECT_EQ(PlatAudioErrorGetCode(), tmp_Row.error);
    }
    // A header that promises data it does not hold decodes to nothing: not a usable sample.
    EXPECT_EQ(PlatAudioSampleLoad("headeronly.wav", 0, 0, 1, 0), 0u);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_FORMAT);
    // A module cut short.
    WriteFile("cut.mod", MakeTinyMod().substr(0, 700));
    EXPECT_EQ(PlatAudioMusicLoad("cut.mod", 0, 0, 0), 0u);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_FORMAT);
    // A playback limit of 0 is a parameter error, while the same file with limit 1 loads.
    EXPECT_EQ(PlatAudioSampleLoad("good.wav", 0, 0, 0, 0), 0u);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_PARAM);
    EXPECT_NE(PlatAudioSampleLoad("good.wav", 0, 0, 1, 0), 0u);
    // A RIFF length one byte over (a missing pad byte) is tolerated.
    EXPECT_NE(PlatAudioSampleLoad("good.wav", 0, static_cast<uint32_t>(tmp_Wav.size() - 1), 1, 0),
              0u);
    // A successful load sets the error code back to OK.
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_OK);
}

TEST_F(MixerTest, WrongHandlesFail)
{
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.5f, 100));
    // The channel handle checked below is a sample voice, not a stream.
    const PlatAudioHandle tmp_hChannel = PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false);
    // A voice is no stream or module; a sample is no channel of those kinds either.
    EXPECT_EQ(PlatAudioStreamPlay(tmp_hChannel, true, 0), 0);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_HANDLE);
    EXPECT_EQ(PlatAudioMusicPlayEx(tmp_hSample, 0, 0, true), 0);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_HANDLE);
    // 0 and an id never handed out are both invalid. The error code is read only after the last
    // call of each group.
    for (PlatAudioHandle tmp_h : {0u, 9999u})
    {
        EXPECT_EQ(PlatAudioChannelStop(tmp_h), 0);
        EXPECT_EQ(PlatAudioChannelPause(tmp_h), 0);
        EXPECT_EQ(PlatAudioChannelResume(tmp_h), 0);
        EXPECT_EQ(PlatAudioChannelSetAttributes(tmp_h, -1, 50, -101), 0);
        EXPECT_EQ(PlatAudioChannelSlideAttributes(tmp_h, -1, 50, -101, 10), 0);
        // On a bad handle, GetLevel returns -1 and IsActive returns 0, not the usual failure value
        // of 0.
        EXPECT_EQ(PlatAudioChannelGetLevel(tmp_h), -1);
        EXPECT_EQ(PlatAudioChannelIsActive(tmp_h), 0u);
        EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_HANDLE);
        EXPECT_EQ(PlatAudioSamplePlayEx(tmp_h, 0, -1, 100, 0, false), 0u);
        EXPECT_EQ(PlatAudioSampleStop(tmp_h), 0);
        EXPECT_EQ(PlatAudioSampleFree(tmp_h), 0);
        EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_HANDLE);
    }
    // Freeing a sample ends its playbacks.
    ASSERT_NE(PlatAudioSampleFree(tmp_hSample), 0);
    EXPECT_EQ(PlatAudioTestGetChannelCount(), 0);
    EXPECT_EQ(CountSoundingFrames(Render(100)), 0);
}

TEST_F(MixerTest, CpuShareIsMeasuredWhileMixing)
{
    EXPECT_EQ(PlatAudioGetCPU(), 0.0f);
    // The limit of 40 allows all 32 playbacks. Each plays at its own rate from 22050 up to 25150,
    // so every one is resampled.
    const PlatAudioHandle tmp_hSample = LoadSample(MakeConstWav(0.01f, 1000), 40);
    for (int i = 0; i < 32; ++i)
        PlatAudioSamplePlayEx(tmp_hSample, 0, 22050 + 100 * i, 100, 0, true);
    // 50 buffers of 1024 frames give the CPU measure mixing time to report.
    for (int i = 0; i < 50; ++i)
        Render(1024);
    EXPECT_GT(PlatAudioGetCPU(), 0.0f);
}

// ---- Output device paths -------------------------------------------------------------------

class AudioDeviceTest : public TempDirTest
{
protected:
    // There is no SetUp: each test calls init itself. Free is called here even after a test has
    // freed, and on an uninitialised mixer it just returns 0.
    void TearDown() override
    {
        PlatAudioFree();
        TempDirTest::TearDown();
    }
};

// Before any init, calls fail with the not-init code, the level is -1 and the rate is 0.
TEST_F(AudioDeviceTest, CallsBeforeInitFail)
{
    EXPECT_EQ(PlatAudioStart(), 0);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_NOT_INIT);
    EXPECT_EQ(PlatAudioSampleLoad("x.wav", 0, 0, 1, 0), 0u);
    EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_NOT_INIT);
    EXPECT_EQ(PlatAudioChannelGetLevel(1), -1);
    EXPECT_EQ(PlatAudioTestGetRate(), 0);
    EXPECT_EQ(PlatAudioFree(), 0);
}

// A driver that does not start, and one that starts but cannot open its device (the disk
// driver writing into a folder that does not exist), which stays started until the mixer is
// freed. Either way the silent device takes over, and a working driver opens afterwards.
TEST_F(AudioDeviceTest, DriverThatCannotOpenFallsBackToNoSoundDevice)
{
    for (const char* tmp_pszDriver : {"no-such-driver", "disk"})
    {
        SCOPED_TRACE(tmp_pszDriver);
        // The driver is chosen through the environment before init. The disk file path sends
        // output into a folder that does not exist.
        setenv("SDL_AUDIODRIVER", tmp_pszDriver, 1);
        setenv("SDL_DISKAUDIOFILE", "no-such-folder/out.raw", 1);
        // A failed init leaves the mixer uninitialised, so the retry fails again instead of
        // reporting already-initialised.
        EXPECT_EQ(PlatAudioInit(kPlatAudioDefaultDevice, kRate, 32, nullptr), 0);
        EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_DEVICE);
        EXPECT_EQ(PlatAudioInit(kPlatAudioDefaultDevice, kRate, 32, nullptr), 0);
        // The no-sound device succeeds whatever the driver. A second init then fails with the
        // already-initialised code.
        ASSERT_NE(PlatAudioInit(kPlatAudioNoSoundDevice, kRate, 32, nullptr), 0);
        EXPECT_EQ(PlatAudioInit(kPlatAudioNoSoundDevice, kRate, 32, nullptr), 0);
        EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_ALREADY);
        EXPECT_NE(PlatAudioStart(), 0);
        EXPECT_NE(PlatAudioPause(), 0);
        EXPECT_EQ(PlatAudioTestGetRate(), kRate);
        ASSERT_NE(PlatAudioFree(), 0);

        // With the dummy driver, the default device opens after the earlier failures.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NE(PlatAudioInit(kPlatAudioDefaultDevice, kRate, 32, nullptr), 0);
        EXPECT_NE(PlatAudioStart(), 0);
        ASSERT_NE(PlatAudioFree(), 0);
    }
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST_F(AudioDeviceTest, DummyDeviceDrivesTheMixerFromItsOwnThread)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(PlatAudioInit(kPlatAudioDefaultDevice, kRate, 32, nullptr), 0);
    ASSERT_NE(PlatAudioStart(), 0);
    // kRate/20 is 2205 frames, or 50 ms.
    WriteFile("s.wav", MakeConstWav(0.5f, kRate / 20));
    const PlatAudioHandle tmp_hSample = PlatAudioSampleLoad("s.wav", 0, 0, 1, 0);
    ASSERT_NE(PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false), 0u);
    // The device thread plays the 50 ms sample to its end (allow up to 10 s on a busy machine).
    for (int i = 0; i < 1000 && PlatAudioChannelIsActive(tmp_hSample) != kPlatAudioStopped; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioStopped);

    // Paused output leaves channels where they are.
    ASSERT_NE(PlatAudioPause(), 0);
    // The 200 ms wait is four times the sample's length, so still playing shows the paused device
    // mixed nothing.
    PlatAudioSamplePlayEx(tmp_hSample, 0, -1, 100, 0, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioPlaying);
    // Stopping output stops the channels too.
    ASSERT_NE(PlatAudioStop(), 0);
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hSample), kPlatAudioStopped);
    ASSERT_NE(PlatAudioFree(), 0);
    // After free the rate reads 0 again.
    EXPECT_EQ(PlatAudioTestGetRate(), 0);
}

// The device's thread only mixes: streams are decoded ahead outside it, a module restarted with
// a reset is parsed outside the mixer lock and swapped in, and finished voices are freed
// elsewhere. Counted over a few seconds of output with all three going on.
TEST_F(AudioDeviceTest, AudioThreadReadsNoFileWaitsOnNoParseAndFreesNoVoice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(PlatAudioInit(kPlatAudioDefaultDevice, kRate, 32, nullptr), 0);
    ASSERT_NE(PlatAudioStart(), 0);
    // The click lasts 10 ms, and the click sample allows eight playbacks at once.
    WriteFile("stream.wav", MakeConstWav(0.25f, kRate)); // 1 s: it loops during the test
    WriteFile("click.wav", MakeConstWav(0.5f, kRate / 100));
    WriteFile("song.mod", MakeTinyMod());
    const PlatAudioHandle tmp_hStream = PlatAudioStreamCreateFile("stream.wav", 0, 0, 0);
    const PlatAudioHandle tmp_hMusic = PlatAudioMusicLoad("song.mod", 0, 0, 0);
    const PlatAudioHandle tmp_hClick = PlatAudioSampleLoad("click.wav", 0, 0, 8, 0);
    ASSERT_NE(tmp_hStream, 0u);
    ASSERT_NE(tmp_hMusic, 0u);
    ASSERT_NE(tmp_hClick, 0u);

    // Counters are taken after loading, so only work done during playback is compared.
    const PlatAudioTestCounters tmp_Before = PlatAudioTestGetCounters();
    ASSERT_NE(PlatAudioStreamPlay(tmp_hStream, true, kPlatAudioLoop), 0);
    // About 3 s of output: the stream's decode-ahead runs dry and is refilled several times.
    constexpr int kBlocks = 130;
    // 3000 rounds of 10 ms cap the wait at about 30 s. Each round restarts the module with a reset
    // and plays another click, so parses and finished voices keep coming.
    for (int i = 0; i < 3000; ++i)
    {
        // This exits as soon as the device thread has mixed kBlocks buffers since the baseline.
        if (PlatAudioTestGetCounters().m_iCallbackMixes - tmp_Before.m_iCallbackMixes >= kBlocks)
            break;
        ASSERT_NE(PlatAudioMusicPlayEx(tmp_hMusic, 0, kPlatAudioLoop, true), 0);
        ASSERT_NE(PlatAudioSamplePlayEx(tmp_hClick, 0, -1, 100, 0, false), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const PlatAudioTestCounters tmp_After = PlatAudioTestGetCounters();
    EXPECT_GE(tmp_After.m_iCallbackMixes - tmp_Before.m_iCallbackMixes, kBlocks);
    EXPECT_EQ(tmp_After.m_iFileReadsInMix - tmp_Before.m_iFileReadsInMix, 0);
    EXPECT_EQ(tmp_After.m_iFileReadsUnderLock - tmp_Before.m_iFileReadsUnderLock, 0);
    EXPECT_EQ(tmp_After.m_iParsesUnderLock - tmp_Before.m_iParsesUnderLock, 0);
    EXPECT_EQ(tmp_After.m_iVoicesFreedInMix - tmp_Before.m_iVoicesFreedInMix, 0);
    // The stream kept sounding across its loop, fed from outside the callback.
    EXPECT_EQ(PlatAudioChannelIsActive(tmp_hStream), kPlatAudioPlaying);
    // The stream's 0.25 gives a left level of 0.25*128 = 32.
    EXPECT_EQ(PlatAudioChannelGetLevel(tmp_hStream) & 0xFFFF, 32);
    ASSERT_NE(PlatAudioFree(), 0);
}

} // namespace
