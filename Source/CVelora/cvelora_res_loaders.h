// The standard resource loaders: thin functions, registered by CVelora::RegisterStandardLoaders,
// that hand one resource to the operation of the subsystem owning its object type, with the
// loader arguments rearranged. They record the loaders' own checkpoint file ID.
#pragma once

#include <cstdint>
#include <source_location>

class CVelora;

inline constexpr int kResLoaderFileID = 123;

// The engine for a loader. Fetching it records the engine's checkpoint, so the loader's own is
// recorded again (at the caller's line): a failure before the subsystem takes over names the
// loader. Null when no engine exists.
CVelora* FetchLoaderEngine(std::source_location fp_Loc = std::source_location::current());

void RESLOAD_Texture(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                     int fp_iData1, int fp_iData2, int fp_iData3);
void RESLOAD_Technique(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                       int fp_iData1, int fp_iData2, int fp_iData3);
void RESLOAD_Font(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                  int fp_iData1, int fp_iData2, int fp_iData3);
void RESLOAD_Sound(const char* fp_pszFilename, int fp_iOffset, int fp_iSize, const char* fp_pszID,
                   int fp_iTag, int fp_iData1, int fp_iData2, int fp_iData3);
void RESLOAD_Music(const char* fp_pszFilename, int fp_iOffset, int fp_iSize, const char* fp_pszID,
                   int fp_iTag, int fp_iData1, int fp_iData2, int fp_iData3);
void RESLOAD_Playlist(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                      int fp_iData1, int fp_iData2, int fp_iData3);
// The SCRIPT loader: the resource's strID names the chunk.
void RESLOAD_Script(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                    int fp_iData1, int fp_iData2, int fp_iData3);
// RESLOAD_XMLData, the eighth, assigns XML variables and lives with them
// (cvelora_utils_cxmlvar.h).
