// Music: loading both kinds, the queue with fades, the update that starts the queued music in
// the update that finds the old one stopped, volume, levels, and the errors.
#include "CVelora/cvelora_sfx_classes.h"
#include "Platform/plat_audio.h"

#include "../Platform/audio_test_files.h"
#include "cvelora_sfx_fixture.h"

#include <functional>

namespace
{

// Each test starts with the sound running, the game song preloaded in slot 0, and the tiny module
// registered in slot 1 and loaded only when it plays.
class MusicTest : public SfxEngineTest
{
protected:
    void SetUp() override
    {
        SfxEngineTest::SetUp();
        StartSound();
        WriteFile("tiny.mod", MakeTinyMod());
        // The game's song is kept loaded; the tiny one (1.28 s) is loaded for each playback.
        m_iSong = m_pVLA->LoadMusic(GameSongPath(), "MUS_GAME", 1, 0, 0, 0);
        m_iTiny = m_pVLA->LoadMusic("tiny.mod", "MUS_TINY", 1, 0, 0, 1);
        // Drops the loading lines so each test's NewLog sees only its own output.
        NewLog();
    }

    VLAMusic* Music(int fp_iID) { return m_pVLA->m_pMusic->GetItem(fp_iID); }

    int m_iSong = -1;
    int m_iTiny = -1;
};

// A last LoadMusic argument of 0 gives a VLAPreloadedMusic that is loaded at once; 1 or 7 gives
// the plain class, which is not loaded. Loading a strID a second time returns its existing slot 2
// and logs nothing, even with a different file name.
TEST_F(MusicTest, LoadingChoosesTheClassAndLogs)
{
    EXPECT_EQ(m_iSong, 0);
    EXPECT_EQ(m_iTiny, 1);
    EXPECT_EQ(dynamic_cast<VLAPreloadedMusic*>(Music(m_iSong)) != nullptr, true);
    EXPECT_TRUE(Music(m_iSong)->m_bLoaded);
    EXPECT_EQ(dynamic_cast<VLAPreloadedMusic*>(Music(m_iTiny)), nullptr);
    EXPECT_FALSE(Music(m_iTiny)->m_bLoaded);
    EXPECT_EQ(m_pVLA->LoadMusic("tiny.mod", "MUS_X", 2, 0, 0, 7), 2);
    EXPECT_EQ(NewLog(), "\n  -=: Loading music: MUS_X\n   +: Done.\n\n");
    EXPECT_EQ(m_pVLA->LoadMusic("other.mod", "MUS_X", 2, 0, 0, 1), 2);
    EXPECT_EQ(NewLog(), "");
    EXPECT_EQ(m_pVLA->FindMusic("MUS_TINY"), 1);
    EXPECT_EQ(m_pVLA->FindMusic("MUS_NONE"), -1);
    EXPECT_EQ(NewLog(), " !: Cannot find iID of music with strID = MUS_NONE\n");
}

// PlayMusic only queues; the next UpdateMusic starts the queued music when nothing is playing.
// With a 3000 ms fade, the update after 2900 ms still finds the song fading; after 110 ms more
// (3010 ms in total) the fade has ended, and that same update frees the way, loads the tiny module
// and starts it.
TEST_F(MusicTest, SongFadesOutAndTheQueuedMusicStartsInTheUpdateThatFindsItStopped)
{
    m_pVLA->PlayMusic("MUS_GAME", true, 0);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, m_iSong);
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, m_iSong);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
    EXPECT_GT(RenderMs(1000), 0.2f);
    EXPECT_GT(Music(m_iSong)->GetLevelLeft() + Music(m_iSong)->GetLevelRight(), 0.0f);
    EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying);

    m_pVLA->PlayMusic(m_iTiny, false, 3000);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, m_iTiny);
    RenderMs(2900);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, m_iSong); // still fading
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, m_iTiny);
    EXPECT_FALSE(Music(m_iTiny)->m_bLoaded);
    RenderMs(110);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, m_iTiny);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
    EXPECT_TRUE(Music(m_iTiny)->m_bLoaded);
    EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying);
    // The preloaded song stays loaded, stopped.
    EXPECT_TRUE(Music(m_iSong)->m_bLoaded);
    EXPECT_EQ(Music(m_iSong)->GetStatus(), kPlatAudioStopped);
}

// After 1500 ms of rendering, the 1.28 s module has ended but stays loaded; the status query that
// reports it stopped is also the one that frees it.
TEST_F(MusicTest, MusicThatEndsByItselfIsFreedByTheFirstStatusQuery)
{
    m_pVLA->PlayMusic(m_iTiny, false, 0);
    m_pVLA->UpdateMusic();
    EXPECT_TRUE(Music(m_iTiny)->m_bLoaded);
    EXPECT_GT(RenderMs(500), 0.05f);
    RenderMs(1000);
    EXPECT_TRUE(Music(m_iTiny)->m_bLoaded);
    EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioStopped);
    EXPECT_FALSE(Music(m_iTiny)->m_bLoaded);
    // Nothing follows without a playlist.
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
}

// A request for the current music queues nothing, even while StopMusic(200) fades it. After 250 ms
// the fade is over, the update leaves no current music, and the output is exact silence.
TEST_F(MusicTest, CurrentMusicIsNotRestartedEvenWhileFading)
{
    m_pVLA->PlayMusic(m_iSong, true, 0);
    m_pVLA->UpdateMusic();
    m_pVLA->PlayMusic(m_iSong, true, 0);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
    m_pVLA->StopMusic(200);
    m_pVLA->PlayMusic("MUS_GAME", true, 0);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
    RenderMs(250);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
    EXPECT_EQ(RenderMs(100), 0.0f);
}

TEST_F(MusicTest, SecondRequestReplacesTheFirstAndFadeZeroStopsAtOnce)
{
    m_pVLA->PlayMusic(m_iTiny, true, 0);
    m_pVLA->UpdateMusic();
    m_pVLA->PlayMusic(m_iSong, true, 5000);
    m_pVLA->PlayMusic(2, false, 0); // a slot not loaded yet is only queued
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, 2);
    m_pVLA->PlayMusic(m_iSong, true, 0);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, m_iSong);
    // The last request stopped the looped tiny module at once and freed it.
    EXPECT_FALSE(Music(m_iTiny)->m_bLoaded);
    // The current slot still names the tiny module; only the next update replaces it with the
    // queued song.
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, m_iTiny);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, m_iSong);
    EXPECT_GT(RenderMs(500), 0.1f);
}

// MusicSetVolume(50, 0) makes the level about half of full volume (within 0.02).
TEST_F(MusicTest, VolumeSlidesTheCurrentMusic)
{
    m_pVLA->PlayMusic(m_iTiny, true, 0);
    m_pVLA->UpdateMusic();
    RenderMs(100);
    const float tmp_fFull = Music(m_iTiny)->GetLevelLeft() + Music(m_iTiny)->GetLevelRight();
    ASSERT_GT(tmp_fFull, 0.0f);
    m_pVLA->MusicSetVolume(50, 0);
    RenderMs(100);
    const float tmp_fHalf = Music(m_iTiny)->GetLevelLeft() + Music(m_iTiny)->GetLevelRight();
    EXPECT_NEAR(tmp_fHalf, tmp_fFull / 2, 0.02f);
    // Paused music reports no level and ignores volume changes.
    Music(m_iTiny)->Pause();
    EXPECT_EQ(Music(m_iTiny)->GetLevelLeft(), 0.0f);
    EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPaused);
    // This change comes while the music is paused, so it is ignored: after the resume the level
    // still matches the half-volume value.
    m_pVLA->MusicSetVolume(10, 0);
    Music(m_iTiny)->Resume();
    EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying);
    RenderMs(100);
    EXPECT_NEAR(Music(m_iTiny)->GetLevelLeft() + Music(m_iTiny)->GetLevelRight(), tmp_fHalf, 0.02f);
}

// While the window is inactive, every play, stop and volume call is dropped unchecked, so the song
// keeps playing with a peak above 0.1.
TEST_F(MusicTest, InactiveWindowDropsMusicRequests)
{
    m_pVLA->PlayMusic(m_iSong, true, 0);
    m_pVLA->UpdateMusic();
    SetWindowActive(false);
    m_pVLA->PlayMusic(m_iTiny, true, 0);
    m_pVLA->StopMusic(0);
    m_pVLA->MusicSetVolume(0, 0);
    m_pVLA->PlayMusic(-1, true, 0); // not even checked
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
    EXPECT_GT(RenderMs(300), 0.1f);
    EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying);
}

TEST_F(MusicTest, PreloadedSongPlaysAgainAtFullVolumeAfterAFade)
{
    m_pVLA->PlayMusic(m_iSong, true, 0);
    m_pVLA->UpdateMusic();
    m_pVLA->StopMusic(100);
    RenderMs(150);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
    m_pVLA->PlayMusic(m_iSong, true, 0);
    m_pVLA->UpdateMusic();
    // The peak is back above 0.2, so the earlier 100 ms fade did not leave the preloaded song
    // quiet.
    EXPECT_GT(RenderMs(1000), 0.2f);
}

// Each row must throw; Catch returns the exception so its type, text and code can be compared.
TEST_F(MusicTest, MusicErrors)
{
    // 3000 bytes that do not form a module, so loading fails with PLAT_AUDIO_ERR_FORMAT.
    WriteFile("garbage.mod", std::string(3000, '\x11'));
    struct Row
    {
        std::function<void()> call;
        int type;
        const char* text;
        int code;
    };
    const Row tmp_Rows[] = {
        {[&] { m_pVLA->PlayMusic(-1, true, 0); }, EHS_GAME, "Invalid music id!", 0},
        {[&] { m_pVLA->PlayMusic("MUS_NONE", true, 0); }, EHS_GAME, "Invalid music id!", 0},
        {[&] { m_pVLA->LoadMusic("garbage.mod", "MUS_BAD", 0, 0, 0, 0); }, EHS_GENERAL,
         "Cannot load music!", PLAT_AUDIO_ERR_FORMAT},
        {[&] { m_pVLA->LoadMusic("missing.mod", "MUS_BAD", 0, 0, 0, 0); }, EHS_GENERAL,
         "Cannot load music!", PLAT_AUDIO_ERR_FILE_OPEN},
        // A music loaded at each playback fails when it is started by the update.
        {[&]
         {
             // A last argument of 1 only registers the file, so LoadMusic succeeds; the format
             // error appears only when UpdateMusic loads it to play.
             m_pVLA->PlayMusic(m_pVLA->LoadMusic("garbage.mod", "MUS_LATE", 0, 0, 0, 1), false, 0);
             m_pVLA->UpdateMusic();
         },
         EHS_GENERAL, "Cannot load music!", PLAT_AUDIO_ERR_FORMAT},
        {[&]
         {
             // Slot 40 does not exist. The next two rows depend on this value still being set, so
             // the order of the rows matters.
             m_pVLA->m_iCurrentMusic = 40;
             m_pVLA->StopMusic(0);
         },
         EHS_GENERAL, "Cannot stop music - invalid ID!", 0},
        {[&] { m_pVLA->GetMusicStatus(); }, EHS_GENERAL, "Cannot get music status - invalid ID!",
         0},
        {[&] { m_pVLA->MusicSetVolume(5, 5); }, EHS_GENERAL,
         "Cannot get music status - invalid ID!", 0},
        {[&]
         {
             m_pVLA->m_iCurrentMusic = -1;
             m_pVLA->m_iQueuedMusic = 40;
             m_pVLA->UpdateMusic();
         },
         EHS_GENERAL, "Cannot play music - invalid ID!", 0},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        const CEHSException tmp_E = Catch(tmp_Row.call);
        EXPECT_EQ(tmp_E.m_iType, tmp_Row.type) << tmp_Row.text;
        EXPECT_EQ(tmp_E.m_strDesc, tmp_Row.text);
        EXPECT_EQ(tmp_E.m_iCode, tmp_Row.code) << tmp_Row.text;
    }
    // Clears the invalid slot left by the rows, so the engine is destroyed in TearDown with no
    // current music.
    m_pVLA->m_iCurrentMusic = -1;
}

} // namespace
