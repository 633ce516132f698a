// The best result (see highscore.h).
#include "Game/highscore.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"
#include "CVeloraGUI/vlagui_params.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Game/screens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string g_strBestName;
float g_fBestTime = 0.0f;

namespace
{
constexpr int kFileID = 1021;
constexpr float kNoRecordTime = 100000.0f;
// A long name is shrunk to no less than this share of the label's own size.
constexpr float kMinNameScale = 0.6f;

void PutFloatLE(std::string& fp_strOut, float fp_fValue)
{
    uint32_t tmp_uiBits = 0;
    std::memcpy(&tmp_uiBits, &fp_fValue, sizeof(tmp_uiBits));
    for (int i = 0; i < 4; ++i)
        fp_strOut.push_back(static_cast<char>((tmp_uiBits >> (8 * i)) & 0xFF));
}

// A record time is a finite number of seconds above 0 (+inf would make every game a record).
bool IsValidTime(float fp_fSeconds)
{
    return std::isfinite(fp_fSeconds) && fp_fSeconds > 0.0f;
}

float GetFloatLE(const unsigned char* fp_pBytes)
{
    uint32_t tmp_uiBits = 0;
    for (int i = 0; i < 4; ++i)
        tmp_uiBits |= static_cast<uint32_t>(fp_pBytes[i]) << (8 * i);
    float tmp_fValue = 0.0f;
    std::memcpy(&tmp_fValue, &tmp_uiBits, sizeof(tmp_fValue));
    return tmp_fValue;
}

// The label's own font scale, before any name was fitted into it.
float g_fNameScale = 0.0f;

// The whole name inside the record panel: scaled down as far as a readable size, and beyond
// that cut with an ellipsis.
void ShowBestName()
{
    constexpr const char* kLabel = "L_MW_BESTRESULT_NAME";
    const LabelFont tmp_Font = GetLabelFont(kLabel);
    if (g_fNameScale <= 0.0f)
        g_fNameScale = tmp_Font.m_fScale;
    std::string tmp_strName = g_strBestName;
    float tmp_fScale = g_fNameScale;
    const float tmp_fWidth = tmp_Font.m_fWidth;
    if (tmp_Font.m_iFont >= 0 && tmp_Font.TextWidth(tmp_strName, tmp_fScale) > tmp_fWidth)
    {
        const float tmp_fMinScale = g_fNameScale * kMinNameScale;
        tmp_fScale = std::max(tmp_fMinScale, tmp_fScale * tmp_fWidth /
                                                 tmp_Font.TextWidth(tmp_strName, tmp_fScale));
        // Glyph widths are whole pixels at every scale: step down until the name fits.
        while (tmp_fScale > tmp_fMinScale &&
               tmp_Font.TextWidth(tmp_strName, tmp_fScale) > tmp_fWidth)
            tmp_fScale = std::max(tmp_fMinScale, tmp_fScale - 0.01f * g_fNameScale);
        if (tmp_Font.TextWidth(tmp_strName, tmp_fScale) > tmp_fWidth)
        {
            while (!tmp_strName.empty() &&
                   tmp_Font.TextWidth(tmp_strName + "...", tmp_fScale) > tmp_fWidth)
                tmp_strName.pop_back();
            tmp_strName += "...";
        }
    }
    g_pGUI->SetElementParam(kLabel, GUIPARAM_FONT_SCALE, CGUIValue(tmp_fScale));
    g_pGUI->SetElementParam(kLabel, GUIPARAM_TEXT, CGUIValue(tmp_strName));
}
} // namespace

bool LoadFile()
{
    Checkpoint(kFileID);
    g_pVLA->LogAddLine("Loading highscore data...");
    std::error_code tmp_Error;
    if (!std::filesystem::exists(kBestResultFile, tmp_Error))
    {
        g_strBestName = "Unknown";
        g_fBestTime = kNoRecordTime;
        return false;
    }
    // A folder of that name cannot be read as a file (fopen would accept it here).
    std::FILE* tmp_pFile = std::filesystem::is_directory(kBestResultFile, tmp_Error)
                               ? nullptr
                               : std::fopen(kBestResultFile, "rb");
    if (tmp_pFile == nullptr)
        ThrowGame("Can't open file qbhs.dat!");
    std::string tmp_strName;
    int tmp_iByte = 0;
    while ((tmp_iByte = std::fgetc(tmp_pFile)) != EOF && tmp_iByte != 0)
        tmp_strName.push_back(static_cast<char>(tmp_iByte));
    if (tmp_strName.empty())
    {
        std::fclose(tmp_pFile);
        ThrowGame("Error in LoadFile: Invalid player name!");
    }
    g_strBestName = tmp_strName;
    unsigned char tmp_aTime[4];
    const size_t tmp_uiRead = std::fread(tmp_aTime, 1, sizeof(tmp_aTime), tmp_pFile);
    std::fclose(tmp_pFile);
    const float tmp_fTime = tmp_uiRead == sizeof(tmp_aTime) ? GetFloatLE(tmp_aTime) : 0.0f;
    if (!IsValidTime(tmp_fTime))
        ThrowGame("Error in LoadFile: Invalid count time!");
    g_fBestTime = tmp_fTime;
    return true;
}

void SaveFile()
{
    Checkpoint(kFileID);
    // What the next start could not read back is never written: the player would be locked
    // out until the file is deleted.
    if (g_strBestName.empty() || g_strBestName.find('\0') != std::string::npos)
        ThrowGame("Error in SaveFile: Invalid player name!");
    if (!IsValidTime(g_fBestTime))
        ThrowGame("Error in SaveFile: Invalid count time!");
    std::string tmp_strBytes = g_strBestName;
    tmp_strBytes.push_back('\0');
    PutFloatLE(tmp_strBytes, g_fBestTime);

    const std::string tmp_strTemp = std::string(kBestResultFile) + ".tmp";
    std::FILE* tmp_pFile = std::fopen(tmp_strTemp.c_str(), "wb");
    if (tmp_pFile == nullptr)
        ThrowGame("Can't writing file qbhs.dat!");
    const bool tmp_bWritten =
        std::fwrite(tmp_strBytes.data(), 1, tmp_strBytes.size(), tmp_pFile) == tmp_strBytes.size();
    const bool tmp_bClosed = std::fclose(tmp_pFile) == 0;
    std::error_code tmp_Error;
    if (tmp_bWritten && tmp_bClosed)
        std::filesystem::rename(tmp_strTemp, kBestResultFile, tmp_Error);
    if (!tmp_bWritten || !tmp_bClosed || tmp_Error)
    {
        std::filesystem::remove(tmp_strTemp, tmp_Error);
        ThrowGame("Can't writing file qbhs.dat!");
    }
}

void ShowBestResult()
{
    Checkpoint(kFileID);
    if (!LoadFile())
    {
        g_pGUI->ExecuteElementCommand("TILE_MW_BESTRESULT", GUICMD_HIDE, 0.0f);
        return;
    }
    g_pGUI->ExecuteElementCommand("TILE_MW_BESTRESULT", GUICMD_SHOW, 0.0f);
    ShowBestName();
    g_pGUI->SetElementParam("L_MW_BESTRESULT_TIME", GUIPARAM_TEXT,
                            CGUIValue(TimeToText(g_fBestTime)));
}
