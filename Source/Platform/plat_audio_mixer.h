// The mixer (internal to plat_audio): every loaded sample and playing channel, the one lock
// they live under, and the audio callback that mixes them — the only place where the main
// thread, the feeder thread and SDL's audio thread meet.
#pragma once

#include "Platform/plat_audio_channel.h"
#include "Platform/plat_audio_work.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace plataudio
{

struct Sample
{
    std::shared_ptr<const SampleData> data;
    int maxPlaybacks = 1;
    bool overLongest = false;
};

struct Mixer
{
    // The one lock shared with SDL's audio thread. Every field below except detached is read
    // and written only while it is held. SDL device calls (open, pause, close) are made without
    // it: SDL's own device lock is taken around our callback, and holding ours across those
    // calls could deadlock with it.
    std::mutex lock;

    // Main thread: written by init/free (and read there without the lock, as the only writer).
    bool initialised = false;
    int rate = 44100;

    // Main thread writes (loads, frees, play calls); the audio thread reads, and ends channels
    // (voices are erased when they finish, streams and modules marked stopped).
    std::map<PlatAudioHandle, Sample> samples;
    std::map<PlatAudioHandle, std::unique_ptr<Channel>> channels;
    // Finished voices, moved out of the mix; the feeder thread frees them. Its room is kept
    // for every voice there is (MakeRoomToBuryEveryVoice).
    std::vector<std::unique_ptr<Channel>> graveyard;
    PlatAudioHandle nextHandle = 1;
    uint64_t nextSerial = 1;

    // Main thread writes; the audio thread reads.
    double musicGain = 1.0;
    double sampleGain = 1.0;
    double streamGain = 1.0;

    // Audio thread writes (timing of the mixing); the main thread reads.
    double busySeconds = 0.0;
    int64_t busyFrames = 0;
    float cpuPercent = 0.0f;

    // Main thread writes; the audio thread reads without the lock.
    std::atomic<bool> detached{false};

    // A process that ends without freeing the output: the audio callback reads every field
    // here, so the device is closed (and the feeder stopped) before any of them goes.
    ~Mixer();
};

extern Mixer g_Mixer;

// g_Mixer.lock, with this thread's depth counted.
class MixerLock
{
public:
    MixerLock() : m_Lock(g_Mixer.lock) { ++t_iMixerLockDepth; }
    ~MixerLock() { --t_iMixerLockDepth; }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;

private:
    std::lock_guard<std::mutex> m_Lock;
};

// Everything below runs under the mixer lock.

// The channel a handle names, or null; with a kind, null also for a channel of another kind.
Channel* FindChannel(PlatAudioHandle fp_h);
Channel* FindChannelOfKind(PlatAudioHandle fp_h, ChannelKind fp_Kind);
// Gives the channel a new handle and puts it in the mix; returns the handle.
PlatAudioHandle AddChannel(std::unique_ptr<Channel> fp_pChannel);
PlatAudioHandle NewHandle();
// The channels a handle names: the channel itself, or every voice of a sample. False when the
// handle names neither.
bool CollectChannels(PlatAudioHandle fp_h, std::vector<Channel*>& fp_Out);
// Calls fp_Visit for every voice of the sample (of any sample when fp_hSample is 0).
template <typename Visit> void ForEachVoice(PlatAudioHandle fp_hSample, Visit fp_Visit)
{
    for (auto& [tmp_h, tmp_pChannel] : g_Mixer.channels)
        if (tmp_pChannel->kind == ChannelKind::Voice &&
            (fp_hSample == 0 || tmp_pChannel->sample == fp_hSample))
            fp_Visit(*tmp_pChannel);
}
// Stopped voices leave the mix for the graveyard; the feeder frees them later, outside the lock.
void EraseStoppedVoices();
// Before a voice is added: the graveyard can take every voice without growing, so that the
// callback never allocates.
void MakeRoomToBuryEveryVoice();

// Mixes fp_iFrames into fp_pOut and advances every channel. True when the feeder has work:
// a stream's ring runs low, or finished voices wait to be freed. Takes the lock itself.
bool MixOutput(float* fp_pOut, int fp_iFrames);
// SDL's audio thread: mixing only.
void SDLCALL AudioCallback(void*, Uint8* fp_pStream, int fp_iLen);

} // namespace plataudio
