// Textures: decoding image files into device textures of the display mode's formats, the texture
// store (one reference per texture), lookup and unloading, and the binding of textures to the
// device's texture stages with the current texture of each stage remembered.
#include "CVelora/cvelora.h"
#include "CVelora/cvelora_gfx_tex.h"
#include "CVelora/cvelora_gfx_texahead.h"
#include "CVelora/cvelora_utils_csmartid.h"
#include "TexDecode/texdecode.h"

#include <algorithm>

namespace
{
// Passed to every Checkpoint call in this file.
constexpr int kFileID = 118;
} // namespace

// Returns the index of a texture already loaded under fp_strID and ignores the other arguments.
// Otherwise it decodes the data into the display mode's format for the kind, using a picture
// m_pTexDecodeAhead has prepared for this id when it has one. It then creates a managed texture,
// writes each level and stores the texture. Last, it registers the id with CSmartID.
int CVelora::TexLoadFromMemory(const void* fp_pData, int fp_iSize, int fp_iKind,
                               const std::string& fp_strID, int fp_iMipLevels, int fp_iTag,
                               int fp_iMaxSize)
{
    Checkpoint(kFileID);
    if (!m_bGfxDeviceCreated)
        ThrowGeneral("D3DDevice object was not created!");
    const int tmp_iLoaded = m_pTextures->FindItem(fp_strID);
    if (tmp_iLoaded != -1)
        return tmp_iLoaded;

    // 0 (or less) asks for the image's own size.
    int tmp_iMaxSize = std::min(fp_iMaxSize, static_cast<int>(m_VideoCaps.m_uiMaxTextureWidth));
    if (tmp_iMaxSize < 0)
        tmp_iMaxSize = 0;

    LogAddEmptyLines(1);
    LogAddEntry("Loading texture from memory. ID = " + fp_strID, 1);
    // Kinds 1 to 4 pick one of the mode's four texture formats; anything else counts as 1.
    const int tmp_iKind = (fp_iKind < 1 || fp_iKind > 4) ? 1 : fp_iKind;
    // m_iDisplayMode counts from 1.
    const uint32_t tmp_uiFormat =
        m_VideoCaps.m_Modes[m_iDisplayMode - 1].m_uiTextureFormats[tmp_iKind - 1];
    // Without mipmapping support, or with fewer than 1 level requested, only one level is made.
    const int tmp_iMips = (m_VideoCaps.m_bMipmapping && fp_iMipLevels >= 1) ? fp_iMipLevels : 1;

    TexImage tmp_Image;
    std::string tmp_strError;
    TexPicture tmp_Picture;
    bool tmp_bDecoded = false;
    // Null or empty data counts as a failed decode and ends in the throw below.
    if (fp_pData == nullptr || fp_iSize <= 0)
        tmp_bDecoded = false;
    else if (m_pTexDecodeAhead != nullptr &&
             m_pTexDecodeAhead->Take(fp_strID, fp_pData, static_cast<size_t>(fp_iSize),
                                     tmp_Picture))
        tmp_bDecoded = TexBuildLevels(std::move(tmp_Picture), tmp_uiFormat, tmp_iMaxSize,
                                      tmp_iMaxSize, tmp_iMips, tmp_Image, tmp_strError);
    else
        tmp_bDecoded = TexDecode(fp_pData, static_cast<size_t>(fp_iSize), tmp_uiFormat,
                                 tmp_iMaxSize, tmp_iMaxSize, tmp_iMips, tmp_Image, tmp_strError);
    if (!tmp_bDecoded)
        ThrowGeneral("Cannot create texture object!");

    PlatTexture* tmp_pTexture = nullptr;
    if (m_pD3DDevice->CreateTexture(static_cast<uint32_t>(tmp_Image.m_iWidth),
                                    static_cast<uint32_t>(tmp_Image.m_iHeight),
                                    static_cast<uint32_t>(tmp_Image.m_Levels.size()), 0,
                                    tmp_uiFormat, PLATPOOL_MANAGED, &tmp_pTexture) != PLAT_OK)
        ThrowGeneral("Cannot create texture object!");
    // The decoder's levels have the texture's level sizes, rows tightly packed.
    for (uint32_t i = 0; i < tmp_pTexture->GetLevelCount(); ++i)
    {
        uint32_t w = 0, h = 0;
        tmp_pTexture->GetLevelSize(i, w, h);
        const std::vector<uint8_t>& tmp_Level = tmp_Image.m_Levels[i];
        // Each level must be exactly w*h*bytes per pixel: 256x256 at 4 bytes is 262144. The
        // texture is released here because the store does not hold it yet.
        if (tmp_Level.size() != size_t(w) * h * PlatFormatBytesPerPixel(tmp_uiFormat) ||
            tmp_pTexture->WriteLevel(i, tmp_Level.data()) != PLAT_OK)
        {
            tmp_pTexture->Release();
            ThrowGeneral("Cannot create texture object!");
        }
        // The level's memory is freed at once, so the decoded copy and the texture need not both
        // be held in full.
        std::vector<uint8_t>().swap(tmp_Image.m_Levels[i]); // no longer needed
    }

    const int tmp_iID = m_pTextures->AddItem(tmp_pTexture, fp_strID, fp_iTag);
    LogAddEntry("Done.", 1);
    LogAddEmptyLines(1);
    CSmartID::SetSmartIDNumber(fp_strID, tmp_iID);
    return tmp_iID;
}

// Throws when no device exists; an unknown id gives -1 and is logged.
int CVelora::TexGetID(const std::string& fp_strID)
{
    Checkpoint(kFileID);
    if (!m_bGfxDeviceCreated)
        ThrowGeneral("D3DDevice object was not created!");
    const int tmp_iID = m_pTextures->FindItem(fp_strID);
    if (tmp_iID == -1)
        LogAddEntry("Cannot find iID of texture with strID = " + fp_strID, 5);
    return tmp_iID;
}

namespace
{
// A texture still bound on a stage holds a device reference, so the store could not release it.
// Raise what the store would raise, before the store gives up its own reference: releasing first
// would leave the slot pointing at a texture the device frees later.
void CheckNotBound(PlatGfxDevice* fp_pDevice, PlatTexture* fp_pTexture)
{
    // Checks every device stage, PLAT_MAX_STAGES of them, not only the eight that
    // m_iCurrentTexture tracks.
    for (uint32_t s = 0; s < PLAT_MAX_STAGES; ++s)
        if (fp_pTexture != nullptr && fp_pDevice->GetTexture(s) == fp_pTexture)
            throw "Unreleased object references left!";
}
} // namespace

// The CSmartID number is reset to -1 first, so it is cleared even when the unload fails.
void CVelora::TexUnloadByID(const std::string& fp_strID)
{
    Checkpoint(kFileID);
    if (!m_bGfxDeviceCreated)
        ThrowGeneral("D3DDevice object was not created!");
    LogAddEmptyLines(1);
    LogAddEntry("Unloading texture, strID = " + fp_strID, 1);
    CSmartID::SetSmartIDNumber(fp_strID, -1);
    const int tmp_iID = m_pTextures->FindItem(fp_strID);
    if (tmp_iID != -1)
        CheckNotBound(m_pD3DDevice, m_pTextures->GetItem(tmp_iID));
    if (tmp_iID != -1 && m_pTextures->DeleteItem(tmp_iID))
        LogAddEntry("Done.", 4);
    else
        LogAddEntry("Failed.", 5);
}

void CVelora::TexUnloadByID(int fp_iID)
{
    Checkpoint(kFileID);
    if (!m_bGfxDeviceCreated)
        ThrowGeneral("D3DDevice object was not created!");
    LogAddEmptyLines(1);
    LogAddEntry("Unloading texture, iID = " + std::to_string(fp_iID), 1);
    // Clears the CSmartID numbers that point at this texture index, whether or not the index is
    // valid.
    CSmartID::ResetSmartIDNumber(fp_iID, SMARTID_TEXTURE);
    if (fp_iID >= 0 && fp_iID < m_pTextures->GetCount() && m_pTextures->GetItem(fp_iID) != nullptr)
    {
        CheckNotBound(m_pD3DDevice, m_pTextures->GetItem(fp_iID));
        m_pTextures->FreeItem(fp_iID);
        LogAddEntry("Done.", 4);
    }
    else
        LogAddEntry("Failed.", 5);
}

// The early return trusts m_iCurrentTexture to match the device; textures set on the device by
// other code are not seen.
void CVelora::TexSet(int fp_iID, int fp_iStage)
{
    Checkpoint(kFileID);
    // Stage numbers index the eight current-texture slots.
    if (fp_iStage < 0 || fp_iStage >= 8)
        ThrowGame("Wrong texture stage: must be 0 to 7");
    if (fp_iID == m_iCurrentTexture[fp_iStage])
        return;
    VQuadFlushBatch();
    // An invalid id throws after the flush and leaves the stage's slot unchanged.
    if (m_pTextures != nullptr && fp_iID >= 0 && fp_iID < m_pTextures->GetCount())
    {
        if (PlatTexture* tmp_pTexture = m_pTextures->GetItem(fp_iID))
        {
            m_pD3DDevice->SetTexture(static_cast<uint32_t>(fp_iStage), tmp_pTexture);
            m_iCurrentTexture[fp_iStage] = fp_iID;
            return;
        }
    }
    ThrowGeneral("Cannot set texture - invalid ID!");
}

void CVelora::TexSet(const std::string& fp_strID, int fp_iStage)
{
    Checkpoint(kFileID);
    // An unknown string becomes -1. It throws, except when the stage already holds -1, which
    // returns quietly.
    TexSet(m_pTextures != nullptr ? m_pTextures->FindItem(fp_strID) : -1, fp_iStage);
}

void CVelora::TexSet(const CSmartID& fp_SmartID, int fp_iStage)
{
    Checkpoint(kFileID);
    TexSet(fp_SmartID.GetIID(), fp_iStage);
}

// Unlike TexSet, this always flushes and sends a null texture, even when the stage already has
// none.
void CVelora::TexSetNoTexture(int fp_iStage)
{
    Checkpoint(kFileID);
    if (fp_iStage < 0 || fp_iStage >= 8)
        ThrowGame("Wrong texture stage: must be 0 to 7");
    if (!m_bGfxDeviceCreated)
        ThrowGeneral("D3DDevice object was not created!");
    VQuadFlushBatch();
    m_pD3DDevice->SetTexture(static_cast<uint32_t>(fp_iStage), nullptr);
    m_iCurrentTexture[fp_iStage] = -1;
}
