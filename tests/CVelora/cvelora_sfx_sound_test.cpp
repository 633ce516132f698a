// The sound subsystem and sounds: start and stop blocks, the no-sound-card mode, loading from
// XML-mode and PAK-mode resources, playing and the per-sound operations with their guards,
// unloading, and the errors of bad files and wrong IDs.
#include "CVelora/cvelora_res_pak.h"
#include "CVelora/cvelora_sfx_classes.h"
#include "CVelora/cvelora_utils_csmartid.h"
#include "CVelora/cvelora_utils_xml.h"
#include "Platform/plat_audio.h"
#include "Platform/plat_audio_test.h"

#include "../Platform/audio_test_files.h"
#include "cvelora_sfx_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// The header every start writes first; a start without a sound card puts its warning between this
// and kStoresBlock.
const std::string kInitBlock = kSfxSep1 + "--==: Initializing Sound and Music Subsystem...\n";
// The rest of a successful start: the three managers are created, then the final Done and the
// separator.
const std::string kStoresBlock = "\n   =: Creating Sounds Manager...\n\n   +: Done.\n"
                                 "\n   =: Creating Music Manager...\n\n   +: Done.\n"
                                 "\n   =: Creating Playlists Manager...\n\n   +: Done.\n"
                                 "   +: Done.\n" +
                                 kSfxSep1 + "\n";
// The full log of a stop that finds all three managers to destroy.
const std::string kDeinitBlock = kSfxSep1 + "--==: Deinitializing Sound and Music Subsystem...\n" +
                                 "   =: Destroying Sounds Manager...\n   +: Done.\n"
                                 "   =: Destroying Music Manager...\n   +: Done.\n"
                                 "   =: Destroying Playlists Manager...\n   +: Done.\n"
                                 "   +: Done.\n" +
                                 kSfxSep1 + "\n";

using SoundTest = SfxEngineTest;

// A start leaves current music, queued music and playlist at -1. The stop nulls the stores, and a
// rate of 0 shows the device closed. A second stop finds nothing and logs Failed for each store.
TEST_F(SoundTest, StartAndStopWriteTheirBlocks)
{
    StartSound();
    EXPECT_EQ(NewLog(), kInitBlock + kStoresBlock);
    EXPECT_TRUE(m_pVLA->m_bSfxInitialised);
    EXPECT_FALSE(m_pVLA->m_bNoSoundCard);
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
    EXPECT_EQ(m_pVLA->m_iCurrentPlaylist, -1);
    m_pVLA->DeinitSoundSubsystem();
    EXPECT_EQ(NewLog(), kDeinitBlock);
    EXPECT_FALSE(m_pVLA->m_bSfxInitialised);
    EXPECT_EQ(m_pVLA->m_pSounds, nullptr);
    EXPECT_EQ(PlatAudioTestGetRate(), 0);

    // A stop that finds nothing to stop says so for each store.
    m_pVLA->DeinitSoundSubsystem();
    const std::string tmp_strLog = NewLog();
    EXPECT_NE(tmp_strLog.find("   =: Destroying Sounds Manager...\n   +: Failed.\n"),
              std::string::npos);
    EXPECT_NE(tmp_strLog.find("   =: Destroying Playlists Manager...\n   +: Failed.\n"),
              std::string::npos);
}

// Deleting the engine runs the stop. Only the start of the log is compared, because more teardown
// lines may follow.
TEST_F(SoundTest, EngineTeardownStopsTheSubsystem)
{
    StartSound();
    NewLog();
    delete m_pVLA;
    m_pVLA = nullptr;
    EXPECT_EQ(NewLog().substr(0, kDeinitBlock.size()), kDeinitBlock);
    EXPECT_EQ(PlatAudioTestGetRate(), 0);
}

// A sound whose teardown raises still leaves the device closed. The run ends in a child that
// returns as a program does, its static objects (the mixer among them) destroyed while the
// sanitizers watch, since an open device would go on mixing into them.
TEST_F(SoundTest, TeardownThatRaisesStillClosesTheDevice)
{
    // Exit codes the child reports to the parent.
    enum
    {
        kClosed = 0,
        kStillOpen = 10,
        kNotReported = 11,
    };
    WriteFile("loop.wav", MakeConstWav(0.25f, 44100));
    // The scenario runs in a child process; its exit status is the result the parent checks.
    const pid_t tmp_Pid = fork();
    if (tmp_Pid == 0)
    {
        // The device plays on SDL's audio thread here, not detached.
        m_pVLA->InitSoundSubsystem(44100);
        const int tmp_iID = m_pVLA->LoadSound("loop.wav", "SND_LOOP", 0, true, 1, false, 0, 0);
        m_pVLA->SoundPlay(tmp_iID, true, -1, -1, -101);
        // Freed behind the sound's back: its stop in the teardown fails and raises.
        PlatAudioStreamFree(m_pVLA->m_pSounds->GetItem(tmp_iID)->m_hStream);
        delete m_pVLA;
        int tmp_iResult = kClosed;
        // The failed stop must appear in the log file. After that, the device counts as closed
        // only when PlatAudioStart returns 0 with the code PLAT_AUDIO_ERR_NOT_INIT.
        if (ReadFile("ehslog.txt").find("Cannot stop stream!") == std::string::npos)
            tmp_iResult = kNotReported;
        else if (PlatAudioStart() != 0 || PlatAudioErrorGetCode() != PLAT_AUDIO_ERR_NOT_INIT)
            tmp_iResult = kStillOpen;
        // std::exit runs the static destructors, which is the point at which an open device would
        // still be mixing.
        std::exit(tmp_iResult);
    }
    int tmp_iStatus = 0;
    // A child killed by a signal fails here with the signal number instead of giving an exit
    // status.
    ASSERT_EQ(waitpid(tmp_Pid, &tmp_iStatus, 0), tmp_Pid);
    ASSERT_TRUE(WIFEXITED(tmp_iStatus)) << "signal " << WTERMSIG(tmp_iStatus);
    EXPECT_EQ(WEXITSTATUS(tmp_iStatus), kClosed);
}

// Sounds and music made, played and freed again and again while the device mixes them on its
// own thread: the sanitizer build watches the mixer meet objects that come and go.
TEST_F(SoundTest, SoundsAndMusicComeAndGoWhileTheDevicePlays)
{
    // Started without StartSound, so the device's own thread mixes throughout the loop.
    m_pVLA->InitSoundSubsystem(44100); // not detached
    WriteFile("tone.wav", MakeConstWav(0.25f, 4410));
    WriteFile("tiny.mod", MakeTinyMod());
    // One piece loaded for each playback, one kept loaded.
    const int tmp_aMusic[2] = {m_pVLA->LoadMusic("tiny.mod", "MUS_EACH", 0, 0, 0, 1),
                               m_pVLA->LoadMusic("tiny.mod", "MUS_KEPT", 0, 0, 0, 0)};
    // The mix counter at the start, so the loop can count the blocks mixed during it.
    const int tmp_iMixesBefore = PlatAudioTestGetCounters().m_iCallbackMixes;
    // Until the device has mixed a good number of blocks among the changes.
    for (int i = 0; i < 40 || PlatAudioTestGetCounters().m_iCallbackMixes - tmp_iMixesBefore < 40;
         ++i)
    {
        const int tmp_iSample = m_pVLA->LoadSound("tone.wav", "SND_S", 0, false, 2, false, 0, 0);
        const int tmp_iStream = m_pVLA->LoadSound("tone.wav", "SND_T", 0, true, 1, false, 0, 0);
        // The sample allows two playbacks: one looped with the default arguments, one at 22050
        // with 50 and 30.
        m_pVLA->SoundPlay(tmp_iSample, true, -1, -1, -101);
        m_pVLA->SoundPlay(tmp_iSample, false, 22050, 50, 30);
        m_pVLA->SoundPlay(tmp_iStream, true, -1, -1, -101);
        // A change of music at once: the one loaded for each playback frees its module.
        m_pVLA->PlayMusic(tmp_aMusic[i % 2], true, 0);
        m_pVLA->UpdateMusic();
        ASSERT_EQ(m_pVLA->SoundGetStatus(tmp_iSample), kPlatAudioPlaying) << i;
        ASSERT_EQ(m_pVLA->SoundGetStatus(tmp_iStream), kPlatAudioPlaying) << i;
        ASSERT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying) << i;
        // Gives the device thread 5 ms to mix while all three playbacks exist.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Both sounds are unloaded while they are still playing, and the slot is freed (checked
        // next).
        m_pVLA->SoundUnload(tmp_iSample);
        m_pVLA->SoundUnload(tmp_iStream);
        ASSERT_EQ(m_pVLA->FindSound("SND_S"), -1);
    }
    m_pVLA->DeinitSoundSubsystem();
    EXPECT_EQ(PlatAudioTestGetRate(), 0);
}

TEST_F(SoundTest, StartBeforeGraphicsIsAGameError)
{
    // Graphics is marked as not created, so the start must refuse.
    m_pVLA->m_bGfxDeviceCreated = false;
    const CEHSException tmp_E = Catch([&] { m_pVLA->InitSoundSubsystem(44100); });
    EXPECT_EQ(tmp_E.m_iType, EHS_GAME);
    EXPECT_EQ(tmp_E.m_strDesc,
              "Sound and Music system should be initialized after graphics system!");
    EXPECT_TRUE(m_pVLA->m_bSfxInitialised); // set first: the teardown still runs the stop
    // The start stopped right after its header, so nothing from the stores is logged.
    EXPECT_EQ(NewLog(), kInitBlock);
}

TEST_F(SoundTest, WithoutSoundCardEverythingIsSilent)
{
    // The named audio driver does not exist, so opening the device fails and the start takes the
    // no-card path shown in the log.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CSmartID tmp_Smart("SND_CLICK");
    StartSound();
    EXPECT_EQ(NewLog(), kInitBlock + " !: No sound card available!\n" + kStoresBlock);
    EXPECT_TRUE(m_pVLA->m_bNoSoundCard);

    WriteFile("click.wav", MakeConstWav(0.5f, 100));
    // Loads return -2 without creating anything, so the smart ID created beforehand stays -1.
    EXPECT_EQ(m_pVLA->LoadSound("click.wav", "SND_CLICK", 1, false, 1, false, 0, 0), -2);
    EXPECT_EQ(tmp_Smart.GetIID(), -1);
    EXPECT_EQ(m_pVLA->LoadMusic(GameSongPath(), "MUS_GAME", 1, 0, 0, 0), -2);
    const std::string tmp_strDoc = "<playlist id=\"PL\" tag=\"1\"><m id=\"MUS_GAME\"/></playlist>";
    EXPECT_EQ(m_pVLA->LoadPlaylist(reinterpret_cast<const uint8_t*>(tmp_strDoc.data()),
                                   static_cast<int>(tmp_strDoc.size())),
              -2);
    // Not even wrong IDs raise anything.
    EXPECT_NO_THROW({
        m_pVLA->SoundPlay(tmp_Smart, false, -1, -1, -101);
        m_pVLA->SoundPlay("SND_CLICK", false, -1, -1, -101);
        m_pVLA->SoundPlay(7, true, 44100, 100, 0);
        m_pVLA->SoundStop(7);
        m_pVLA->SoundPause("SND_NONE");
        m_pVLA->SoundResume(7);
        m_pVLA->SoundSetAttributes(7, -1, 50, -101);
        m_pVLA->SoundSlideAttributes("SND_NONE", -1, 50, -101, 100);
        EXPECT_EQ(m_pVLA->SoundGetStatus(7), 0u);
        m_pVLA->SoundUnload("SND_CLICK");
        m_pVLA->SoundUnload(0);
        m_pVLA->PlayMusic(-1, true, 0);
        m_pVLA->PlayMusic("MUS_GAME", true, 0);
        m_pVLA->StopMusic(3000);
        m_pVLA->MusicSetVolume(50, 100);
        EXPECT_EQ(m_pVLA->GetMusicStatus(), 0u);
        m_pVLA->PlaylistSet(-1);
        m_pVLA->PlaylistSet("PL");
        m_pVLA->PlaylistNext();
        m_pVLA->PlaylistStop();
        m_pVLA->UpdateMusic();
        m_pVLA->SetGlobalVolumes(10, 10);
        m_pVLA->PauseAudio();
        m_pVLA->ResumeAudio();
        EXPECT_EQ(m_pVLA->SoundGetCPU(), 0.0f);
    });
    // In the no-card mode none of these calls writes to the log.
    EXPECT_EQ(NewLog(), "");
    m_pVLA->DeinitSoundSubsystem();
    // The stop still destroys the three stores and writes the full block.
    EXPECT_EQ(NewLog(), kDeinitBlock);
}

// Writes DATA/ with a descriptor or a pack holding a sample and a stream.
void WriteSoundResources(bool fp_bPak)
{
    std::filesystem::create_directory("DATA");
    const std::string tmp_strClick = ReadFile(GameClickPath());
    // 44100 frames at the 44100 Hz default, which is one second of a constant 0.25.
    const std::string tmp_strLoop = MakeConstWav(0.25f, 44100);
    if (!fp_bPak)
    {
        WriteFile("DATA/click.wav", tmp_strClick);
        WriteFile("DATA/loop.wav", tmp_strLoop);
        WriteFile(
            "DATA/sounds.xml",
            "<respack><res id=\"SND_CLICK\" typeid=\"SOUND\" filename=\"click.wav\" tag=\"1\" "
            "data2=\"2\"/><res id=\"SND_LOOP\" typeid=\"SOUND\" filename=\"loop.wav\" tag=\"1\" "
            "data1=\"1\" data3=\"1\"/></respack>");
        return;
    }
    std::vector<VLAPakEntry> tmp_Entries(2);
    tmp_Entries[0].m_strID = "SND_CLICK";
    tmp_Entries[0].m_strTypeID = "SOUND";
    tmp_Entries[0].m_iTag = 1;
    tmp_Entries[0].m_iData2 = 2;
    tmp_Entries[1].m_strID = "SND_LOOP";
    tmp_Entries[1].m_strTypeID = "SOUND";
    tmp_Entries[1].m_iTag = 1;
    tmp_Entries[1].m_iData1 = 1;
    tmp_Entries[1].m_iData3 = 1;
    WriteFile("DATA/sounds.pak", WritePak(tmp_Entries, {tmp_strClick, tmp_strLoop}));
}

// The bool parameter selects the pack form (true) or the XML descriptor (false).
class SoundResourceTest : public SfxEngineTest, public testing::WithParamInterface<bool>
{
};

TEST_P(SoundResourceTest, SoundsLoadFromResourcesPlayAndStop)
{
    WriteSoundResources(GetParam());
    CSmartID tmp_Click("SND_CLICK");
    m_pVLA->InitResourcesSubsystem();
    StartSound();
    NewLog();
    // Both resources carry tag 1, and this call loads both.
    m_pVLA->LoadResources(1);
    const std::string tmp_strLog = NewLog();
    EXPECT_NE(tmp_strLog.find("\n  -=: Loading sound: SND_CLICK\n   +: Done.\n\n"),
              std::string::npos);
    EXPECT_NE(tmp_strLog.find("\n  -=: Loading sound: SND_LOOP\n   +: Done.\n\n"),
              std::string::npos);
    const int tmp_iClick = m_pVLA->FindSound("SND_CLICK");
    const int tmp_iLoop = m_pVLA->FindSound("SND_LOOP");
    // IDs follow the order in which the resources were loaded.
    ASSERT_EQ(tmp_iClick, 0);
    ASSERT_EQ(tmp_iLoop, 1);
    // The smart ID made before the load picks up SND_CLICK's ID once it is loaded.
    EXPECT_EQ(tmp_Click.GetIID(), tmp_iClick);

    // The data values: SND_CLICK a sample of 2 playbacks that may take over; SND_LOOP a stream.
    VLASound* tmp_pClick = m_pVLA->m_pSounds->GetItem(tmp_iClick);
    EXPECT_FALSE(tmp_pClick->m_bStream);
    EXPECT_NE(tmp_pClick->m_hSample, 0u);
    EXPECT_EQ(tmp_pClick->m_iMaxPlaybacks, 2);
    EXPECT_FALSE(tmp_pClick->m_bNoOverride);
    VLASound* tmp_pLoop = m_pVLA->m_pSounds->GetItem(tmp_iLoop);
    EXPECT_TRUE(tmp_pLoop->m_bStream);
    EXPECT_NE(tmp_pLoop->m_hStream, 0u);
    EXPECT_TRUE(tmp_pLoop->m_bNoOverride);

    m_pVLA->SoundPlay(tmp_Click, false, -1, -1, -101);
    m_pVLA->SoundPlay(tmp_iLoop, false, -1, -1, -101);
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iClick), kPlatAudioPlaying);
    EXPECT_EQ(m_pVLA->SoundGetStatus("SND_LOOP"), kPlatAudioPlaying);
    // In the first 20 ms the click and the 0.25 loop sound together, so the level is above 0.5.
    EXPECT_GT(RenderMs(20), 0.5f);
    RenderMs(100); // the click lasts 35 ms
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iClick), kPlatAudioStopped);
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iLoop), kPlatAudioPlaying);
    m_pVLA->SoundStop("SND_LOOP");
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iLoop), kPlatAudioStopped);
    // The click ended earlier and the loop is now stopped, so the output is silent.
    EXPECT_EQ(RenderMs(20), 0.0f);
    // A third click while two play takes over the oldest one.
    for (int i = 0; i < 3; ++i)
        m_pVLA->SoundPlay(tmp_Click, false, -1, -1, -101);
    // The limit of two playbacks keeps the channel count at 2 after three plays.
    EXPECT_EQ(PlatAudioTestGetChannelCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(XmlAndPak, SoundResourceTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& fp_Info)
                         { return fp_Info.param ? std::string("Pak") : std::string("Xml"); });

TEST_F(SoundTest, LoadingTwiceReturnsTheFirstIDSilently)
{
    StartSound();
    WriteFile("a.wav", MakeConstWav(0.5f, 100));
    NewLog();
    EXPECT_EQ(m_pVLA->LoadSound("a.wav", "SND_A", 3, false, 1, false, 0, 0), 0);
    EXPECT_EQ(NewLog(), "\n  -=: Loading sound: SND_A\n   +: Done.\n\n");
    // A known id returns its ID at once: the other file and the stream flag are ignored, nothing
    // is logged, and the tag stays 3.
    EXPECT_EQ(m_pVLA->LoadSound("other.wav", "SND_A", 3, true, 1, false, 0, 0), 0);
    EXPECT_EQ(NewLog(), "");
    EXPECT_EQ(m_pVLA->m_pSounds->GetTag(0), 3);
    EXPECT_EQ(m_pVLA->FindSound("SND_B"), -1);
    EXPECT_EQ(NewLog(), " !: Cannot find iID of sound with strID = SND_B\n");
}

TEST_F(SoundTest, WrongSoundIDsAreGameErrors)
{
    StartSound();
    WriteFile("a.wav", MakeConstWav(0.5f, 100));
    m_pVLA->LoadSound("a.wav", "SND_A", 0, false, 1, false, 0, 0);
    struct Row
    {
        std::function<void()> call;
        const char* text;
    };
    // Each row's text carries the ID that was checked. A name that is not found has already become
    // -1, and 1 is one past the only loaded slot.
    const Row tmp_Rows[] = {
        {[&] { m_pVLA->SoundPlay("SND_NONE", false, -1, -1, -101); }, "Invalid sound ID: -1"},
        {[&] { m_pVLA->SoundPlay(1, false, -1, -1, -101); }, "Invalid sound ID: 1"},
        {[&] { m_pVLA->SoundStop(-5); }, "Invalid sound ID: -5"},
        {[&] { m_pVLA->SoundPause("SND_NONE"); }, "Invalid sound ID: -1"},
        {[&] { m_pVLA->SoundResume(9); }, "Invalid sound ID: 9"},
        {[&] { m_pVLA->SoundSetAttributes("x", -1, 1, -101); }, "Invalid sound ID: -1"},
        {[&] { m_pVLA->SoundSlideAttributes(2, -1, 1, -101, 5); }, "Invalid sound ID: 2"},
        {[&] { m_pVLA->SoundGetStatus("SND_NONE"); }, "Invalid sound ID: -1"},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        const CEHSException tmp_E = Catch(tmp_Row.call);
        EXPECT_EQ(tmp_E.m_iType, EHS_GAME);
        EXPECT_EQ(tmp_E.m_strDesc, tmp_Row.text);
    }
    // A freed slot is no sound either.
    m_pVLA->SoundUnload("SND_A");
    EXPECT_EQ(Catch([&] { m_pVLA->SoundPlay(0, false, -1, -1, -101); }).m_strDesc,
              "Invalid sound ID: 0");
}

TEST_F(SoundTest, InactiveWindowDropsCallsButStatusAnswers)
{
    StartSound();
    WriteFile("a.wav", MakeConstWav(0.5f, 44100));
    const int tmp_iID = m_pVLA->LoadSound("a.wav", "SND_A", 0, false, 4, false, 0, 0);
    m_pVLA->SoundPlay(tmp_iID, true, -1, -1, -101);
    // While the window is inactive, these calls are dropped before any ID check.
    SetWindowActive(false);
    EXPECT_NO_THROW({
        m_pVLA->SoundStop(tmp_iID);
        m_pVLA->SoundPause(tmp_iID);
        m_pVLA->SoundSetAttributes(tmp_iID, -1, 0, -101);
        m_pVLA->SoundSlideAttributes(tmp_iID, -1, -2, -101, 0);
        m_pVLA->SoundPlay(tmp_iID, true, -1, -1, -101);
        m_pVLA->SoundPlay(99, true, -1, -1, -101); // not even checked
    });
    // Status still answers while the window is inactive. One channel and the unchanged level 0.5
    // show that the second play, the stop and the volume changes were all dropped.
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iID), kPlatAudioPlaying);
    EXPECT_EQ(PlatAudioTestGetChannelCount(), 1);
    EXPECT_NEAR(RenderMs(20), 0.5f, 1e-3);
    // The status query checks its ID even while the window is inactive.
    EXPECT_THROW(m_pVLA->SoundGetStatus(99), CEHSException);
    SetWindowActive(true);
    m_pVLA->SoundStop(tmp_iID);
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iID), kPlatAudioStopped);
}

TEST_F(SoundTest, PauseAndResumeFollowThePausedFlag)
{
    StartSound();
    WriteFile("a.wav", MakeConstWav(0.5f, 44100));
    const int tmp_iID = m_pVLA->LoadSound("a.wav", "SND_A", 0, false, 4, false, 0, 0);
    VLASound* tmp_pSound = m_pVLA->m_pSounds->GetItem(tmp_iID);
    // Resuming a sound that is not paused does nothing.
    m_pVLA->SoundResume(tmp_iID);
    EXPECT_FALSE(tmp_pSound->m_bPaused);
    m_pVLA->SoundPlay(tmp_iID, false, -1, -1, -101);
    m_pVLA->SoundPause("SND_A");
    // A second pause of a paused sound changes nothing.
    m_pVLA->SoundPause("SND_A");
    EXPECT_TRUE(tmp_pSound->m_bPaused);
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iID), kPlatAudioPaused);
    EXPECT_EQ(RenderMs(20), 0.0f);
    m_pVLA->SoundResume(tmp_iID);
    EXPECT_FALSE(tmp_pSound->m_bPaused);
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iID), kPlatAudioPlaying);
    // Resume restores the full 0.5 level.
    EXPECT_NEAR(RenderMs(20), 0.5f, 1e-3);
}

TEST_F(SoundTest, AttributesAndSlidesReachEveryPlaybackOfASample)
{
    StartSound();
    WriteFile("a.wav", MakeConstWav(0.25f, 44100));
    const int tmp_iID = m_pVLA->LoadSound("a.wav", "SND_A", 0, false, 4, false, 0, 0);
    // Two looped playbacks of 0.25 at volume 100 add up to 0.5.
    m_pVLA->SoundPlay(tmp_iID, true, -1, 100, -101);
    m_pVLA->SoundPlay(tmp_iID, true, -1, 100, -101);
    EXPECT_NEAR(RenderMs(10), 0.5f, 1e-3);
    m_pVLA->SoundSetAttributes(tmp_iID, -1, 50, -101);
    // Volume 50 halves both playbacks: 2 × 0.125 = 0.25, so the call reached each of them.
    EXPECT_NEAR(RenderMs(10), 0.25f, 1e-3);
    m_pVLA->SoundSlideAttributes("SND_A", -1, -2, -101, 100);
    // The slide lasts 100 ms; 110 ms later both playbacks have ended and no channel is left.
    RenderMs(110);
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iID), kPlatAudioStopped);
    EXPECT_EQ(PlatAudioTestGetChannelCount(), 0);

    // Global volumes: samples and streams take the first value, music the second.
    m_pVLA->SoundPlay(tmp_iID, true, -1, 100, -101);
    m_pVLA->SetGlobalVolumes(50, 100);
    // One playback of 0.25 at the first global volume of 50 gives 0.125. Setting the second value
    // to 0 at 759 leaves the sample at 0.25.
    EXPECT_NEAR(RenderMs(10), 0.125f, 1e-3);
    m_pVLA->SetGlobalVolumes(100, 0);
    EXPECT_NEAR(RenderMs(10), 0.25f, 1e-3);
    RenderMs(500);
    // After 500 ms of mixing the CPU figure is above zero.
    EXPECT_GT(m_pVLA->SoundGetCPU(), 0.0f);
}

TEST_F(SoundTest, StreamPlayKeepsOrSetsItsAttributes)
{
    StartSound();
    WriteFile("s.wav", MakeConstWav(0.5f, 44100));
    const int tmp_iID = m_pVLA->LoadSound("s.wav", "SND_S", 0, true, 1, false, 0, 0);
    m_pVLA->SoundPlay(tmp_iID, false, -1, 50, -101);
    EXPECT_NEAR(RenderMs(10), 0.25f, 1e-3);
    // (-1, -1, -101) makes no attribute call: the volume set before stays.
    m_pVLA->SoundPlay(tmp_iID, true, -1, -1, -101);
    EXPECT_NEAR(RenderMs(10), 0.25f, 1e-3);
    // 88200 is twice the file's 44100 frames per second, so the one-second file lasts 0.5 s; it is
    // still playing after 600 ms only because it loops.
    m_pVLA->SoundPlay(tmp_iID, true, 88200, 100, -101);
    EXPECT_NEAR(RenderMs(10), 0.5f, 1e-3);
    RenderMs(600); // looped at twice the speed: still playing
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iID), kPlatAudioPlaying);
}

TEST_F(SoundTest, UnloadingClearsSlotAndSmartID)
{
    StartSound();
    WriteFile("a.wav", MakeConstWav(0.5f, 100));
    CSmartID tmp_A("SND_A");
    CSmartID tmp_B("SND_B");
    m_pVLA->LoadSound("a.wav", "SND_A", 0, false, 1, false, 0, 0);
    m_pVLA->LoadSound("a.wav", "SND_B", 0, false, 1, false, 0, 0);
    // The smart IDs made before the loads pick up IDs 0 and 1.
    EXPECT_EQ(tmp_A.GetIID(), 0);
    EXPECT_EQ(tmp_B.GetIID(), 1);
    NewLog();
    m_pVLA->SoundUnload("SND_A");
    EXPECT_EQ(NewLog(), "\n   =: Unloading sound. strID = SND_A\n   +: Done.\n");
    EXPECT_EQ(tmp_A.GetIID(), -1);
    m_pVLA->SoundUnload(1);
    EXPECT_EQ(NewLog(), "\n   =: Unloading sound. iID = 1\n   +: Done.\n");
    EXPECT_EQ(tmp_B.GetIID(), -1);
    // These unloads name a freed slot, a freed name and a negative ID; each logs Failed and
    // nothing is raised.
    m_pVLA->SoundUnload(1);
    m_pVLA->SoundUnload("SND_A");
    m_pVLA->SoundUnload(-3);
    EXPECT_EQ(NewLog(), "\n   =: Unloading sound. iID = 1\n !: Failed.\n"
                        "\n   =: Unloading sound. strID = SND_A\n !: Failed.\n"
                        "\n   =: Unloading sound. iID = -3\n !: Failed.\n");
    // The freed slot is taken again by the next load.
    EXPECT_EQ(m_pVLA->LoadSound("a.wav", "SND_C", 0, false, 1, false, 0, 0), 0);
}

TEST_F(SoundTest, BadSoundFilesRaiseGeneralErrorsWithTheLibraryCode)
{
    StartSound();
    const std::string tmp_Wav = MakeConstWav(0.5f, 1000);
    // 30 bytes cut into the header. 1000 bytes hold the header but not all the data, because 1000
    // frames take more than 1000 bytes.
    WriteFile("truncated.wav", tmp_Wav.substr(0, 30));
    WriteFile("cutdata.wav", tmp_Wav.substr(0, 1000));
    struct Row
    {
        const char* file;
        bool stream;
        const char* text;
        int code;
    };
    const Row tmp_Rows[] = {
        {"truncated.wav", false, "Cannot load sample!", PLAT_AUDIO_ERR_FORMAT},
        {"truncated.wav", true, "Cannot create stream!", PLAT_AUDIO_ERR_FORMAT},
        {"cutdata.wav", false, "Cannot load sample!", PLAT_AUDIO_ERR_FORMAT},
        {"cutdata.wav", true, "Cannot create stream!", PLAT_AUDIO_ERR_FORMAT},
        {"missing.wav", false, "Cannot load sample!", PLAT_AUDIO_ERR_FILE_OPEN},
        {"missing.wav", true, "Cannot create stream!", PLAT_AUDIO_ERR_FILE_OPEN},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        const CEHSException tmp_E = Catch(
            [&] { m_pVLA->LoadSound(tmp_Row.file, "SND_BAD", 0, tmp_Row.stream, 1, false, 0, 0); });
        EXPECT_EQ(tmp_E.m_iType, EHS_GENERAL);
        EXPECT_EQ(tmp_E.m_strDesc, tmp_Row.text);
        EXPECT_EQ(tmp_E.m_iCode, tmp_Row.code);
        // No failed load leaves an item under SND_BAD.
        EXPECT_EQ(m_pVLA->m_pSounds->FindItem("SND_BAD"), -1);
    }
}

// Whatever the platform's reason, out of memory included, a refused load raises that load's own
// error carrying the code; only a sample too long to decode whole is the data's fault.
TEST_F(SoundTest, PlatformCodesGiveEachLoadItsError)
{
    struct Row
    {
        ESoundLoad load;
        int code;
        int type;
        std::string text;
    };
    const Row tmp_Rows[] = {
        {ESoundLoad::Sample, PLAT_AUDIO_ERR_MEMORY, EHS_GENERAL, "Cannot load sample!"},
        {ESoundLoad::Stream, PLAT_AUDIO_ERR_MEMORY, EHS_GENERAL, "Cannot create stream!"},
        {ESoundLoad::Music, PLAT_AUDIO_ERR_MEMORY, EHS_GENERAL, "Cannot load music!"},
        {ESoundLoad::Sample, PLAT_AUDIO_ERR_FORMAT, EHS_GENERAL, "Cannot load sample!"},
        {ESoundLoad::Stream, PLAT_AUDIO_ERR_FILE_OPEN, EHS_GENERAL, "Cannot create stream!"},
        {ESoundLoad::Music, PLAT_AUDIO_ERR_NOT_INIT, EHS_GENERAL, "Cannot load music!"},
        {ESoundLoad::Sample, PLAT_AUDIO_ERR_TOO_LONG, EHS_GAME,
         "Cannot load sample: longer than 10 minutes (load it as a stream)! File = f.ogg"},
        {ESoundLoad::Stream, PLAT_AUDIO_ERR_TOO_LONG, EHS_GENERAL, "Cannot create stream!"},
        {ESoundLoad::Music, PLAT_AUDIO_ERR_TOO_LONG, EHS_GENERAL, "Cannot load music!"},
    };
    // Only a sample refused as too long is the data's fault (EHS_GAME, naming the file); every
    // other pair of load and code is a general error.
    for (const Row& tmp_Row : tmp_Rows)
    {
        const CEHSException tmp_E =
            Catch([&] { ThrowSoundLoadError(tmp_Row.load, tmp_Row.code, "f.ogg"); });
        EXPECT_EQ(tmp_E.m_iType, tmp_Row.type) << tmp_Row.text << " " << tmp_Row.code;
        EXPECT_EQ(tmp_E.m_strDesc, tmp_Row.text) << tmp_Row.code;
        // The data's fault carries no platform code.
        EXPECT_EQ(tmp_E.m_iCode, tmp_Row.type == EHS_GAME ? 0 : tmp_Row.code) << tmp_Row.text;
    }
}

TEST_F(SoundTest, SamplesPastTenMinutesAtTheMixerRateAreRefusedStreamsAreNot)
{
    // The lowest mixer rate keeps the files small: ten minutes are 4.8 million frames.
    m_pVLA->InitSoundSubsystem(8000);
    PlatAudioTestDetachDevice(true);
    const int tmp_iLimit = kPlatAudioMaxSampleSeconds * PlatAudioTestGetRate();
    WriteFile("limit.wav", MakeConstWav(0.0f, tmp_iLimit, 8000));
    WriteFile("over.wav", MakeConstWav(0.0f, tmp_iLimit + 1, 8000));
    struct Row
    {
        const char* file;
        bool stream;
        int type;
        const char* text;
    };
    const Row tmp_Rows[] = {
        {"limit.wav", false, 0, ""},
        {"over.wav", true, 0, ""},
        {"over.wav", false, EHS_GAME,
         "Cannot load sample: longer than 10 minutes (load it as a stream)! File = over.wav"},
    };
    // Each row gets its own ID (SND_0, SND_1, …), so a load that found its id taken and returned
    // early could not hide a failure.
    int tmp_iSlot = 0;
    for (const Row& tmp_Row : tmp_Rows)
    {
        const std::string tmp_strID = "SND_" + std::to_string(tmp_iSlot++);
        const CEHSException tmp_E = Catch(
            [&] { m_pVLA->LoadSound(tmp_Row.file, tmp_strID, 0, tmp_Row.stream, 1, false, 0, 0); });
        EXPECT_EQ(tmp_E.m_iType, tmp_Row.type) << tmp_Row.file;
        EXPECT_EQ(tmp_E.m_strDesc, tmp_Row.text) << tmp_Row.file;
        // An item exists exactly for the rows that raised nothing.
        EXPECT_EQ(m_pVLA->m_pSounds->FindItem(tmp_strID) != -1, tmp_Row.type == 0);
    }
}

TEST_F(SoundTest, BusyPlaybacksWithoutTakeOverDropTheRequest)
{
    StartSound();
    WriteFile("a.wav", MakeConstWav(0.5f, 44100));
    // One playback allowed, and the sixth argument set to true forbids taking it over.
    const int tmp_iID = m_pVLA->LoadSound("a.wav", "SND_A", 0, false, 1, true, 0, 0);
    m_pVLA->SoundPlay(tmp_iID, false, -1, -1, -101);
    // The second play finds its only playback busy and is dropped without an error, leaving a
    // single channel.
    EXPECT_NO_THROW(m_pVLA->SoundPlay(tmp_iID, false, -1, -1, -101));
    EXPECT_EQ(PlatAudioTestGetChannelCount(), 1);
}

TEST_F(SoundTest, FocusLossPausesTheOutputAndFocusGainResumesIt)
{
    StartSound();
    PlatAudioTestDetachDevice(false); // the device thread drives the mixer here
    // 2205 frames at 44100 Hz last 50 ms.
    WriteFile("a.wav", MakeConstWav(0.5f, 2205));
    const int tmp_iID = m_pVLA->LoadSound("a.wav", "SND_A", 0, false, 1, false, 0, 0);
    m_pVLA->OnFocusLost();
    SetWindowActive(true); // the window procedure would clear it; the test plays while paused
    m_pVLA->SoundPlay(tmp_iID, false, -1, -1, -101);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Six times the sound's length later it has not advanced.
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iID), kPlatAudioPlaying);
    m_pVLA->OnFocusGained();
    // Polls every 10 ms for up to 10 s until the resumed sound ends.
    for (int i = 0; i < 1000 && m_pVLA->SoundGetStatus(tmp_iID) != kPlatAudioStopped; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iID), kPlatAudioStopped);
}

} // namespace
