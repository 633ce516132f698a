// Where the audio work happens (internal to plat_audio): whether this thread is mixing, how deep
// it holds the mixer lock, and counts of what the mixing must never do, kept for the tests.
#pragma once

#include <atomic>

namespace plataudio
{

// How deep this thread holds the mixer lock, and whether it is mixing output right now.
inline thread_local int t_iMixerLockDepth = 0;
inline thread_local bool t_bMixing = false;

// Counted since the process started, by whichever thread does the work.
struct WorkCounters
{
    std::atomic<int> fileReadsInMix{0};
    std::atomic<int> fileReadsUnderLock{0};
    std::atomic<int> parsesUnderLock{0};
    std::atomic<int> voicesFreedInMix{0};
    std::atomic<int> callbackMixes{0};
    std::atomic<int> moduleParses{0};
    std::atomic<int> feederWakes{0};
    std::atomic<int> samplesFreedUnderLock{0};
    std::atomic<int> graveyardGrowthsInMix{0};
};
inline WorkCounters g_Counters;

} // namespace plataudio
