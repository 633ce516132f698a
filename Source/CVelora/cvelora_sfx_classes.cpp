// The sound and music objects (see cvelora_sfx_classes.h).
#include "CVelora/cvelora_sfx_classes.h"

#include "CVelora/cvelora_ehs.h"
#include "Platform/plat_audio.h"

namespace
{
constexpr int kFileID = 132;

// Pairs the text with the platform's last audio error code, so call it immediately after the
// failing platform call. The default argument records the caller's location, not this function's.
[[noreturn]] void ThrowAudio(const char* fp_pszText,
                             std::source_location fp_Loc = std::source_location::current())
{
    ThrowGeneral(fp_pszText, PlatAudioErrorGetCode(), fp_Loc);
}
} // namespace

// Every path throws. A sample that is too long becomes a Game error whose text gives the limit in
// whole minutes (kPlatAudioMaxSampleSeconds / 60, integer division). Other failures become General
// errors carrying the code. Music, and any value outside the enum, reaches the final throw.
void ThrowSoundLoadError(ESoundLoad fp_eLoad, int fp_iCode, const std::string& fp_strFile,
                         std::source_location fp_Loc)
{
    switch (fp_eLoad)
    {
    case ESoundLoad::Sample:
        if (fp_iCode == PLAT_AUDIO_ERR_TOO_LONG)
            ThrowGame("Cannot load sample: longer than " +
                          std::to_string(kPlatAudioMaxSampleSeconds / 60) +
                          " minutes (load it as a stream)! File = " + fp_strFile,
                      0, fp_Loc);
        ThrowGeneral("Cannot load sample!", fp_iCode, fp_Loc);
    case ESoundLoad::Stream:
        ThrowGeneral("Cannot create stream!", fp_iCode, fp_Loc);
    case ESoundLoad::Music:
        break;
    }
    ThrowGeneral("Cannot load music!", fp_iCode, fp_Loc);
}

// ---- VLASound ------------------------------------------------------------------------------

VLASound::VLASound(const std::string& fp_strFile, bool fp_bStream, int fp_iMaxPlaybacks,
                   bool fp_bNoOverride, uint32_t fp_uiOffset, uint32_t fp_uiSize)
    : m_bStream(fp_bStream), m_iMaxPlaybacks(fp_iMaxPlaybacks), m_bNoOverride(fp_bNoOverride),
      m_strFile(fp_strFile), m_uiOffset(fp_uiOffset), m_uiSize(fp_uiSize)
{
    Checkpoint(kFileID);
    // Only one of m_hStream and m_hSample is ever created, chosen by m_bStream. Stop and the
    // destructor choose between them by the same flag.
    if (m_bStream)
    {
        m_hStream =
            PlatAudioStreamCreateFile(m_strFile.c_str(), m_uiOffset, m_uiSize, kPlatAudioPrescan);
        if (m_hStream == 0)
            ThrowSoundLoadError(ESoundLoad::Stream, PlatAudioErrorGetCode(), m_strFile);
    }
    else
    {
        // With m_bNoOverride set, no take-over flag is passed. A full sample then fails to play
        // with PLAT_AUDIO_ERR_NO_CHANNEL, which Play drops silently.
        m_hSample = PlatAudioSampleLoad(m_strFile.c_str(), m_uiOffset, m_uiSize, m_iMaxPlaybacks,
                                        m_bNoOverride ? 0 : kPlatAudioOverLongest);
        if (m_hSample == 0)
            ThrowSoundLoadError(ESoundLoad::Sample, PlatAudioErrorGetCode(), m_strFile);
    }
}

// Stop can throw, which is why the destructor is noexcept(false).
VLASound::~VLASound() noexcept(false)
{
    Stop();
    if (m_bStream)
        PlatAudioStreamFree(m_hStream);
    else
        PlatAudioSampleFree(m_hSample);
}

void VLASound::Play(bool fp_bLoop, int fp_iFreq, int fp_iVolume, int fp_iPan)
{
    if (!m_bStream)
    {
        if (PlatAudioSamplePlayEx(m_hSample, 0, fp_iFreq, fp_iVolume, fp_iPan, fp_bLoop) == 0)
        {
            // Every playback the sound allows is busy and it may not take one over: the request
            // is dropped, as a mixer without free voices drops it. Not a reason to end the game.
            if (PlatAudioErrorGetCode() == PLAT_AUDIO_ERR_NO_CHANNEL)
                return;
            ThrowAudio("Cannot playback sample!");
        }
        return;
    }
    if (PlatAudioStreamPlay(m_hStream, true, fp_bLoop ? kPlatAudioLoop : 0) == 0)
        ThrowAudio("Cannot play stream!");
    // When all three values are the keep values, the attribute call is skipped and the stream
    // keeps its current settings.
    if (fp_iFreq == kPlatAudioKeepFreq && fp_iVolume == kPlatAudioKeepVolume &&
        fp_iPan == kPlatAudioKeepPan)
        return;
    if (PlatAudioChannelSetAttributes(m_hStream, fp_iFreq, fp_iVolume, fp_iPan) == 0)
        ThrowAudio("Cannot set stream attributes!");
}

void VLASound::Stop()
{
    // A sample stops every playback it has; a stream is one channel.
    const int tmp_iResult =
        m_bStream ? PlatAudioChannelStop(m_hStream) : PlatAudioSampleStop(m_hSample);
    if (tmp_iResult == 0)
        ThrowAudio(Text("Cannot stop sample!", "Cannot stop stream!"));
}

// The flag makes a repeated Pause a no-op. It changes only after the platform call succeeds, so a
// failure leaves the state unchanged. Resume mirrors this.
void VLASound::Pause()
{
    if (m_bPaused)
        return;
    if (PlatAudioChannelPause(Handle()) == 0)
        ThrowAudio(Text("Cannot pause sample!", "Cannot pause stream!"));
    m_bPaused = true;
}

void VLASound::Resume()
{
    if (!m_bPaused)
        return;
    if (PlatAudioChannelResume(Handle()) == 0)
        ThrowAudio(Text("Cannot resume playback of sample!", "Cannot resume playback of stream!"));
    m_bPaused = false;
}

void VLASound::SetAttributes(int fp_iFreq, int fp_iVolume, int fp_iPan)
{
    if (PlatAudioChannelSetAttributes(Handle(), fp_iFreq, fp_iVolume, fp_iPan) == 0)
        ThrowAudio(Text("Cannot set attributes of sample!", "Cannot set attributes of stream!"));
}

void VLASound::SlideAttributes(int fp_iFreq, int fp_iVolume, int fp_iPan, int fp_iTime)
{
    if (PlatAudioChannelSlideAttributes(Handle(), fp_iFreq, fp_iVolume, fp_iPan,
                                        static_cast<uint32_t>(fp_iTime)) == 0)
        ThrowAudio(
            Text("Cannot slide attributes of sample!", "Cannot slide attributes of stream!"));
}

// Returns the platform's activity value as it is. Unlike VLAMusic::GetStatus, it never frees
// anything.
uint32_t VLASound::GetStatus()
{
    return PlatAudioChannelIsActive(Handle());
}

// ---- VLAMusic ------------------------------------------------------------------------------

VLAMusic::VLAMusic(const std::string& fp_strFile, uint32_t fp_uiOffset, uint32_t fp_uiSize)
    : m_strFile(fp_strFile), m_uiOffset(fp_uiOffset), m_uiSize(fp_uiSize)
{
    Checkpoint(kFileID);
}

// Stop(0) stops at once and frees a loaded module. FreeModule is then a no-op, because it checks
// m_bLoaded.
VLAMusic::~VLAMusic() noexcept(false)
{
    Checkpoint(kFileID);
    VLAMusic::Stop(0);
    FreeModule();
}

// m_bLoaded is set only after the load succeeds, so a failed load leaves nothing to free.
void VLAMusic::LoadModule()
{
    m_hMusic = PlatAudioMusicLoad(m_strFile.c_str(), m_uiOffset, m_uiSize, 0);
    if (m_hMusic == 0)
        ThrowSoundLoadError(ESoundLoad::Music, PlatAudioErrorGetCode(), m_strFile);
    m_bLoaded = true;
}

// Can be called repeatedly. It also clears m_bPaused, so the next Play starts from the unpaused
// state.
void VLAMusic::FreeModule()
{
    if (m_bLoaded)
        PlatAudioMusicFree(m_hMusic);
    m_hMusic = 0;
    m_bLoaded = false;
    m_bPaused = false;
}

// While a module is loaded, whether playing or fading out, the call returns without restarting and
// ignores fp_bLoop. Play starts again only after Stop(0), or after GetStatus has found the music
// inactive.
void VLAMusic::Play(bool fp_bLoop)
{
    Checkpoint(kFileID);
    if (m_bLoaded)
        return;
    LoadModule();
    if (PlatAudioMusicPlayEx(m_hMusic, 0, fp_bLoop ? kPlatAudioLoop : 0, true) == 0)
        ThrowAudio("Cannot start music playback!");
}

// Returns true only for an immediate stop. A fade slides the volume to kPlatAudioFadeStop over
// fp_iFade and keeps the module loaded; GetStatus frees it once the channel is inactive.
bool VLAMusic::StopOrFade(int fp_iFade)
{
    if (fp_iFade == 0)
    {
        if (PlatAudioChannelStop(m_hMusic) == 0)
            ThrowAudio("Cannot stop music playback!");
        return true;
    }
    if (PlatAudioChannelSlideAttributes(m_hMusic, kPlatAudioKeepFreq, kPlatAudioFadeStop,
                                        kPlatAudioKeepPan, static_cast<uint32_t>(fp_iFade)) == 0)
        ThrowAudio("Cannot slide music attributes for smooth fading!");
    return false;
}

void VLAMusic::Stop(int fp_iFade)
{
    Checkpoint(kFileID);
    if (m_bLoaded && StopOrFade(fp_iFade))
        FreeModule();
}

// The flag is set whether or not a module is loaded. The platform pause runs only for a loaded
// module that is not already paused.
void VLAMusic::Pause()
{
    Checkpoint(kFileID);
    if (m_bLoaded && !m_bPaused)
    {
        if (PlatAudioChannelPause(m_hMusic) == 0)
            ThrowAudio("Cannot pause music playback!");
    }
    m_bPaused = true;
}

void VLAMusic::Resume()
{
    Checkpoint(kFileID);
    if (m_bLoaded && m_bPaused)
    {
        if (PlatAudioChannelResume(m_hMusic) == 0)
            ThrowAudio("Cannot resume music playback!");
    }
    m_bPaused = false;
}

// Polling frees a finished module, and that is what lets Play load and start again after the music
// ends or a fade completes.
uint32_t VLAMusic::GetStatus()
{
    Checkpoint(kFileID);
    if (!m_bLoaded)
        return 0;
    const uint32_t tmp_uiStatus = PlatAudioChannelIsActive(m_hMusic);
    if (tmp_uiStatus == 0)
        FreeModule();
    return tmp_uiStatus;
}

void VLAMusic::SlideVolume(int fp_iVolume, int fp_iTime)
{
    Checkpoint(kFileID);
    if (!m_bLoaded || m_bPaused)
        return;
    if (PlatAudioChannelSlideAttributes(m_hMusic, kPlatAudioKeepFreq, fp_iVolume, kPlatAudioKeepPan,
                                        static_cast<uint32_t>(fp_iTime)) == 0)
        ThrowAudio("Cannot slide music volume!");
}

// Left is read from the low 16 bits and right from the high 16 bits, then divided by 128. For
// example, 0x00800040 gives left 0x40 / 128 = 0.5 and right 0x80 / 128 = 1.0. A value of -1
// reports 0.
float VLAMusic::Level(int fp_iShift)
{
    Checkpoint(kFileID);
    if (!m_bLoaded || m_bPaused)
        return 0.0f;
    const int32_t tmp_iLevel = PlatAudioChannelGetLevel(m_hMusic);
    if (tmp_iLevel == -1)
        return 0.0f;
    return static_cast<float>((static_cast<uint32_t>(tmp_iLevel) >> fp_iShift) & 0xFFFF) / 128.0f;
}

float VLAMusic::GetLevelLeft()
{
    return Level(0);
}

float VLAMusic::GetLevelRight()
{
    return Level(16);
}

// ---- VLAPreloadedMusic ---------------------------------------------------------------------

VLAPreloadedMusic::VLAPreloadedMusic(const std::string& fp_strFile, uint32_t fp_uiOffset,
                                     uint32_t fp_uiSize)
    : VLAMusic(fp_strFile, fp_uiOffset, fp_uiSize)
{
    // Loading in the constructor makes load errors surface when the object is created. The module
    // then stays loaded for the object's lifetime.
    Checkpoint(kFileID);
    LoadModule();
}

VLAPreloadedMusic::~VLAPreloadedMusic() noexcept(false)
{
    Checkpoint(kFileID);
}

// No m_bLoaded check here, so every call starts playback again.
void VLAPreloadedMusic::Play(bool fp_bLoop)
{
    Checkpoint(kFileID);
    if (PlatAudioMusicPlayEx(m_hMusic, 0, fp_bLoop ? kPlatAudioLoop : 0, true) == 0)
        ThrowAudio("Cannot start music playback!");
    // Back to full volume within 100 ms, after an earlier fade-out left it silent.
    if (PlatAudioChannelSlideAttributes(m_hMusic, 0, 100, kPlatAudioKeepPan, 100) == 0)
        ThrowAudio("Cannot set music params!");
}

// The result of StopOrFade is ignored, so the module is never freed here; only the base destructor
// frees it.
void VLAPreloadedMusic::Stop(int fp_iFade)
{
    Checkpoint(kFileID);
    if (m_bLoaded)
        StopOrFade(fp_iFade);
}

// Reports activity without freeing the module, which keeps it ready for the next Play.
uint32_t VLAPreloadedMusic::GetStatus()
{
    Checkpoint(kFileID);
    return m_bLoaded ? PlatAudioChannelIsActive(m_hMusic) : 0;
}
