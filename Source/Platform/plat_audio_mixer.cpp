// The mixer (see plat_audio_mixer.h).
#include "Platform/plat_audio_mixer.h"

#include "Platform/plat_audio_device.h"
#include "Platform/plat_audio_feeder.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace plataudio
{

// CloseDevice comes first: it returns only after SDL's audio thread has left the callback, so no
// later mix reads fields that are being destroyed. The feeder is then stopped, with nothing left
// to wake it.
Mixer::~Mixer()
{
    CloseDevice();
    StopFeeder();
}

Mixer g_Mixer;

Channel* FindChannel(PlatAudioHandle fp_h)
{
    auto tmp_It = g_Mixer.channels.find(fp_h);
    return tmp_It == g_Mixer.channels.end() ? nullptr : tmp_It->second.get();
}

Channel* FindChannelOfKind(PlatAudioHandle fp_h, ChannelKind fp_Kind)
{
    Channel* tmp_pChannel = FindChannel(fp_h);
    return tmp_pChannel != nullptr && tmp_pChannel->kind == fp_Kind ? tmp_pChannel : nullptr;
}

PlatAudioHandle NewHandle()
{
    // Post-increment hands out the current value. Skipping 0 on wrap-around keeps 0 free, since
    // ForEachVoice reads a sample handle of 0 as every sample.
    PlatAudioHandle tmp_h = g_Mixer.nextHandle++;
    if (g_Mixer.nextHandle == 0)
        g_Mixer.nextHandle = 1;
    return tmp_h;
}

PlatAudioHandle AddChannel(std::unique_ptr<Channel> fp_pChannel)
{
    const PlatAudioHandle tmp_h = NewHandle();
    fp_pChannel->handle = tmp_h;
    g_Mixer.channels.emplace(tmp_h, std::move(fp_pChannel));
    return tmp_h;
}

bool CollectChannels(PlatAudioHandle fp_h, std::vector<Channel*>& fp_Out)
{
    if (Channel* tmp_pChannel = FindChannel(fp_h))
    {
        fp_Out.push_back(tmp_pChannel);
        return true;
    }
    // A sample handle succeeds even when none of its voices is playing; fp_Out then gains nothing.
    if (fp_h == 0 || g_Mixer.samples.count(fp_h) == 0)
        return false;
    ForEachVoice(fp_h, [&](Channel& fp_Voice) { fp_Out.push_back(&fp_Voice); });
    return true;
}

void EraseStoppedVoices()
{
    bool tmp_bErased = false;
    for (auto tmp_It = g_Mixer.channels.begin(); tmp_It != g_Mixer.channels.end();)
    {
        if (tmp_It->second->kind == ChannelKind::Voice &&
            tmp_It->second->state == kPlatAudioStopped)
        {
            // A full graveyard here means push_back reallocates on SDL's audio thread; each such
            // case is counted.
            if (t_bMixing && g_Mixer.graveyard.size() == g_Mixer.graveyard.capacity())
                ++g_Counters.graveyardGrowthsInMix;
            g_Mixer.graveyard.push_back(std::move(tmp_It->second));
            // erase returns the next element, so the walk goes on without touching the erased
            // iterator.
            tmp_It = g_Mixer.channels.erase(tmp_It);
            tmp_bErased = true;
        }
        else
            ++tmp_It;
    }
    // The callback wakes the feeder itself, once it has let go of the lock.
    if (tmp_bErased && !t_bMixing)
        WakeFeeder();
}

void MakeRoomToBuryEveryVoice()
{
    // The +1 is for the voice about to be added. Example: 3 buried and 5 channels need 9; with
    // less room than that, 18 is reserved, so most later adds find room already.
    const size_t tmp_Needed = g_Mixer.graveyard.size() + g_Mixer.channels.size() + 1;
    if (g_Mixer.graveyard.capacity() < tmp_Needed)
        g_Mixer.graveyard.reserve(2 * tmp_Needed);
}

namespace
{

double ChannelGain(const Channel& fp_Channel)
{
    switch (fp_Channel.kind)
    {
    case ChannelKind::Voice:
        return g_Mixer.sampleGain;
    case ChannelKind::Stream:
        return g_Mixer.streamGain;
    case ChannelKind::Music:
        return g_Mixer.musicGain;
    }
    // Reached only for a kind value outside the three cases: such a channel is mixed at unit gain.
    return 1.0;
}

} // namespace

bool MixOutput(float* fp_pOut, int fp_iFrames)
{
    if (fp_iFrames <= 0)
        return false;
    MixerLock tmp_Lock;
    // Only mixing counts towards the CPU figure, not the wait for the lock.
    const auto tmp_Start = std::chrono::steady_clock::now();
    // The buffer is cleared before the initialised check, so an uninitialised mixer still yields
    // silence, not stale memory.
    std::fill(fp_pOut, fp_pOut + 2 * fp_iFrames, 0.0f);
    if (!g_Mixer.initialised)
        return false;
    bool tmp_bFeederWork = false;
    // While this is set, EraseStoppedVoices counts graveyard growth and leaves waking the feeder
    // to AudioCallback, after the lock is released.
    t_bMixing = true;
    for (auto& [tmp_h, tmp_pChannel] : g_Mixer.channels)
    {
        if (tmp_pChannel->state != kPlatAudioPlaying)
            continue;
        tmp_pChannel->Mix(fp_pOut, fp_iFrames, g_Mixer.rate, ChannelGain(*tmp_pChannel));
        if (tmp_pChannel->feed && tmp_pChannel->feed->IsLow())
            tmp_bFeederWork = true;
    }
    EraseStoppedVoices();
    t_bMixing = false;
    // Each channel adds into the buffer, so sums can exceed ±1; clamping once at the end limits
    // the output.
    for (int i = 0; i < 2 * fp_iFrames; ++i)
        fp_pOut[i] = std::clamp(fp_pOut[i], -1.0f, 1.0f);

    // CPU share: time spent mixing against the time the rendered audio lasts, per half second.
    g_Mixer.busySeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - tmp_Start).count();
    g_Mixer.busyFrames += fp_iFrames;
    // At 44100 Hz the figure is refreshed once 22050 frames are mixed; 0.01 s busy over 0.5 s of
    // audio gives 2 percent.
    if (g_Mixer.busyFrames >= g_Mixer.rate / 2)
    {
        const double tmp_dAudioSeconds = static_cast<double>(g_Mixer.busyFrames) / g_Mixer.rate;
        g_Mixer.cpuPercent = static_cast<float>(100.0 * g_Mixer.busySeconds / tmp_dAudioSeconds);
        g_Mixer.busySeconds = 0.0;
        g_Mixer.busyFrames = 0;
    }
    // Finished voices waiting in the graveyard count as feeder work, so they are freed off this
    // thread.
    return tmp_bFeederWork || !g_Mixer.graveyard.empty();
}

void SDLCALL AudioCallback(void*, Uint8* fp_pStream, int fp_iLen)
{
    // Two floats per frame: 8192 bytes give 1024 frames.
    const int tmp_iFrames = fp_iLen / static_cast<int>(2 * sizeof(float));
    // An atomic read, made without the mixer lock: a detached mixer gives silence without waiting
    // for the lock.
    if (g_Mixer.detached.load())
    {
        std::memset(fp_pStream, 0, static_cast<size_t>(fp_iLen));
        return;
    }
    // The feeder is woken after the lock is released, so that it can take it at once.
    if (MixOutput(reinterpret_cast<float*>(fp_pStream), tmp_iFrames))
        WakeFeeder();
    ++g_Counters.callbackMixes;
}

} // namespace plataudio
