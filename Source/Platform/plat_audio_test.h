// Test hooks of the audio output (plat_audio.h): a detached device, the mixer's rate and voice
// count, and counts of work that must not happen where it would hold up the output. For tests
// and benches only; the game never calls them.
#pragma once

#include "Platform/plat_audio.h"

// While detached, the SDL device plays silence and leaves the mixer alone, so that only direct
// PlatAudioRender calls advance it.
void PlatAudioTestDetachDevice(bool fp_bDetached);
// The output rate in use (0 before init) and the number of live playback channels.
int PlatAudioTestGetRate();
// The rate the SDL device plays at (0 without a device).
int PlatAudioTestGetDeviceRate();
int PlatAudioTestGetChannelCount();
// Work counted since the process started. What the mixing must never do: file reads while
// mixing or while holding the mixer lock, module parses and sample data freed under the lock,
// voices freed while mixing, the list of finished voices grown while mixing. And the work done:
// blocks SDL's audio thread has mixed, modules parsed, times the feeder thread woke.
struct PlatAudioTestCounters
{
    int m_iFileReadsInMix;
    int m_iFileReadsUnderLock;
    int m_iParsesUnderLock;
    int m_iVoicesFreedInMix;
    int m_iCallbackMixes;
    int m_iModuleParses;
    int m_iFeederWakes;
    int m_iSamplesFreedUnderLock;
    int m_iGraveyardGrowthsInMix;
};
PlatAudioTestCounters PlatAudioTestGetCounters();
