// Sound effects: loading, finding and unloading sounds, and the play, stop, pause, resume,
// attribute and status operations by smart ID, strID and iID.
#include "CVelora/cvelora.h"
#include "CVelora/cvelora_sfx_classes.h"
#include "CVelora/cvelora_utils_csmartid.h"

#include <memory>
#include <new>

namespace
{
constexpr int kFileID = 133;

// The sound in slot fp_iID; a free or missing slot is the caller's error.
VLASound* GetSoundChecked(TItemsManager<VLASound>* fp_pSounds, int fp_iID)
{
    // A failed strID lookup arrives as -1 and ends in this check's error, for example "Invalid
    // sound ID: -1".
    if (fp_pSounds != nullptr && fp_iID >= 0 && fp_iID < fp_pSounds->GetCount())
    {
        if (VLASound* tmp_pSound = fp_pSounds->GetItem(fp_iID))
            return tmp_pSound;
    }
    ThrowGame("Invalid sound ID: " + std::to_string(fp_iID));
}

// The sound a per-sound operation acts on, or null when the call is dropped: without a sound
// card, and while the window is inactive unless fp_bAlsoInactive (the status query answers then).
VLASound* SoundForCall(const CVelora& fp_VLA, int fp_iID, bool fp_bAlsoInactive = false)
{
    // The activity check comes before the ID check, so an invalid ID goes unreported while the
    // window is inactive.
    if (fp_VLA.m_bNoSoundCard || (!fp_bAlsoInactive && !IsWindowActive()))
        return nullptr;
    return GetSoundChecked(fp_VLA.m_pSounds, fp_iID);
}

// Unlike FindSound, writes no log line on a miss; answers -1 when the store does not exist.
int FindSoundSilently(TItemsManager<VLASound>* fp_pSounds, const std::string& fp_strID)
{
    return fp_pSounds != nullptr ? fp_pSounds->FindItem(fp_strID) : -1;
}

// Frees slot fp_iID if it holds a sound, with the unload's outcome line.
void UnloadSlot(CVelora& fp_VLA, int fp_iID)
{
    TItemsManager<VLASound>* tmp_pSounds = fp_VLA.m_pSounds;
    // DeleteItem's result decides the log line. An unknown strID reaches here as -1 and logs
    // "Failed.".
    if (tmp_pSounds != nullptr && tmp_pSounds->DeleteItem(fp_iID))
        fp_VLA.LogAddEntry("Done.", 4);
    else
        fp_VLA.LogAddEntry("Failed.", 5);
}
} // namespace

int CVelora::LoadSound(const std::string& fp_strFile, const std::string& fp_strID, int fp_iTag,
                       bool fp_bStream, int fp_iMaxPlaybacks, bool fp_bNoOverride,
                       uint32_t fp_uiOffset, uint32_t fp_uiSize)
{
    Checkpoint(kFileID);
    // Without a sound card nothing is loaded and -2 is returned, an iID that callers receive
    // instead of a store slot.
    if (m_bNoSoundCard)
        return -2;
    if (m_pSounds == nullptr)
        ThrowGame("Sound and Music system was not initialized!");
    // A strID already stored returns its slot without reading the file; the other arguments of
    // this call are ignored.
    if (const int tmp_iID = m_pSounds->FindItem(fp_strID); tmp_iID != -1)
        return tmp_iID;
    LogAddEmptyLines(1);
    LogAddEntry("Loading sound: " + fp_strID, 2);
    // The VLASound constructor takes the file region, and a refused load raises from there; the
    // unique_ptr frees the object if AddItem raises.
    std::unique_ptr<VLASound> tmp_pSound(new (std::nothrow) VLASound(
        fp_strFile, fp_bStream, fp_iMaxPlaybacks, fp_bNoOverride, fp_uiOffset, fp_uiSize));
    if (tmp_pSound == nullptr)
        ThrowGeneral("Cannot create sound object!");
    const int tmp_iID = m_pSounds->AddItem(tmp_pSound.release(), fp_strID, fp_iTag);
    // Binds the strID's smart ID to the new slot, so calls by smart ID reach the sound through
    // GetIID.
    CSmartID::SetSmartIDNumber(fp_strID, tmp_iID);
    LogAddEntry("Done.", 4);
    LogAddEmptyLines(1);
    return tmp_iID;
}

int CVelora::FindSound(const std::string& fp_strID)
{
    Checkpoint(kFileID);
    const int tmp_iID = FindSoundSilently(m_pSounds, fp_strID);
    if (tmp_iID == -1)
        LogAddEntry("Cannot find iID of sound with strID = " + fp_strID, 5);
    return tmp_iID;
}

void CVelora::SoundUnload(const std::string& fp_strID)
{
    Checkpoint(kFileID);
    if (m_bNoSoundCard)
        return;
    LogAddEmptyLines(1);
    LogAddEntry("Unloading sound. strID = " + fp_strID, 1);
    // The smart ID is cleared before the slot is freed, even when the strID turns out not to be
    // stored.
    CSmartID::SetSmartIDNumber(fp_strID, -1);
    UnloadSlot(*this, FindSoundSilently(m_pSounds, fp_strID));
}

void CVelora::SoundUnload(int fp_iID)
{
    Checkpoint(kFileID);
    if (m_bNoSoundCard)
        return;
    LogAddEmptyLines(1);
    LogAddEntry("Unloading sound. iID = " + std::to_string(fp_iID), 1);
    // The reset is by iID together with the sound kind, since the strID is not known here.
    CSmartID::ResetSmartIDNumber(fp_iID, SMARTID_SOUND);
    UnloadSlot(*this, fp_iID);
}

// ---- Per-sound operations ------------------------------------------------------------------
// Dropped without a sound card and while the window is inactive (the status query answers even
// then); a slot without a sound raises "Invalid sound ID: " + iID.

void CVelora::SoundPlay(const CSmartID& fp_SmartID, bool fp_bLoop, int fp_iFreq, int fp_iVolume,
                        int fp_iPan)
{
    if (m_bNoSoundCard || !IsWindowActive())
        return;
    // The same checks run again in the iID overload; here they come before the smart ID is asked
    // for its iID.
    SoundPlay(fp_SmartID.GetIID(), fp_bLoop, fp_iFreq, fp_iVolume, fp_iPan);
}

void CVelora::SoundPlay(const std::string& fp_strID, bool fp_bLoop, int fp_iFreq, int fp_iVolume,
                        int fp_iPan)
{
    // Not found gives -1, which the iID overload raises as an invalid ID unless the call is
    // dropped first.
    SoundPlay(FindSoundSilently(m_pSounds, fp_strID), fp_bLoop, fp_iFreq, fp_iVolume, fp_iPan);
}

void CVelora::SoundPlay(int fp_iID, bool fp_bLoop, int fp_iFreq, int fp_iVolume, int fp_iPan)
{
    if (VLASound* tmp_pSound = SoundForCall(*this, fp_iID))
        tmp_pSound->Play(fp_bLoop, fp_iFreq, fp_iVolume, fp_iPan);
}

void CVelora::SoundStop(const std::string& fp_strID)
{
    SoundStop(FindSoundSilently(m_pSounds, fp_strID));
}

void CVelora::SoundStop(int fp_iID)
{
    if (VLASound* tmp_pSound = SoundForCall(*this, fp_iID))
        tmp_pSound->Stop();
}

void CVelora::SoundPause(const std::string& fp_strID)
{
    SoundPause(FindSoundSilently(m_pSounds, fp_strID));
}

void CVelora::SoundPause(int fp_iID)
{
    if (VLASound* tmp_pSound = SoundForCall(*this, fp_iID))
        tmp_pSound->Pause();
}

void CVelora::SoundResume(const std::string& fp_strID)
{
    SoundResume(FindSoundSilently(m_pSounds, fp_strID));
}

void CVelora::SoundResume(int fp_iID)
{
    if (VLASound* tmp_pSound = SoundForCall(*this, fp_iID))
        tmp_pSound->Resume();
}

void CVelora::SoundSetAttributes(const std::string& fp_strID, int fp_iFreq, int fp_iVolume,
                                 int fp_iPan)
{
    SoundSetAttributes(FindSoundSilently(m_pSounds, fp_strID), fp_iFreq, fp_iVolume, fp_iPan);
}

void CVelora::SoundSetAttributes(int fp_iID, int fp_iFreq, int fp_iVolume, int fp_iPan)
{
    if (VLASound* tmp_pSound = SoundForCall(*this, fp_iID))
        tmp_pSound->SetAttributes(fp_iFreq, fp_iVolume, fp_iPan);
}

void CVelora::SoundSlideAttributes(const std::string& fp_strID, int fp_iFreq, int fp_iVolume,
                                   int fp_iPan, int fp_iTime)
{
    SoundSlideAttributes(FindSoundSilently(m_pSounds, fp_strID), fp_iFreq, fp_iVolume, fp_iPan,
                         fp_iTime);
}

void CVelora::SoundSlideAttributes(int fp_iID, int fp_iFreq, int fp_iVolume, int fp_iPan,
                                   int fp_iTime)
{
    if (VLASound* tmp_pSound = SoundForCall(*this, fp_iID))
        tmp_pSound->SlideAttributes(fp_iFreq, fp_iVolume, fp_iPan, fp_iTime);
}

uint32_t CVelora::SoundGetStatus(const std::string& fp_strID)
{
    return SoundGetStatus(FindSoundSilently(m_pSounds, fp_strID));
}

uint32_t CVelora::SoundGetStatus(int fp_iID)
{
    VLASound* tmp_pSound = SoundForCall(*this, fp_iID, true);
    // Passes true so the status is read even while the window is inactive; 0 when the call is
    // dropped or nothing plays.
    return tmp_pSound != nullptr ? tmp_pSound->GetStatus() : 0;
}
