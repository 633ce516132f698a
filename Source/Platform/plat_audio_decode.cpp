// Decoding (see plat_audio_decode.h).
#include "Platform/plat_audio_decode.h"

#include "Platform/plat_audio_work.h"

#include <algorithm>
#include <cstring>

namespace plataudio
{

// ---- File regions --------------------------------------------------------------------------

FileRegion::~FileRegion()
{
    if (file != nullptr)
        fclose(file);
}

bool FileRegion::Open(const char* fp_pszFile, uint64_t fp_uiOffset, uint32_t fp_uiLength)
{
    if (fp_pszFile == nullptr)
        return false;
    file = fopen(fp_pszFile, "rb");
    if (file == nullptr)
        return false;
    if (fseeko(file, 0, SEEK_END) != 0)
        return false;
    const off_t tmp_Size = ftello(file);
    if (tmp_Size < 0 || fp_uiOffset > static_cast<uint64_t>(tmp_Size))
        return false;
    const uint64_t tmp_uiRest = static_cast<uint64_t>(tmp_Size) - fp_uiOffset;
    if (fp_uiLength > tmp_uiRest)
        return false;
    offset = fp_uiOffset;
    length = fp_uiLength == 0 ? tmp_uiRest : fp_uiLength;
    pos = 0;
    return true;
}

uint64_t FileRegion::Read(void* fp_pDst, uint64_t fp_uiCount)
{
    if (t_bMixing)
        ++g_Counters.fileReadsInMix;
    if (t_iMixerLockDepth > 0)
        ++g_Counters.fileReadsUnderLock;
    if (fp_uiCount == 0 || pos >= length)
        return 0;
    const uint64_t tmp_uiWant = std::min(fp_uiCount, length - pos);
    if (fseeko(file, static_cast<off_t>(offset + pos), SEEK_SET) != 0)
        return 0;
    const size_t tmp_Got = fread(fp_pDst, 1, tmp_uiWant, file);
    pos += tmp_Got;
    return tmp_Got;
}

int ReadRegion(const char* fp_pszFile, uint64_t fp_uiOffset, uint32_t fp_uiLength,
               std::vector<char>& fp_Bytes)
{
    FileRegion tmp_Region;
    if (!tmp_Region.Open(fp_pszFile, fp_uiOffset, fp_uiLength))
        return PLAT_AUDIO_ERR_FILE_OPEN;
    fp_Bytes.resize(tmp_Region.length);
    return tmp_Region.Read(fp_Bytes.data(), fp_Bytes.size()) == fp_Bytes.size()
               ? PLAT_AUDIO_OK
               : PLAT_AUDIO_ERR_FILE_OPEN;
}

namespace
{

// libsndfile's virtual I/O on a FileRegion.
sf_count_t RegionGetLength(void* fp_pUser)
{
    return static_cast<sf_count_t>(static_cast<FileRegion*>(fp_pUser)->length);
}

sf_count_t RegionSeek(sf_count_t fp_Offset, int fp_iWhence, void* fp_pUser)
{
    auto* tmp_pRegion = static_cast<FileRegion*>(fp_pUser);
    sf_count_t tmp_Base = 0;
    if (fp_iWhence == SEEK_CUR)
        tmp_Base = static_cast<sf_count_t>(tmp_pRegion->pos);
    else if (fp_iWhence == SEEK_END)
        tmp_Base = static_cast<sf_count_t>(tmp_pRegion->length);
    const sf_count_t tmp_New = tmp_Base + fp_Offset;
    if (tmp_New < 0)
        return -1;
    tmp_pRegion->pos = static_cast<uint64_t>(tmp_New);
    return tmp_New;
}

sf_count_t RegionRead(void* fp_pDst, sf_count_t fp_Count, void* fp_pUser)
{
    if (fp_Count <= 0)
        return 0;
    return static_cast<sf_count_t>(
        static_cast<FileRegion*>(fp_pUser)->Read(fp_pDst, static_cast<uint64_t>(fp_Count)));
}

sf_count_t RegionWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t RegionTell(void* fp_pUser)
{
    return static_cast<sf_count_t>(static_cast<FileRegion*>(fp_pUser)->pos);
}

SF_VIRTUAL_IO g_RegionIO = {RegionGetLength, RegionSeek, RegionRead, RegionWrite, RegionTell};

} // namespace

// ---- Sound files ---------------------------------------------------------------------------

SoundDecoder::~SoundDecoder()
{
    if (m_pFile != nullptr)
        sf_close(m_pFile);
}

int SoundDecoder::Open(const char* fp_pszFile, uint64_t fp_uiOffset, uint32_t fp_uiLength)
{
    if (!m_Region.Open(fp_pszFile, fp_uiOffset, fp_uiLength))
        return PLAT_AUDIO_ERR_FILE_OPEN;
    if (IsCutShort())
        return PLAT_AUDIO_ERR_FORMAT;
    std::memset(&m_Info, 0, sizeof(m_Info));
    m_pFile = sf_open_virtual(&g_RegionIO, SFM_READ, &m_Info, &m_Region);
    if (m_pFile == nullptr || m_Info.channels < 1 || m_Info.samplerate < 1 ||
        m_Info.samplerate > kMaxFileRate)
        return PLAT_AUDIO_ERR_FORMAT;
    m_Temp.resize(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(m_Info.channels));
    return LacksItsLastFrame() ? PLAT_AUDIO_ERR_FORMAT : PLAT_AUDIO_OK;
}

int SoundDecoder::Read(float* fp_pOut, int fp_iFrames)
{
    int tmp_iDone = 0;
    const int tmp_iChannels = m_Info.channels;
    while (tmp_iDone < fp_iFrames)
    {
        const int tmp_iWant = std::min(kChunkFrames, fp_iFrames - tmp_iDone);
        const sf_count_t tmp_Got = sf_readf_float(m_pFile, m_Temp.data(), tmp_iWant);
        if (tmp_Got <= 0)
            break;
        for (sf_count_t i = 0; i < tmp_Got; ++i)
        {
            const float* tmp_pIn = &m_Temp[static_cast<size_t>(i * tmp_iChannels)];
            float* tmp_pDst = fp_pOut + 2 * (tmp_iDone + i);
            tmp_pDst[0] = tmp_pIn[0];
            tmp_pDst[1] = tmp_iChannels > 1 ? tmp_pIn[1] : tmp_pIn[0];
        }
        tmp_iDone += static_cast<int>(tmp_Got);
    }
    return tmp_iDone;
}

bool SoundDecoder::Rewind()
{
    return sf_seek(m_pFile, 0, SEEK_SET) == 0;
}

namespace
{

uint64_t ReadLittle32(const unsigned char* fp_pBytes)
{
    return static_cast<uint64_t>(fp_pBytes[0]) | (static_cast<uint64_t>(fp_pBytes[1]) << 8) |
           (static_cast<uint64_t>(fp_pBytes[2]) << 16) |
           (static_cast<uint64_t>(fp_pBytes[3]) << 24);
}

uint64_t ReadBig32(const unsigned char* fp_pBytes)
{
    return (static_cast<uint64_t>(fp_pBytes[0]) << 24) |
           (static_cast<uint64_t>(fp_pBytes[1]) << 16) |
           (static_cast<uint64_t>(fp_pBytes[2]) << 8) | static_cast<uint64_t>(fp_pBytes[3]);
}

// An Ogg file ends with a whole page marked as the end of its stream. Pages are at most
// 27 + 255 + 255 * 255 bytes, so the last one starts within that distance of the end.
bool IsOggCutShort(FileRegion& fp_Region)
{
    constexpr uint64_t kMaxPage = 27 + 255 + 255 * 255;
    const uint64_t tmp_uiTail = std::min(fp_Region.length, kMaxPage);
    std::vector<unsigned char> tmp_Tail(tmp_uiTail);
    fp_Region.pos = fp_Region.length - tmp_uiTail;
    const uint64_t tmp_uiGot = fp_Region.Read(tmp_Tail.data(), tmp_uiTail);
    fp_Region.pos = 0;
    if (tmp_uiGot != tmp_uiTail)
        return true;
    // The last page is the one that ends exactly at the end of the data.
    for (uint64_t i = tmp_uiTail >= 27 ? tmp_uiTail - 27 + 1 : 0; i-- > 0;)
    {
        const unsigned char* tmp_pPage = &tmp_Tail[i];
        if (std::memcmp(tmp_pPage, "OggS", 4) != 0 || tmp_pPage[4] != 0)
            continue;
        const unsigned tmp_uSegments = tmp_pPage[26];
        if (i + 27 + tmp_uSegments > tmp_uiTail)
            continue;
        uint64_t tmp_uiSize = 27 + tmp_uSegments;
        for (unsigned k = 0; k < tmp_uSegments; ++k)
            tmp_uiSize += tmp_pPage[27 + k];
        if (i + tmp_uiSize == tmp_uiTail)
            return (tmp_pPage[5] & 0x04) == 0; // not the end of the stream
    }
    return true;
}

} // namespace

// libsndfile plays a file cut short as far as it goes; we refuse it, since a cut file is a
// broken resource. RIFF (WAV) and FORM (AIFF) headers state the file's length: 0 and
// 0xFFFFFFFF mean a writer that did not know it, and one missing pad byte is tolerated. An Ogg
// file must end with its last page.
bool SoundDecoder::IsCutShort()
{
    unsigned char tmp_Head[12];
    const uint64_t tmp_uiGot = m_Region.Read(tmp_Head, sizeof(tmp_Head));
    m_Region.pos = 0;
    if (tmp_uiGot != sizeof(tmp_Head))
        return false;
    if (std::memcmp(tmp_Head, "OggS", 4) == 0)
        return IsOggCutShort(m_Region);
    uint64_t tmp_uiStated = 0;
    if (std::memcmp(tmp_Head, "RIFF", 4) == 0)
        tmp_uiStated = ReadLittle32(tmp_Head + 4);
    else if (std::memcmp(tmp_Head, "FORM", 4) == 0)
        tmp_uiStated = ReadBig32(tmp_Head + 4);
    else
        return false;
    if (tmp_uiStated == 0 || tmp_uiStated == 0xFFFFFFFFu)
        return false;
    return tmp_uiStated + 8 > m_Region.length + 1;
}

// Formats that state no length of the whole file (FLAC) state the number of frames: the last
// one must be there.
bool SoundDecoder::LacksItsLastFrame()
{
    if (m_Info.frames <= 0)
        return false;
    const bool tmp_bThere = sf_seek(m_pFile, m_Info.frames - 1, SEEK_SET) == m_Info.frames - 1 &&
                            sf_readf_float(m_pFile, m_Temp.data(), 1) == 1;
    return !tmp_bThere || !Rewind();
}

// ---- Samples -------------------------------------------------------------------------------

SampleData::~SampleData()
{
    // Hundreds of megabytes take milliseconds to give back: never while the mixer waits.
    if (t_iMixerLockDepth > 0)
        ++g_Counters.samplesFreedUnderLock;
}

// A sample longer than the cap is refused before decoding when the file declares its length,
// and as soon as it passes the cap otherwise.
int DecodeSample(const char* fp_pszFile, uint64_t fp_uiOffset, uint32_t fp_uiLength,
                 int fp_iMixRate, SampleData& fp_Data)
{
    const int64_t tmp_iMaxFrames = static_cast<int64_t>(kPlatAudioMaxSampleSeconds) * fp_iMixRate;
    SoundDecoder tmp_Decoder;
    if (int tmp_iErr = tmp_Decoder.Open(fp_pszFile, fp_uiOffset, fp_uiLength);
        tmp_iErr != PLAT_AUDIO_OK)
        return tmp_iErr;
    if (tmp_Decoder.GetDeclaredFrames() > tmp_iMaxFrames)
        return PLAT_AUDIO_ERR_TOO_LONG;
    fp_Data.rate = tmp_Decoder.GetRate();
    float tmp_Chunk[kChunkFrames * 2];
    for (;;)
    {
        const int tmp_iGot = tmp_Decoder.Read(tmp_Chunk, kChunkFrames);
        if (tmp_iGot == 0)
            break;
        if (static_cast<int64_t>(fp_Data.Count()) + tmp_iGot > tmp_iMaxFrames)
        {
            fp_Data.frames.clear();
            return PLAT_AUDIO_ERR_TOO_LONG;
        }
        fp_Data.frames.insert(fp_Data.frames.end(), tmp_Chunk, tmp_Chunk + 2 * tmp_iGot);
    }
    // A file with a header and no sound in it is broken, not silent.
    return fp_Data.frames.empty() ? PLAT_AUDIO_ERR_FORMAT : PLAT_AUDIO_OK;
}

} // namespace plataudio
