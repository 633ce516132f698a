// Decoding (internal to plat_audio): file regions read through libsndfile's virtual I/O, sound
// files delivered as stereo floats, whole samples decoded into memory (with their length cap)
// and raw region reads for modules. Takes no lock: callers decode outside the mixer lock.
#pragma once

#include "Platform/plat_audio.h"

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plataudio
{

// Frames the decoders and the resampler move at a time.
constexpr int kChunkFrames = 256;
// The highest sample rate a file may declare: a rate far above any real one would make the
// resampler read millions of frames for each mixed one.
constexpr int kMaxFileRate = 384000;

// A byte range of a file.
struct FileRegion
{
    FILE* file = nullptr;
    uint64_t offset = 0;
    uint64_t length = 0;
    uint64_t pos = 0;

    FileRegion() = default;
    FileRegion(const FileRegion&) = delete;
    FileRegion& operator=(const FileRegion&) = delete;
    ~FileRegion();

    // Opens [offset, offset + length) of the file (length 0: to its end). False when the file
    // cannot be opened or the region does not lie inside it.
    bool Open(const char* fp_pszFile, uint64_t fp_uiOffset, uint32_t fp_uiLength);
    // Reads at the current position; returns the bytes read.
    uint64_t Read(void* fp_pDst, uint64_t fp_uiCount);
};

// Where a file region lies: enough to read it again.
struct RegionPlace
{
    std::string file;
    uint64_t offset = 0;
    uint32_t length = 0;
};

// Reads a whole file region into fp_Bytes: PLAT_AUDIO_OK or the error code.
int ReadRegion(const char* fp_pszFile, uint64_t fp_uiOffset, uint32_t fp_uiLength,
               std::vector<char>& fp_Bytes);

// A sound file (WAV, AIFF, OGG, FLAC, ...) read from a file region, delivered as stereo floats.
class SoundDecoder
{
public:
    SoundDecoder() = default;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;
    ~SoundDecoder();

    // Returns PLAT_AUDIO_OK or the error code.
    int Open(const char* fp_pszFile, uint64_t fp_uiOffset, uint32_t fp_uiLength);
    int GetRate() const { return m_Info.samplerate; }
    // The length the file declares, in frames (not every format knows it: then it may be 0 or
    // too large).
    int64_t GetDeclaredFrames() const { return m_Info.frames; }
    // Reads up to fp_iFrames stereo frames; fewer only at the end of the data (or on a read error).
    int Read(float* fp_pOut, int fp_iFrames);
    bool Rewind();

private:
    bool IsCutShort();
    bool LacksItsLastFrame();

    FileRegion m_Region;
    SNDFILE* m_pFile = nullptr;
    SF_INFO m_Info{};
    std::vector<float> m_Temp;
};

// A sample decoded whole: interleaved stereo frames at the file's own rate.
struct SampleData
{
    std::vector<float> frames;
    int rate = 44100;

    SampleData() = default;
    SampleData(const SampleData&) = delete;
    SampleData& operator=(const SampleData&) = delete;
    ~SampleData();
    size_t Count() const { return frames.size() / 2; }
};

// Decodes a whole file region into memory, at most kPlatAudioMaxSampleSeconds at the mixer's
// rate fp_iMixRate: PLAT_AUDIO_OK or the error code.
int DecodeSample(const char* fp_pszFile, uint64_t fp_uiOffset, uint32_t fp_uiLength,
                 int fp_iMixRate, SampleData& fp_Data);

} // namespace plataudio
