// Channel sources (internal to plat_audio): what a channel reads its frames from — a decoded
// sample, a stream's decode-ahead ring, or a libopenmpt module. Sources are read by the mixer
// under the mixer lock and never touch a file there.
#pragma once

#include "Platform/plat_audio_decode.h"

#include <libopenmpt/libopenmpt.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace plataudio
{

// Frames a stream keeps decoded ahead of the mixer (about 0.7 s at 44100 Hz).
constexpr size_t kAheadFrames = 32768;

class Source
{
public:
    virtual ~Source() = default;
    // Up to fp_iFrames stereo frames; fewer only at the end.
    virtual int Read(float* fp_pOut, int fp_iFrames) = 0;
    // Back to the start for looping; false when the source loops by itself or cannot.
    virtual bool Rewind() = 0;
};

class SampleSource : public Source
{
public:
    SampleSource(std::shared_ptr<const SampleData> fp_pData, size_t fp_Start);
    int Read(float* fp_pOut, int fp_iFrames) override;
    bool Rewind() override;

private:
    std::shared_ptr<const SampleData> m_pData;
    size_t m_Pos;
};

// The decoded frames of one stream, kept ahead of the mixer. The feeder thread (or a direct
// render, or a play call) decodes into the ring outside the mixer lock; the mixer only takes
// frames out of it.
struct StreamFeed
{
    // Held while the decoder is used: by the feeder and by the main thread's restarts.
    std::mutex decodeLock;
    std::unique_ptr<SoundDecoder> decoder;
    bool justRewound = false; // decodeLock: a rewind read nothing yet (an empty file ends)

    // Under the mixer lock: interleaved stereo frames in a ring, and the state of the decoding.
    std::vector<float> ring = std::vector<float>(2 * kAheadFrames);
    size_t readPos = 0;
    size_t count = 0;
    bool loop = false;  // the decoder starts over at the end
    bool ended = false; // everything up to the end is in the ring

    void Push(const float* fp_pFrames, int fp_iFrames);
    void Clear();
    // Room for another chunk, and more to decode.
    bool HasRoom() const;
    // Low enough that the feeder should top it up.
    bool IsLow() const { return !ended && count < kAheadFrames / 2; }
};

class StreamSource : public Source
{
public:
    explicit StreamSource(std::shared_ptr<StreamFeed> fp_pFeed) : m_pFeed(std::move(fp_pFeed)) {}
    // A ring that runs dry before the end gives silence, not the end.
    int Read(float* fp_pOut, int fp_iFrames) override;
    // The feeder loops the decoder itself.
    bool Rewind() override { return false; }

private:
    std::shared_ptr<StreamFeed> m_pFeed;
};

// Parses a module from its file bytes; null when libopenmpt rejects them. Never under the
// mixer lock: a large module takes milliseconds.
openmpt_module* ParseModule(const std::vector<char>& fp_Bytes);
void DestroyModule(openmpt_module* fp_pModule);

// A module keeps only libopenmpt's own copy of it; a playback that must start afresh reads its
// file region again.
class ModuleSource : public Source
{
public:
    ModuleSource(RegionPlace fp_Place, int fp_iRate, openmpt_module* fp_pModule);
    ~ModuleSource() override;

    const RegionPlace& Place() const { return m_Place; }
    // Nothing has been read from the module since it was parsed.
    bool IsFresh() const { return m_bFresh; }
    // Puts a freshly parsed module in place; returns the old one for the caller to destroy
    // outside the lock.
    openmpt_module* Exchange(openmpt_module* fp_pModule);
    void SetLoop(bool fp_bLoop);
    void SetOrder(int fp_iOrder);
    int Read(float* fp_pOut, int fp_iFrames) override;
    // Modules loop inside libopenmpt (repeat count), seamlessly and with their own restart order.
    bool Rewind() override { return false; }

private:
    RegionPlace m_Place;
    int m_iRate;
    openmpt_module* m_pModule;
    bool m_bFresh = true;
};

} // namespace plataudio
