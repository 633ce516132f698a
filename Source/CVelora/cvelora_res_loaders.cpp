// The standard resource loaders (see cvelora_res_loaders.h).
#include "CVelora/cvelora_res_loaders.h"

#include "CVelora/cvelora.h"

namespace
{
constexpr int kFileID = kResLoaderFileID;

// The default argument captures the caller's location, so the checkpoint recorded in
// FetchLoaderEngine points at the loader line that asked for the engine.
CVelora& LoaderEngine(std::source_location fp_Loc = std::source_location::current())
{
    CVelora* tmp_pVLA = FetchLoaderEngine(fp_Loc);
    EHSAssert(tmp_pVLA != nullptr);
    return *tmp_pVLA;
}
} // namespace

CVelora* FetchLoaderEngine(std::source_location fp_Loc)
{
    CVelora* tmp_pVLA = GetEngine();
    // This runs after GetEngine, whose own checkpoint it overwrites with the loader's file ID and
    // the caller's line.
    Checkpoint(kFileID, fp_Loc);
    return tmp_pVLA;
}

void RESLOAD_Texture(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                     int fp_iData1, int fp_iData2, int fp_iData3)
{
    Checkpoint(kFileID);
    // The arguments are reordered for the engine call: data1 comes before the strID, and data2
    // before the tag.
    LoaderEngine().TexLoadFromMemory(fp_pData, fp_iSize, fp_iData1, fp_pszID, fp_iData2, fp_iTag,
                                     fp_iData3);
}

void RESLOAD_Technique(const uint8_t* fp_pData, int fp_iSize, const char* /*fp_pszID*/,
                       int /*fp_iTag*/, int /*fp_iData1*/, int /*fp_iData2*/, int /*fp_iData3*/)
{
    Checkpoint(kFileID);
    // Only the bytes and their size are passed on; the strID, tag and data values are dropped.
    LoaderEngine().TechLoadPack(fp_pData, fp_iSize);
}

void RESLOAD_Font(const uint8_t* fp_pData, int fp_iSize, const char* /*fp_pszID*/, int /*fp_iTag*/,
                  int /*fp_iData1*/, int /*fp_iData2*/, int /*fp_iData3*/)
{
    Checkpoint(kFileID);
    LoaderEngine().FontLoad(fp_pData, fp_iSize);
}

void RESLOAD_Sound(const char* fp_pszFilename, int fp_iOffset, int fp_iSize, const char* fp_pszID,
                   int fp_iTag, int fp_iData1, int fp_iData2, int fp_iData3)
{
    Checkpoint(kFileID);
    // data1 and data3 become flags only when exactly 1. data2 is raised to at least 1, so 0 or -3
    // give 1 while 4 stays 4. Offset and size are passed as unsigned 32-bit values.
    LoaderEngine().LoadSound(fp_pszFilename, fp_pszID, fp_iTag, fp_iData1 == 1,
                             fp_iData2 > 1 ? fp_iData2 : 1, fp_iData3 == 1,
                             static_cast<uint32_t>(fp_iOffset), static_cast<uint32_t>(fp_iSize));
}

void RESLOAD_Music(const char* fp_pszFilename, int fp_iOffset, int fp_iSize, const char* fp_pszID,
                   int fp_iTag, int fp_iData1, int /*fp_iData2*/, int /*fp_iData3*/)
{
    Checkpoint(kFileID);
    // Only data1 is passed, as the last argument; data2 and data3 are not used.
    LoaderEngine().LoadMusic(fp_pszFilename, fp_pszID, fp_iTag, static_cast<uint32_t>(fp_iOffset),
                             static_cast<uint32_t>(fp_iSize), fp_iData1);
}

void RESLOAD_Playlist(const uint8_t* fp_pData, int fp_iSize, const char* /*fp_pszID*/,
                      int /*fp_iTag*/, int /*fp_iData1*/, int /*fp_iData2*/, int /*fp_iData3*/)
{
    Checkpoint(kFileID);
    LoaderEngine().LoadPlaylist(fp_pData, fp_iSize);
}

void RESLOAD_Script(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int, int, int, int)
{
    Checkpoint(kFileID);
    // A negative size is passed as length 0.
    LoaderEngine().LoadScriptFromBuffer(reinterpret_cast<const char*>(fp_pData),
                                        fp_iSize > 0 ? static_cast<size_t>(fp_iSize) : 0, fp_pszID);
}
