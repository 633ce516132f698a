// Test hooks of the audio output (see plat_audio_test.h).
#include "Platform/plat_audio_test.h"

#include "Platform/plat_audio_device.h"
#include "Platform/plat_audio_mixer.h"

using namespace plataudio;

// Only an atomic store, without the mixer lock, so a test can flip it from any thread while the
// device runs.
void PlatAudioTestDetachDevice(bool fp_bDetached)
{
    g_Mixer.detached.store(fp_bDetached);
}

int PlatAudioTestGetRate()
{
    // The lock keeps initialised and rate consistent with each other; before init the answer is 0,
    // whatever rate holds.
    MixerLock tmp_Lock;
    return g_Mixer.initialised ? g_Mixer.rate : 0;
}

int PlatAudioTestGetDeviceRate()
{
    return DeviceRate();
}

int PlatAudioTestGetChannelCount()
{
    MixerLock tmp_Lock;
    int tmp_iCount = 0;
    // Counts each voice that ForEachVoice visits, under the lock so the list cannot change during
    // the walk.
    ForEachVoice(0, [&](Channel&) { ++tmp_iCount; });
    return tmp_iCount;
}

PlatAudioTestCounters PlatAudioTestGetCounters()
{
    // Each counter is loaded separately, so the snapshot is not one instant: work on another
    // thread can land between two loads.
    return {g_Counters.fileReadsInMix.load(),       g_Counters.fileReadsUnderLock.load(),
            g_Counters.parsesUnderLock.load(),      g_Counters.voicesFreedInMix.load(),
            g_Counters.callbackMixes.load(),        g_Counters.moduleParses.load(),
            g_Counters.feederWakes.load(),          g_Counters.samplesFreedUnderLock.load(),
            g_Counters.graveyardGrowthsInMix.load()};
}
