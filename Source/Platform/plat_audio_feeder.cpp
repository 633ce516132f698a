// The feeder thread (see plat_audio_feeder.h).
#include "Platform/plat_audio_feeder.h"

#include "Platform/plat_audio_device.h"
#include "Platform/plat_audio_mixer.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <new>
#include <thread>

namespace plataudio
{

namespace
{

// Sleeps until there is work: woken when a stream's ring runs low or voices have finished.
struct Feeder
{
    std::thread thread;
    std::mutex lock;
    std::condition_variable wakeUp;
    // Under lock: set by any thread, so that a wake-up between the feeder's look and its wait
    // is never lost.
    bool wake = false;
    bool stop = false;

    void Stop()
    {
        {
            std::lock_guard<std::mutex> tmp_Lock(lock);
            stop = true;
        }
        wakeUp.notify_one();
        if (thread.joinable())
            thread.join();
    }

    // A process that ends without freeing the output: the audio callback wakes the feeder, so
    // the device closes before the feeder goes, whichever of the feeder and the mixer goes first.
    ~Feeder()
    {
        CloseDevice();
        Stop();
        g_bFeederGone = true;
    }
    static inline bool g_bFeederGone = false; // trivially destroyed: readable after ~Feeder
};
Feeder g_Feeder;

void FeederMain()
{
    std::unique_lock<std::mutex> tmp_Lock(g_Feeder.lock);
    while (!g_Feeder.stop)
    {
        g_Feeder.wakeUp.wait(tmp_Lock, [] { return g_Feeder.stop || g_Feeder.wake; });
        g_Feeder.wake = false;
        if (g_Feeder.stop)
            break;
        ++g_Counters.feederWakes;
        tmp_Lock.unlock();
        try
        {
            FeedStreams();
        }
        catch (const std::bad_alloc&)
        {
            // The rings play out what they hold; the next wake-up tries again.
        }
        FreeFinishedVoices();
        tmp_Lock.lock();
    }
}

} // namespace

void StartFeeder()
{
    g_Feeder.stop = g_Feeder.wake = false;
    g_Feeder.thread = std::thread(FeederMain);
}

void StopFeeder()
{
    if (!Feeder::g_bFeederGone)
        g_Feeder.Stop();
}

void WakeFeeder()
{
    if (Feeder::g_bFeederGone)
        return;
    {
        std::lock_guard<std::mutex> tmp_Lock(g_Feeder.lock);
        g_Feeder.wake = true;
    }
    g_Feeder.wakeUp.notify_one();
}

void FillFeed(StreamFeed& fp_Feed)
{
    std::lock_guard<std::mutex> tmp_DecodeLock(fp_Feed.decodeLock);
    if (!fp_Feed.decoder)
        return; // a feed left behind by a restart
    float tmp_Chunk[kChunkFrames * 2];
    for (;;)
    {
        bool tmp_bLoop = false;
        {
            MixerLock tmp_Lock;
            if (!fp_Feed.HasRoom())
                return;
            tmp_bLoop = fp_Feed.loop;
        }
        const int tmp_iGot = fp_Feed.decoder->Read(tmp_Chunk, kChunkFrames);
        if (tmp_iGot > 0)
            fp_Feed.justRewound = false;
        bool tmp_bEnded = false;
        if (tmp_iGot < kChunkFrames)
        {
            // A looping stream starts over; one with nothing in it after a rewind ends.
            if (tmp_bLoop && !fp_Feed.justRewound && fp_Feed.decoder->Rewind())
                fp_Feed.justRewound = true;
            else
                tmp_bEnded = true;
        }
        MixerLock tmp_Lock;
        fp_Feed.Push(tmp_Chunk, tmp_iGot);
        if (tmp_bEnded)
        {
            fp_Feed.ended = true;
            return;
        }
    }
}

void MoveDecoder(StreamFeed& fp_From, StreamFeed& fp_To)
{
    {
        // Waits for a fill of the old feed in progress.
        std::lock_guard<std::mutex> tmp_DecodeLock(fp_From.decodeLock);
        fp_To.decoder = std::move(fp_From.decoder);
    }
    MixerLock tmp_Lock;
    fp_To.loop = fp_From.loop;
}

void RestartFeed(StreamFeed& fp_Feed)
{
    std::lock_guard<std::mutex> tmp_DecodeLock(fp_Feed.decodeLock);
    fp_Feed.decoder->Rewind();
    fp_Feed.justRewound = true;
    MixerLock tmp_Lock;
    fp_Feed.Clear();
}

void ResumeFeed(StreamFeed& fp_Feed)
{
    std::lock_guard<std::mutex> tmp_DecodeLock(fp_Feed.decodeLock);
    fp_Feed.decoder->Rewind();
    fp_Feed.justRewound = true;
    MixerLock tmp_Lock;
    fp_Feed.ended = false;
}

void FeedStreams()
{
    std::vector<std::shared_ptr<StreamFeed>> tmp_Feeds;
    {
        MixerLock tmp_Lock;
        if (!g_Mixer.initialised)
            return;
        for (auto& [tmp_h, tmp_pChannel] : g_Mixer.channels)
            if (tmp_pChannel->feed)
                tmp_Feeds.push_back(tmp_pChannel->feed);
    }
    for (const std::shared_ptr<StreamFeed>& tmp_pFeed : tmp_Feeds)
        FillFeed(*tmp_pFeed);
}

void FreeFinishedVoices()
{
    // The voices are moved out rather than the list swapped, so that the list keeps its room
    // and the callback never allocates to bury a voice; this thread's own list keeps its room
    // from one call to the next.
    thread_local std::vector<std::unique_ptr<Channel>> t_Dead;
    {
        MixerLock tmp_Lock;
        std::move(g_Mixer.graveyard.begin(), g_Mixer.graveyard.end(), std::back_inserter(t_Dead));
        g_Mixer.graveyard.clear();
    }
    t_Dead.clear();
}

} // namespace plataudio
