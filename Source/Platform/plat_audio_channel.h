// Channels (internal to plat_audio): one playback with its frequency, volume, panning, slides
// and peak levels, and the resampler that mixes it into an output block. Nothing here locks or
// knows of threads: the mixer calls it under its lock, and tests can call it directly.
#pragma once

#include "Platform/plat_audio_source.h"

#include <cstdint>
#include <memory>

namespace plataudio
{

constexpr int kMinFreq = 100;
constexpr int kMaxFreq = 100000;

// The ranges of the attribute values (0 as a frequency is the source's own rate).
double ClampFreq(int fp_iFreq, double fp_dSourceRate);
int ClampVolume(int fp_iVolume);
int ClampPan(int fp_iPan);

enum class ChannelKind
{
    Voice,  // one playback of a sample
    Stream, // the stream is its own channel
    Music,  // the module is its own channel
};

struct Slide
{
    bool active = false;
    double from = 0.0;
    double to = 0.0;
    int64_t done = 0;
    int64_t total = 0;

    // Advances one output frame; returns the value to use. Defined here to be inlined into the
    // mixing loop, like FetchFrame.
    double Step()
    {
        ++done;
        if (done >= total)
        {
            active = false;
            return to;
        }
        return from + (to - from) * static_cast<double>(done) / static_cast<double>(total);
    }
};

struct Channel
{
    PlatAudioHandle handle = 0;
    ChannelKind kind = ChannelKind::Voice;
    PlatAudioHandle sample = 0; // the owning sample of a voice
    uint64_t serial = 0;        // start order, for taking over the longest-playing voice
    std::unique_ptr<Source> source;
    std::shared_ptr<StreamFeed> feed; // streams only
    uint32_t state = kPlatAudioStopped;
    bool loop = false;

    double sourceRate = 44100.0;
    double freq = 44100.0;
    double volume = 100.0;
    double pan = 0.0;
    Slide slideFreq, slideVolume, slidePan;
    bool stopAfterSlide = false; // a slide to volume -2 stops the channel when it ends

    // Resampler: interpolates between cur and next at frac, reading source frames in chunks.
    float cur[2] = {0, 0};
    float next[2] = {0, 0};
    bool curValid = false;
    bool nextValid = false;
    double frac = 0.0;
    float buffer[kChunkFrames * 2];
    int bufferPos = 0;
    int bufferLen = 0;
    bool sourceEnded = false;

    float peakLeft = 0.0f;
    float peakRight = 0.0f;

    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel();

    // Begins reading the source afresh (after a restart or a seek of the source).
    void Prime();
    void ClearSlides();
    // Voices end for good; streams and modules stay loaded and can play again.
    void Stop();
    void Pause();
    void Resume();
    // Mixes fp_iFrames of this playing channel into fp_pMix (output at fp_dOutRate, scaled by
    // fp_dGain) and advances it.
    void Mix(float* fp_pMix, int fp_iFrames, double fp_dOutRate, double fp_dGain);

private:
    // The next source frame, read a chunk at a time; false at the end.
    bool FetchFrame(float* fp_pFrame)
    {
        if (bufferPos >= bufferLen)
        {
            if (sourceEnded)
                return false;
            bufferPos = 0;
            bufferLen = source->Read(buffer, kChunkFrames);
            if (bufferLen == 0 && loop && source->Rewind())
                bufferLen = source->Read(buffer, kChunkFrames);
            if (bufferLen == 0)
            {
                sourceEnded = true;
                return false;
            }
        }
        fp_pFrame[0] = buffer[2 * bufferPos];
        fp_pFrame[1] = buffer[2 * bufferPos + 1];
        ++bufferPos;
        return true;
    }
};

} // namespace plataudio
