// Channel sources (see plat_audio_source.h).
#include "Platform/plat_audio_source.h"

#include "Platform/plat_audio_work.h"

#include <algorithm>
#include <cstring>

namespace plataudio
{

// ---- Samples -------------------------------------------------------------------------------

SampleSource::SampleSource(std::shared_ptr<const SampleData> fp_pData, size_t fp_Start)
    : m_pData(std::move(fp_pData)), m_Pos(std::min(fp_Start, m_pData->Count()))
{
}

int SampleSource::Read(float* fp_pOut, int fp_iFrames)
{
    // Never underflows: the constructor clamps the start to Count() and m_Pos grows by at most
    // what is left. With 1000 frames at 900, a read of 256 copies 100, and the short count marks
    // the end.
    const size_t tmp_Count =
        std::min<size_t>(static_cast<size_t>(fp_iFrames), m_pData->Count() - m_Pos);
    std::memcpy(fp_pOut, m_pData->frames.data() + 2 * m_Pos, tmp_Count * 2 * sizeof(float));
    m_Pos += tmp_Count;
    return static_cast<int>(tmp_Count);
}

bool SampleSource::Rewind()
{
    m_Pos = 0;
    return true;
}

// ---- Streams -------------------------------------------------------------------------------

void StreamFeed::Push(const float* fp_pFrames, int fp_iFrames)
{
    for (int i = 0; i < fp_iFrames; ++i)
    {
        // The write slot follows the last queued frame: readPos 32700 with count 100 wraps to
        // 32800 % 32768 = 32. Push does not check for room; FillFeed calls it only after HasRoom
        // found space for a whole chunk.
        const size_t tmp_Pos = (readPos + count) % kAheadFrames;
        ring[2 * tmp_Pos] = fp_pFrames[2 * i];
        ring[2 * tmp_Pos + 1] = fp_pFrames[2 * i + 1];
        ++count;
    }
}

void StreamFeed::Clear()
{
    // The ring keeps its memory and stale samples; only the positions are reset.
    readPos = count = 0;
    ended = false;
}

bool StreamFeed::HasRoom() const
{
    // A full chunk must fit: count may be at most 32768 - 256 = 32512.
    return !ended && count + static_cast<size_t>(kChunkFrames) <= kAheadFrames;
}

int StreamSource::Read(float* fp_pOut, int fp_iFrames)
{
    StreamFeed& f = *m_pFeed;
    // A negative request is treated as zero.
    const int tmp_iGot =
        static_cast<int>(std::min(f.count, static_cast<size_t>(std::max(fp_iFrames, 0))));
    for (int i = 0; i < tmp_iGot; ++i)
    {
        fp_pOut[2 * i] = f.ring[2 * f.readPos];
        fp_pOut[2 * i + 1] = f.ring[2 * f.readPos + 1];
        f.readPos = (f.readPos + 1) % kAheadFrames;
    }
    f.count -= static_cast<size_t>(tmp_iGot);
    // Only an ended feed returns short; a dry ring before the end is padded with silence and
    // reports every frame, so the channel keeps playing.
    if (tmp_iGot == fp_iFrames || f.ended)
        return tmp_iGot;
    std::fill(fp_pOut + 2 * tmp_iGot, fp_pOut + 2 * fp_iFrames, 0.0f);
    return fp_iFrames;
}

// ---- Modules -------------------------------------------------------------------------------

openmpt_module* ParseModule(const std::vector<char>& fp_Bytes)
{
    // Counts parses made while this thread holds a MixerLock, which a large module would stall.
    if (t_iMixerLockDepth > 0)
        ++g_Counters.parsesUnderLock;
    ++g_Counters.moduleParses;
    int tmp_iError = 0;
    // The header probe turns away bytes no module format takes in microseconds; building a
    // module for them first would set up a whole player only to find out the same.
    if (openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, fp_Bytes.data(),
                                  fp_Bytes.size(), fp_Bytes.size(), openmpt_log_func_silent,
                                  nullptr, nullptr, nullptr, &tmp_iError,
                                  nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_FAILURE)
        return nullptr;
    // Null when libopenmpt cannot build the module; the error code in tmp_iError is not passed on.
    return openmpt_module_create_from_memory2(fp_Bytes.data(), fp_Bytes.size(),
                                              openmpt_log_func_silent, nullptr, nullptr, nullptr,
                                              &tmp_iError, nullptr, nullptr);
}

void DestroyModule(openmpt_module* fp_pModule)
{
    // Accepts null, so a ModuleSource holding no module can still be destroyed.
    if (fp_pModule != nullptr)
        openmpt_module_destroy(fp_pModule);
}

ModuleSource::ModuleSource(RegionPlace fp_Place, int fp_iRate, openmpt_module* fp_pModule)
    : m_Place(std::move(fp_Place)), m_iRate(fp_iRate), m_pModule(fp_pModule)
{
}

ModuleSource::~ModuleSource()
{
    DestroyModule(m_pModule);
}

openmpt_module* ModuleSource::Exchange(openmpt_module* fp_pModule)
{
    // The swap leaves the old module in the parameter, which is returned to the caller.
    std::swap(m_pModule, fp_pModule);
    m_bFresh = true;
    return fp_pModule;
}

void ModuleSource::SetLoop(bool fp_bLoop)
{
    // A repeat count of -1 repeats forever, and 0 plays the module once.
    openmpt_module_set_repeat_count(m_pModule, fp_bLoop ? -1 : 0);
}

void ModuleSource::SetOrder(int fp_iOrder)
{
    // Playback jumps to the first row of the given order.
    openmpt_module_set_position_order_row(m_pModule, fp_iOrder, 0);
}

int ModuleSource::Read(float* fp_pOut, int fp_iFrames)
{
    m_bFresh = false;
    // Returns the frames libopenmpt rendered; fewer than asked once the module has ended.
    return static_cast<int>(openmpt_module_read_interleaved_float_stereo(
        m_pModule, m_iRate, static_cast<size_t>(fp_iFrames), fp_pOut));
}

} // namespace plataudio
