// The public functions of the audio output (plat_audio.h): argument checks, error codes and the
// order of work around the mixer lock. Decoding and parsing happen here, on the main thread,
// before the lock is taken; the mixer, its channels, the feeder and the device live in the
// plat_audio_* files beside this one.
#include "Platform/plat_audio.h"

#include "Platform/plat_audio_device.h"
#include "Platform/plat_audio_feeder.h"
#include "Platform/plat_audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>
#include <utility>

using namespace plataudio;

namespace
{

// The last call's result; main thread only.
int g_iErrorCode = PLAT_AUDIO_OK;

// Returns 0 so that any call can end with return Fail(code). The same 0 serves as the failed
// result of the int calls and of the handle-returning calls.
int Fail(int fp_iCode)
{
    g_iErrorCode = fp_iCode;
    return 0;
}

// Clears the stored code, so PlatAudioErrorGetCode reports only the latest call that set a result.
int Succeed()
{
    g_iErrorCode = PLAT_AUDIO_OK;
    return 1;
}

PlatAudioHandle SucceedHandle(PlatAudioHandle fp_h)
{
    g_iErrorCode = PLAT_AUDIO_OK;
    return fp_h;
}

// Runs the body of a call that needs an initialised mixer; fp_Failed is what the call returns
// when it fails. Running out of memory is a failure like any other: no exception leaves this
// C-style interface.
template <typename Result, typename Body> Result WhenInitialised(Result fp_Failed, Body fp_Body)
{
    if (!g_Mixer.initialised)
    {
        Fail(PLAT_AUDIO_ERR_NOT_INIT);
        return fp_Failed;
    }
    // Only std::bad_alloc is turned into an error code here; the not-initialised check above runs
    // before the body and leaves the body untouched.
    try
    {
        return fp_Body();
    }
    catch (const std::bad_alloc&)
    {
        Fail(PLAT_AUDIO_ERR_MEMORY);
        return fp_Failed;
    }
}

// Runs fp_Action under the mixer lock on every channel the handle names (a sample's handle names
// all its voices); voices stopped by it then leave the mix.
template <typename Action> int ApplyToChannels(PlatAudioHandle fp_hChannel, Action fp_Action)
{
    // One lock covers the whole set, so the mixer sees all voices of a sample change together. A
    // Fail inside the lambda yields 0, which becomes this call's result.
    return WhenInitialised(0,
                           [&]
                           {
                               MixerLock tmp_Lock;
                               std::vector<Channel*> tmp_Channels;
                               // An unknown handle fails before any channel is touched.
                               if (!CollectChannels(fp_hChannel, tmp_Channels))
                                   return Fail(PLAT_AUDIO_ERR_HANDLE);
                               for (Channel* tmp_pChannel : tmp_Channels)
                                   fp_Action(*tmp_pChannel);
                               EraseStoppedVoices();
                               return Succeed();
                           });
}

// Stops every playback of a sample; false when the handle is no sample.
bool StopSample(PlatAudioHandle fp_hSample)
{
    // Both callers hold the MixerLock around this; it neither takes nor releases it.
    if (g_Mixer.samples.count(fp_hSample) == 0)
        return false;
    ForEachVoice(fp_hSample, [](Channel& fp_Voice) { fp_Voice.Stop(); });
    EraseStoppedVoices();
    return true;
}

// Streams and modules are one channel each: freeing the handle removes the channel.
int FreeChannelOfKind(PlatAudioHandle fp_h, ChannelKind fp_Kind)
{
    // tmp_pGone is declared before tmp_Lock, and locals are destroyed in reverse order, so the
    // channel moved into it dies only after the lock is released.
    return WhenInitialised(0,
                           [&]
                           {
                               // Its decoder or module is freed outside the lock.
                               std::unique_ptr<Channel> tmp_pGone;
                               MixerLock tmp_Lock;
                               // Checking the kind means a stream handle passed to the music free,
                               // or the other way round, fails with PLAT_AUDIO_ERR_HANDLE and
                               // removes nothing.
                               if (FindChannelOfKind(fp_h, fp_Kind) == nullptr)
                                   return Fail(PLAT_AUDIO_ERR_HANDLE);
                               tmp_pGone = std::move(g_Mixer.channels[fp_h]);
                               g_Mixer.channels.erase(fp_h);
                               return Succeed();
                           });
}

// Takes its own lock; each caller in this file calls it before taking its own MixerLock.
int MixerRate()
{
    MixerLock tmp_Lock;
    return g_Mixer.rate;
}

bool IsValidRate(int fp_iRate)
{
    // Both bounds are inclusive: 8000 and 44100 pass, while 7999 and 192001 fail.
    return fp_iRate >= 8000 && fp_iRate <= 192000;
}

} // namespace

// ---- Output --------------------------------------------------------------------------------

int PlatAudioInit(int fp_iDevice, int fp_iRate, uint32_t, PlatWindow*)
{
    // A second Init without Free fails and leaves the running mixer as it is.
    if (g_Mixer.initialised)
        return Fail(PLAT_AUDIO_ERR_ALREADY);
    if (!IsValidRate(fp_iRate) ||
        (fp_iDevice != kPlatAudioDefaultDevice && fp_iDevice != kPlatAudioNoSoundDevice))
        return Fail(PLAT_AUDIO_ERR_PARAM);
    // With the no-sound device no device is opened. The mixer is still set up and the feeder
    // started, so PlatAudioRender can mix without output.
    if (fp_iDevice == kPlatAudioDefaultDevice)
    {
        if (int tmp_iErr = OpenDevice(fp_iRate); tmp_iErr != PLAT_AUDIO_OK)
            return Fail(tmp_iErr);
    }
    else
        ForgoDevice(); // one opened ahead
    {
        MixerLock tmp_Lock;
        g_Mixer.initialised = true;
        g_Mixer.rate = fp_iRate;
        // Gains are reset here because PlatAudioFree leaves them as they were. A re-init therefore
        // starts at full gain, not at the last session's volumes.
        g_Mixer.musicGain = g_Mixer.sampleGain = g_Mixer.streamGain = 1.0;
        g_Mixer.busySeconds = 0.0;
        g_Mixer.busyFrames = 0;
        g_Mixer.cpuPercent = 0.0f;
    }
    try
    {
        // The feeder starts only after initialised is set and the rate is stored. A thread that
        // cannot be created is reported as std::system_error.
        StartFeeder();
    }
    catch (const std::system_error&)
    {
        // No thread to decode streams: no output either.
        CloseDevice();
        // As in PlatAudioFree, the device is closed before the mixer lock is taken.
        MixerLock tmp_Lock;
        g_Mixer.initialised = false;
        return Fail(PLAT_AUDIO_ERR_MEMORY);
    }
    return Succeed();
}

void PlatAudioOpenAhead(int fp_iRate)
{
    // Ignored without any error code when the mixer already runs or the rate is out of range;
    // g_iErrorCode keeps its last value.
    if (!g_Mixer.initialised && IsValidRate(fp_iRate))
        OpenDeviceAhead(fp_iRate);
}

int PlatAudioStart()
{
    return WhenInitialised(0,
                           []
                           {
                               const int tmp_iErr = StartDevice();
                               // StartDevice's own error code is passed through unchanged.
                               return tmp_iErr == PLAT_AUDIO_OK ? Succeed() : Fail(tmp_iErr);
                           });
}

int PlatAudioPause()
{
    return WhenInitialised(0,
                           []
                           {
                               // Unlike PlatAudioStop, channels keep their state, so output
                               // resumes where it paused once the device starts again.
                               PauseDevice();
                               return Succeed();
                           });
}

int PlatAudioStop()
{
    return WhenInitialised(0,
                           []
                           {
                               // The device pauses first, then every channel is stopped under one
                               // lock. Stopped voices are erased, and stream and module handles
                               // stay valid for a later play.
                               PauseDevice();
                               MixerLock tmp_Lock;
                               for (auto& [tmp_h, tmp_pChannel] : g_Mixer.channels)
                                   tmp_pChannel->Stop();
                               EraseStoppedVoices();
                               return Succeed();
                           });
}

int PlatAudioFree()
{
    return WhenInitialised(0,
                           []
                           {
                               // Our lock must not be held while the device closes.
                               CloseDevice();
                               // The device and the feeder are both shut down before the lock is
                               // taken. The containers below are then swapped into locals declared
                               // before tmp_Lock, so their contents are destroyed after the lock
                               // is released.
                               StopFeeder();
                               // Everything is given back after the lock.
                               decltype(g_Mixer.channels) tmp_Channels;
                               decltype(g_Mixer.graveyard) tmp_Graveyard;
                               decltype(g_Mixer.samples) tmp_Samples;
                               MixerLock tmp_Lock;
                               tmp_Channels.swap(g_Mixer.channels);
                               tmp_Graveyard.swap(g_Mixer.graveyard);
                               tmp_Samples.swap(g_Mixer.samples);
                               // rate and the gains are left as they are; PlatAudioInit sets them
                               // again.
                               g_Mixer.initialised = false;
                               g_Mixer.cpuPercent = 0.0f;
                               return Succeed();
                           });
}

int PlatAudioErrorGetCode()
{
    // Holds the code from the last call that called Fail or Succeed; MixerRate, PlatAudioGetCPU,
    // PlatAudioOpenAhead and PlatAudioRender never change it.
    return g_iErrorCode;
}

float PlatAudioGetCPU()
{
    // Works without an initialised mixer; after Free it reads 0 because PlatAudioFree zeroes
    // cpuPercent.
    MixerLock tmp_Lock;
    return g_Mixer.cpuPercent;
}

int PlatAudioSetGlobalVolumes(int fp_iMusic, int fp_iSample, int fp_iStream)
{
    return WhenInitialised(0,
                           [=]
                           {
                               MixerLock tmp_Lock;
                               auto tmp_Set = [](int fp_iValue, double& fp_dGain)
                               {
                                   // -1 leaves that gain as it is. For example, (-1, 100, -1)
                                   // changes only the sample gain, which becomes ClampVolume(100)
                                   // / 100.0.
                                   if (fp_iValue != -1)
                                       fp_dGain = ClampVolume(fp_iValue) / 100.0;
                               };
                               tmp_Set(fp_iMusic, g_Mixer.musicGain);
                               tmp_Set(fp_iSample, g_Mixer.sampleGain);
                               tmp_Set(fp_iStream, g_Mixer.streamGain);
                               return Succeed();
                           });
}

// ---- Samples -------------------------------------------------------------------------------

PlatAudioHandle PlatAudioSampleLoad(const char* fp_pszFile, uint64_t fp_uiOffset,
                                    uint32_t fp_uiLength, int fp_iMax, uint32_t fp_uiFlags)
{
    return WhenInitialised<PlatAudioHandle>(
        0,
        [&]() -> PlatAudioHandle
        {
            // The count is checked before decoding, so a bad count costs no file work. 0 or 70000
            // fail with PLAT_AUDIO_ERR_PARAM.
            if (fp_iMax < 1 || fp_iMax > 65535)
                return Fail(PLAT_AUDIO_ERR_PARAM);
            // Decoded outside the lock: the mixer goes on meanwhile.
            auto tmp_pData = std::make_shared<SampleData>();
            // The sample is decoded for the mixer's current rate. MixerRate is read before this
            // call takes the lock.
            if (int tmp_iErr =
                    DecodeSample(fp_pszFile, fp_uiOffset, fp_uiLength, MixerRate(), *tmp_pData);
                tmp_iErr != PLAT_AUDIO_OK)
                return Fail(tmp_iErr);
            MixerLock tmp_Lock;
            const PlatAudioHandle tmp_h = NewHandle();
            Sample& tmp_Sample = g_Mixer.samples[tmp_h];
            tmp_Sample.data = std::move(tmp_pData);
            tmp_Sample.maxPlaybacks = fp_iMax;
            tmp_Sample.overLongest = (fp_uiFlags & kPlatAudioOverLongest) != 0;
            return SucceedHandle(tmp_h);
        });
}

PlatAudioHandle PlatAudioSamplePlayEx(PlatAudioHandle fp_hSample, uint32_t fp_uiStart, int fp_iFreq,
                                      int fp_iVolume, int fp_iPan, bool fp_bLoop)
{
    return WhenInitialised<PlatAudioHandle>(
        0,
        [&]() -> PlatAudioHandle
        {
            MixerLock tmp_Lock;
            auto tmp_It = g_Mixer.samples.find(fp_hSample);
            if (tmp_It == g_Mixer.samples.end())
                return Fail(PLAT_AUDIO_ERR_HANDLE);
            const Sample& tmp_Sample = tmp_It->second;

            // Every playback of the sample counts, paused ones too.
            int tmp_iBusy = 0;
            Channel* tmp_pOldest = nullptr;
            // Serials come from nextSerial++, so they grow with each playback started; the
            // smallest one marks the oldest voice still present.
            ForEachVoice(fp_hSample,
                         [&](Channel& fp_Voice)
                         {
                             ++tmp_iBusy;
                             if (tmp_pOldest == nullptr || fp_Voice.serial < tmp_pOldest->serial)
                                 tmp_pOldest = &fp_Voice;
                         });
            // With maxPlaybacks 2 and two voices, the call fails with PLAT_AUDIO_ERR_NO_CHANNEL
            // unless overLongest is set. With overLongest the lower-serial voice is stopped and
            // erased first. tmp_pOldest is set here, because maxPlaybacks is at least 1.
            if (tmp_iBusy >= tmp_Sample.maxPlaybacks)
            {
                if (!tmp_Sample.overLongest)
                    return Fail(PLAT_AUDIO_ERR_NO_CHANNEL);
                tmp_pOldest->Stop();
                EraseStoppedVoices();
            }
            MakeRoomToBuryEveryVoice();

            auto tmp_pChannel = std::make_unique<Channel>();
            tmp_pChannel->kind = ChannelKind::Voice;
            tmp_pChannel->sample = fp_hSample;
            tmp_pChannel->serial = g_Mixer.nextSerial++;
            tmp_pChannel->source = std::make_unique<SampleSource>(tmp_Sample.data, fp_uiStart);
            tmp_pChannel->loop = fp_bLoop;
            tmp_pChannel->sourceRate = tmp_Sample.data->rate;
            // The keep values mean the sample's own rate, volume 100 and pan 0; any other values
            // are clamped. The frequency is clamped against the sample's rate.
            tmp_pChannel->freq = fp_iFreq == kPlatAudioKeepFreq
                                     ? tmp_Sample.data->rate
                                     : ClampFreq(fp_iFreq, tmp_Sample.data->rate);
            tmp_pChannel->volume =
                fp_iVolume == kPlatAudioKeepVolume ? 100 : ClampVolume(fp_iVolume);
            tmp_pChannel->pan = fp_iPan == kPlatAudioKeepPan ? 0 : ClampPan(fp_iPan);
            tmp_pChannel->state = kPlatAudioPlaying;
            tmp_pChannel->Prime();
            return SucceedHandle(AddChannel(std::move(tmp_pChannel)));
        });
}

int PlatAudioSampleStop(PlatAudioHandle fp_hSample)
{
    return WhenInitialised(0,
                           [&]
                           {
                               MixerLock tmp_Lock;
                               // StopSample is false only for an unknown sample handle, which
                               // becomes PLAT_AUDIO_ERR_HANDLE.
                               return StopSample(fp_hSample) ? Succeed()
                                                             : Fail(PLAT_AUDIO_ERR_HANDLE);
                           });
}

int PlatAudioSampleFree(PlatAudioHandle fp_hSample)
{
    return WhenInitialised(0,
                           [&]
                           {
                               // Its data is given back after the lock, when no playback
                               // holds it any more.
                               Sample tmp_Gone;
                               MixerLock tmp_Lock;
                               // Voices are stopped and erased before the sample leaves the map,
                               // so no voice is left naming a freed handle. tmp_Gone, declared
                               // before tmp_Lock, outlives the lock.
                               if (!StopSample(fp_hSample))
                                   return Fail(PLAT_AUDIO_ERR_HANDLE);
                               auto tmp_It = g_Mixer.samples.find(fp_hSample);
                               tmp_Gone = std::move(tmp_It->second);
                               g_Mixer.samples.erase(tmp_It);
                               return Succeed();
                           });
}

// ---- Streams -------------------------------------------------------------------------------

PlatAudioHandle PlatAudioStreamCreateFile(const char* fp_pszFile, uint64_t fp_uiOffset,
                                          uint32_t fp_uiLength, uint32_t)
{
    return WhenInitialised<PlatAudioHandle>(
        0,
        [&]() -> PlatAudioHandle
        {
            auto tmp_pDecoder = std::make_unique<SoundDecoder>();
            // The file is opened outside the lock; an open error is returned as the call's code.
            if (int tmp_iErr = tmp_pDecoder->Open(fp_pszFile, fp_uiOffset, fp_uiLength);
                tmp_iErr != PLAT_AUDIO_OK)
                return Fail(tmp_iErr);
            auto tmp_pChannel = std::make_unique<Channel>();
            tmp_pChannel->kind = ChannelKind::Stream;
            // The stream plays at its file's own rate: freq starts equal to sourceRate.
            tmp_pChannel->sourceRate = tmp_pChannel->freq = tmp_pDecoder->GetRate();
            // The channel and its StreamSource share one feed; the shared_ptr keeps it alive for
            // both.
            tmp_pChannel->feed = std::make_shared<StreamFeed>();
            tmp_pChannel->feed->decoder = std::move(tmp_pDecoder);
            tmp_pChannel->source = std::make_unique<StreamSource>(tmp_pChannel->feed);
            MixerLock tmp_Lock;
            return SucceedHandle(AddChannel(std::move(tmp_pChannel)));
        });
}

int PlatAudioStreamPlay(PlatAudioHandle fp_hStream, bool fp_bFlush, uint32_t fp_uiFlags)
{
    return WhenInitialised(
        0,
        [&]
        {
            const bool tmp_bLoop = (fp_uiFlags & kPlatAudioLoop) != 0;
            std::shared_ptr<StreamFeed> tmp_pFeed;
            bool tmp_bRestart = false;
            bool tmp_bResumeDecoding = false;
            {
                MixerLock tmp_Lock;
                Channel* tmp_pChannel = FindChannelOfKind(fp_hStream, ChannelKind::Stream);
                if (tmp_pChannel == nullptr)
                    return Fail(PLAT_AUDIO_ERR_HANDLE);
                tmp_pFeed = tmp_pChannel->feed;
                // A stream that has played to its end starts again from the beginning.
                const bool tmp_bEnded =
                    tmp_pChannel->state == kPlatAudioStopped && !tmp_pChannel->curValid;
                tmp_bRestart = fp_bFlush || tmp_bEnded;
                // Decoded to its end without looping, and now asked to loop: decoding starts over.
                tmp_bResumeDecoding = !tmp_bRestart && tmp_bLoop && tmp_pFeed->ended;
                tmp_pChannel->loop = tmp_bLoop;
                // The flag goes to both the channel and the feed, so both follow the same loop
                // setting.
                tmp_pFeed->loop = tmp_bLoop;
            }
            // The file is read here, outside the mixer lock, before the channel plays. A restart
            // fills a fresh feed from the start while the channel plays on from the old one, and
            // the channel then changes over in one step: the mixer never sees a feed that is
            // being emptied and refilled, and the new playback starts whole.
            std::unique_ptr<Source> tmp_pOldSource;
            if (tmp_bRestart)
            {
                auto tmp_pFresh = std::make_shared<StreamFeed>();
                auto tmp_pSource = std::make_unique<StreamSource>(tmp_pFresh);
                // The decoder moves to the fresh feed, while the channel keeps mixing what the old
                // feed already holds until the change-over below.
                MoveDecoder(*tmp_pFeed, *tmp_pFresh);
                RestartFeed(*tmp_pFresh);
                FillFeed(*tmp_pFresh);
                MixerLock tmp_Lock;
                // The channel is looked up again: the pointer from the first lock is not kept
                // across the unlocked fill.
                Channel* tmp_pChannel = FindChannelOfKind(fp_hStream, ChannelKind::Stream);
                if (tmp_pChannel == nullptr)
                    return Fail(PLAT_AUDIO_ERR_HANDLE);
                tmp_pChannel->feed = std::move(tmp_pFresh);
                // The old source goes into tmp_pOldSource, declared before this lock, so it is
                // destroyed after the lock is released.
                tmp_pOldSource = std::exchange(tmp_pChannel->source, std::move(tmp_pSource));
                tmp_pChannel->ClearSlides();
                tmp_pChannel->Prime();
                tmp_pChannel->state = kPlatAudioPlaying;
                return Succeed();
            }
            if (tmp_bResumeDecoding)
                ResumeFeed(*tmp_pFeed);
            // Filled before the state turns to playing, so a resumed stream starts with decoded
            // data in its feed.
            FillFeed(*tmp_pFeed);
            MixerLock tmp_Lock;
            Channel* tmp_pChannel = FindChannelOfKind(fp_hStream, ChannelKind::Stream);
            if (tmp_pChannel == nullptr)
                return Fail(PLAT_AUDIO_ERR_HANDLE);
            tmp_pChannel->ClearSlides();
            tmp_pChannel->state = kPlatAudioPlaying;
            return Succeed();
        });
}

int PlatAudioStreamFree(PlatAudioHandle fp_hStream)
{
    return FreeChannelOfKind(fp_hStream, ChannelKind::Stream);
}

// ---- Module music --------------------------------------------------------------------------

PlatAudioHandle PlatAudioMusicLoad(const char* fp_pszFile, uint64_t fp_uiOffset,
                                   uint32_t fp_uiLength, uint32_t)
{
    return WhenInitialised<PlatAudioHandle>(
        0,
        [&]() -> PlatAudioHandle
        {
            // The whole region is read into memory, then parsed. The ModuleSource keeps its
            // RegionPlace so that a reset can read and parse it again.
            std::vector<char> tmp_Bytes;
            if (int tmp_iErr = ReadRegion(fp_pszFile, fp_uiOffset, fp_uiLength, tmp_Bytes);
                tmp_iErr != PLAT_AUDIO_OK)
                return Fail(tmp_iErr);
            const int tmp_iRate = MixerRate();
            openmpt_module* tmp_pModule = ParseModule(tmp_Bytes);
            // A parse failure at load is PLAT_AUDIO_ERR_FORMAT; the same failure during a reset
            // below is reported as PLAT_AUDIO_ERR_MEMORY.
            if (tmp_pModule == nullptr)
                return Fail(PLAT_AUDIO_ERR_FORMAT);
            auto tmp_pChannel = std::make_unique<Channel>();
            tmp_pChannel->kind = ChannelKind::Music;
            tmp_pChannel->sourceRate = tmp_pChannel->freq = tmp_iRate;
            tmp_pChannel->source = std::make_unique<ModuleSource>(
                RegionPlace{fp_pszFile, fp_uiOffset, fp_uiLength}, tmp_iRate, tmp_pModule);
            MixerLock tmp_Lock;
            return SucceedHandle(AddChannel(std::move(tmp_pChannel)));
        });
}

int PlatAudioMusicPlayEx(PlatAudioHandle fp_hMusic, uint32_t fp_uiPosition, uint32_t fp_uiFlags,
                         bool fp_bReset)
{
    return WhenInitialised(
        0,
        [&]
        {
            // A reset plays a module object that has not played yet, so that it knows nothing
            // of the last playback's notes, tempo and volume changes: the one parsed at load, or
            // one parsed here, while the mixer goes on, and swapped in under the lock.
            openmpt_module* tmp_pFresh = nullptr;
            // At most two passes unless a pass returns. A reset of a used module first reads its
            // place and parses outside the lock. The loop then comes back with tmp_pFresh set and
            // takes the last branch, which swaps it in.
            for (;;)
            {
                RegionPlace tmp_Place;
                bool tmp_bParse = false;
                openmpt_module* tmp_pOld = nullptr;
                int tmp_iResult = 0;
                {
                    MixerLock tmp_Lock;
                    Channel* tmp_pChannel = FindChannelOfKind(fp_hMusic, ChannelKind::Music);
                    auto* tmp_pModule =
                        tmp_pChannel == nullptr
                            ? nullptr
                            : static_cast<ModuleSource*>(tmp_pChannel->source.get());
                    if (tmp_pModule == nullptr)
                    {
                        // The handle was freed or is not music: a module parsed in the first pass
                        // is destroyed after the lock, by the DestroyModule below.
                        tmp_pOld = tmp_pFresh;
                        tmp_iResult = Fail(PLAT_AUDIO_ERR_HANDLE);
                    }
                    else if (fp_bReset && tmp_pFresh == nullptr && !tmp_pModule->IsFresh())
                    {
                        tmp_Place = tmp_pModule->Place();
                        tmp_bParse = true;
                    }
                    else
                    {
                        if (tmp_pFresh != nullptr)
                            tmp_pOld = tmp_pModule->Exchange(tmp_pFresh);
                        tmp_pModule->SetLoop((fp_uiFlags & kPlatAudioLoop) != 0);
                        // The position is passed as an order number, converted to int.
                        tmp_pModule->SetOrder(static_cast<int>(fp_uiPosition));
                        tmp_pChannel->ClearSlides();
                        tmp_pChannel->Prime();
                        tmp_pChannel->state = kPlatAudioPlaying;
                        tmp_iResult = Succeed();
                    }
                }
                if (!tmp_bParse)
                {
                    DestroyModule(tmp_pOld);
                    return tmp_iResult;
                }
                std::vector<char> tmp_Bytes;
                // The place was copied under the lock, so the file is read here without holding
                // it.
                if (int tmp_iErr = ReadRegion(tmp_Place.file.c_str(), tmp_Place.offset,
                                              tmp_Place.length, tmp_Bytes);
                    tmp_iErr != PLAT_AUDIO_OK)
                    return Fail(tmp_iErr);
                tmp_pFresh = ParseModule(tmp_Bytes);
                if (tmp_pFresh == nullptr)
                    return Fail(PLAT_AUDIO_ERR_MEMORY);
            }
        });
}

int PlatAudioMusicFree(PlatAudioHandle fp_hMusic)
{
    return FreeChannelOfKind(fp_hMusic, ChannelKind::Music);
}

// ---- Channels ------------------------------------------------------------------------------

int PlatAudioChannelStop(PlatAudioHandle fp_hChannel)
{
    return ApplyToChannels(fp_hChannel, [](Channel& fp_C) { fp_C.Stop(); });
}

int PlatAudioChannelPause(PlatAudioHandle fp_hChannel)
{
    return ApplyToChannels(fp_hChannel, [](Channel& fp_C) { fp_C.Pause(); });
}

int PlatAudioChannelResume(PlatAudioHandle fp_hChannel)
{
    return ApplyToChannels(fp_hChannel, [](Channel& fp_C) { fp_C.Resume(); });
}

int PlatAudioChannelSetAttributes(PlatAudioHandle fp_hChannel, int fp_iFreq, int fp_iVolume,
                                  int fp_iPan)
{
    return ApplyToChannels(fp_hChannel,
                           [=](Channel& fp_C)
                           {
                               if (fp_iFreq != kPlatAudioKeepFreq)
                               {
                                   // Setting a value directly cancels that value's slide, so a
                                   // slide in progress cannot overwrite it on later frames.
                                   fp_C.freq = ClampFreq(fp_iFreq, fp_C.sourceRate);
                                   fp_C.slideFreq.active = false;
                               }
                               if (fp_iVolume != kPlatAudioKeepVolume)
                               {
                                   fp_C.volume = ClampVolume(fp_iVolume);
                                   fp_C.slideVolume.active = false;
                                   // Clearing this cancels a fade started with kPlatAudioFadeStop,
                                   // so the channel is not stopped when its volume settles.
                                   fp_C.stopAfterSlide = false;
                               }
                               if (fp_iPan != kPlatAudioKeepPan)
                               {
                                   fp_C.pan = ClampPan(fp_iPan);
                                   fp_C.slidePan.active = false;
                               }
                           });
}

int PlatAudioChannelSlideAttributes(PlatAudioHandle fp_hChannel, int fp_iFreq, int fp_iVolume,
                                    int fp_iPan, uint32_t fp_uiTime)
{
    return WhenInitialised(
        0,
        [&]
        {
            // Milliseconds become mixer frames in 64 bits: 500 ms at 44100 Hz gives 22050. A
            // uint32_t time times 192000 would overflow 32 bits.
            const int64_t tmp_Total = static_cast<int64_t>(fp_uiTime) * MixerRate() / 1000;
            auto tmp_Start =
                [tmp_Total](Slide& fp_Slide, double fp_dFrom, double fp_dTo, double& fp_dValue)
            {
                // A zero-length slide (for example 0 ms) sets the target at once and leaves the
                // slide inactive.
                if (tmp_Total <= 0)
                {
                    fp_Slide.active = false;
                    fp_dValue = fp_dTo;
                    return;
                }
                // The fields run: active, start value, target, frames done (0), total frames.
                fp_Slide = Slide{true, fp_dFrom, fp_dTo, 0, tmp_Total};
            };
            // MixerRate was read above before this takes the lock; each channel's slide starts
            // from its own current value.
            return ApplyToChannels(
                fp_hChannel,
                [&](Channel& fp_C)
                {
                    if (fp_iFreq != kPlatAudioKeepFreq)
                        tmp_Start(fp_C.slideFreq, fp_C.freq, ClampFreq(fp_iFreq, fp_C.sourceRate),
                                  fp_C.freq);
                    if (fp_iPan != kPlatAudioKeepPan)
                        tmp_Start(fp_C.slidePan, fp_C.pan, ClampPan(fp_iPan), fp_C.pan);
                    if (fp_iVolume != kPlatAudioKeepVolume)
                    {
                        const bool tmp_bFadeStop = fp_iVolume == kPlatAudioFadeStop;
                        tmp_Start(fp_C.slideVolume, fp_C.volume,
                                  tmp_bFadeStop ? 0 : ClampVolume(fp_iVolume), fp_C.volume);
                        fp_C.stopAfterSlide = tmp_bFadeStop;
                        // A fade-stop with no length stops the channel at once; otherwise the
                        // channel stops when its volume slide reaches 0.
                        if (tmp_bFadeStop && tmp_Total <= 0)
                            fp_C.Stop();
                    }
                });
        });
}

uint32_t PlatAudioChannelIsActive(PlatAudioHandle fp_hChannel)
{
    return WhenInitialised<uint32_t>(
        kPlatAudioStopped,
        [&]() -> uint32_t
        {
            MixerLock tmp_Lock;
            std::vector<Channel*> tmp_Channels;
            if (!CollectChannels(fp_hChannel, tmp_Channels))
                return static_cast<uint32_t>(Fail(PLAT_AUDIO_ERR_HANDLE));
            // The strongest state wins: one playing voice makes the handle playing. Paused voices
            // beside stopped ones make it paused.
            uint32_t tmp_uiState = kPlatAudioStopped;
            for (Channel* tmp_pC : tmp_Channels)
            {
                if (tmp_pC->state == kPlatAudioPlaying)
                    tmp_uiState = kPlatAudioPlaying;
                else if (tmp_pC->state == kPlatAudioPaused && tmp_uiState == kPlatAudioStopped)
                    tmp_uiState = kPlatAudioPaused;
            }
            Succeed();
            return tmp_uiState;
        });
}

int32_t PlatAudioChannelGetLevel(PlatAudioHandle fp_hChannel)
{
    return WhenInitialised<int32_t>(
        -1,
        [&]() -> int32_t
        {
            MixerLock tmp_Lock;
            std::vector<Channel*> tmp_Channels;
            if (!CollectChannels(fp_hChannel, tmp_Channels))
            {
                Fail(PLAT_AUDIO_ERR_HANDLE);
                return -1;
            }
            float tmp_fLeft = 0.0f, tmp_fRight = 0.0f;
            for (Channel* tmp_pC : tmp_Channels)
            {
                // Only playing channels give a level; paused and stopped ones count as silence.
                if (tmp_pC->state != kPlatAudioPlaying)
                    continue;
                tmp_fLeft = std::max(tmp_fLeft, tmp_pC->peakLeft);
                tmp_fRight = std::max(tmp_fRight, tmp_pC->peakRight);
            }
            auto tmp_ToLevel = [](float fp_fPeak)
            { return static_cast<int32_t>(std::lround(std::min(fp_fPeak, 1.0f) * 128.0f)); };
            Succeed();
            // Left goes in the low 16 bits and right in the high bits. Peaks of 0.5 and 1.3 give
            // 64 | (128 << 16) = 8388672.
            return tmp_ToLevel(tmp_fLeft) | (tmp_ToLevel(tmp_fRight) << 16);
        });
}

// ---- Direct rendering ----------------------------------------------------------------------

void PlatAudioRender(float* fp_pOut, int fp_iFrames)
{
    // Called directly, not from the audio thread: the streams are topped up first, as the
    // feeder would, so that what is rendered never depends on the feeder's timing.
    try
    {
        // Without memory for more decoding, rendering still goes on.
        FeedStreams();
    }
    catch (const std::bad_alloc&)
    {
        // The streams play on from what their rings hold.
    }
    // Finished voices are freed before mixing, then fp_iFrames frames are mixed into fp_pOut.
    FreeFinishedVoices();
    MixOutput(fp_pOut, fp_iFrames);
}
