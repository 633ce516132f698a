// Resources of the platform graphics device (internal to plat_gfx): textures kept in their own
// format in memory and mirrored into GL (or, where GL gives them back exactly, kept in GL only),
// vertex and index buffers, image surfaces. Each resource
// is known to its device, which detaches the survivors when it goes.
#pragma once

#include "Platform/plat_gfx.h"

#include <epoxy/gl.h>

#include <vector>

namespace platgfx
{
class CGfxDevice;

// Every resource is known to its device, which detaches the survivors when it goes.
class CResource
{
public:
    virtual void Detach() = 0; // the device is going: drop GL objects, forget the device
protected:
    ~CResource() = default;
};

class CTexture final : public PlatTexture, public CResource
{
public:
    CTexture(CGfxDevice* fp_pDevice, uint32_t fp_uiWidth, uint32_t fp_uiHeight,
             uint32_t fp_uiLevels, uint32_t fp_uiFormat, uint32_t fp_uiPool);
    uint32_t GetLevelCount() const override { return static_cast<uint32_t>(m_Levels.size()); }
    uint32_t GetFormat() const override { return m_uiFormat; }
    PlatResult GetLevelSize(uint32_t fp_uiLevel, uint32_t& fp_uiWidth,
                            uint32_t& fp_uiHeight) const override
    {
        if (fp_uiLevel >= m_Levels.size())
            return PLATERR_INVALIDCALL;
        fp_uiWidth = LevelWidth(fp_uiLevel);
        fp_uiHeight = LevelHeight(fp_uiLevel);
        return PLAT_OK;
    }
    PlatResult LockRect(uint32_t fp_uiLevel, PlatLockedRect& fp_Rect, uint32_t) override;
    PlatResult UnlockRect(uint32_t fp_uiLevel) override;
    PlatResult WriteLevel(uint32_t fp_uiLevel, const void* fp_pBits) override;
    void Detach() override;
    // Gives GL the levels nothing was written to yet (zero texels); called before the texture
    // is bound for drawing.
    void DefineLevels();

    uint32_t LevelWidth(uint32_t fp_uiLevel) const { return std::max(1u, m_uiWidth >> fp_uiLevel); }
    uint32_t LevelHeight(uint32_t fp_uiLevel) const
    {
        return std::max(1u, m_uiHeight >> fp_uiLevel);
    }
    GLuint GetGLName() const { return m_uiGL; }

private:
    ~CTexture() override;
    void Upload(uint32_t fp_uiLevel) { Upload(fp_uiLevel, m_Levels[fp_uiLevel].data()); }
    void Upload(uint32_t fp_uiLevel, const uint8_t* fp_pData);
    size_t LevelBytes(uint32_t fp_uiLevel) const
    {
        return size_t(LevelWidth(fp_uiLevel)) * LevelHeight(fp_uiLevel) * m_iBpp;
    }
    // Copies the level back from GL into m_Levels (zeros without a device).
    void ReadBack(uint32_t fp_uiLevel);

    CGfxDevice* m_pDevice;
    uint32_t m_uiWidth, m_uiHeight, m_uiFormat, m_uiPool;
    int m_iBpp;
    int m_iLockedLevel = -1;
    // Where each level's texels are. A texture of a GL device in A8R8G8B8, which GL gives back
    // exactly, keeps no copy of its own once unlocked: a lock reads the level back from GL.
    // Any other keeps its copy in m_Levels.
    enum class LevelState : uint8_t
    {
        Copy,   // in m_Levels (and in GL once uploaded)
        GLOnly, // in GL only; m_Levels holds nothing
        Zero,   // nothing written since creation: all zero, not in GL yet, no copy
    };
    std::vector<LevelState> m_States;
    std::vector<std::vector<uint8_t>> m_Levels;
    GLuint m_uiGL = 0;
    bool m_bNoCopy = false;
};

class CVertexBuffer final : public PlatVertexBuffer, public CResource
{
public:
    CVertexBuffer(CGfxDevice* fp_pDevice, uint32_t fp_uiLength, uint32_t fp_uiPool);
    PlatResult Lock(uint32_t fp_uiOffset, uint32_t fp_uiSize, uint8_t** fp_ppData,
                    uint32_t) override
    {
        if (m_bLocked || fp_uiOffset > m_Data.size() || fp_uiSize > m_Data.size() - fp_uiOffset)
            return PLATERR_INVALIDCALL;
        m_bLocked = true;
        *fp_ppData = m_Data.data() + fp_uiOffset;
        return PLAT_OK;
    }
    PlatResult Unlock() override
    {
        if (!m_bLocked)
            return PLATERR_INVALIDCALL;
        m_bLocked = false;
        return PLAT_OK;
    }
    void Detach() override;

    std::vector<uint8_t> m_Data;
    bool m_bLocked = false;
    GLuint m_uiGL = 0;

private:
    ~CVertexBuffer() override;
    CGfxDevice* m_pDevice;
    uint32_t m_uiPool;
};

class CIndexBuffer final : public PlatIndexBuffer, public CResource
{
public:
    CIndexBuffer(CGfxDevice* fp_pDevice, uint32_t fp_uiLength, uint32_t fp_uiFormat,
                 uint32_t fp_uiPool);
    PlatResult Lock(uint32_t fp_uiOffset, uint32_t fp_uiSize, uint8_t** fp_ppData,
                    uint32_t) override
    {
        if (m_bLocked || fp_uiOffset > m_Data.size() || fp_uiSize > m_Data.size() - fp_uiOffset)
            return PLATERR_INVALIDCALL;
        m_bLocked = true;
        *fp_ppData = m_Data.data() + fp_uiOffset;
        return PLAT_OK;
    }
    PlatResult Unlock() override;
    void Detach() override;

    std::vector<uint8_t> m_Data;
    uint32_t m_uiFormat;
    bool m_bLocked = false;
    GLuint m_uiGL = 0;
    // The index range of the last checked draw: the same draw on unchanged indices (every full
    // batch) needs no second scan. Cleared by every unlock.
    bool m_bRangeKnown = false;
    uint32_t m_uiRangeStart = 0, m_uiRangeCount = 0, m_uiRangeMin = 0, m_uiRangeMax = 0;

private:
    ~CIndexBuffer() override;
    CGfxDevice* m_pDevice;
    uint32_t m_uiPool;
};

class CSurface final : public PlatSurface
{
public:
    CSurface(uint32_t fp_uiWidth, uint32_t fp_uiHeight, uint32_t fp_uiFormat)
        : m_uiWidth(fp_uiWidth), m_uiHeight(fp_uiHeight), m_uiFormat(fp_uiFormat),
          m_Data(size_t(fp_uiWidth) * fp_uiHeight * PlatFormatBytesPerPixel(fp_uiFormat))
    {
    }
    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }
    uint32_t GetFormat() const override { return m_uiFormat; }
    PlatResult LockRect(PlatLockedRect& fp_Rect, uint32_t) override
    {
        if (m_bLocked)
            return PLATERR_INVALIDCALL;
        m_bLocked = true;
        fp_Rect.m_iPitch = static_cast<int>(m_uiWidth) * PlatFormatBytesPerPixel(m_uiFormat);
        fp_Rect.m_pBits = m_Data.data();
        return PLAT_OK;
    }
    PlatResult UnlockRect() override
    {
        if (!m_bLocked)
            return PLATERR_INVALIDCALL;
        m_bLocked = false;
        return PLAT_OK;
    }

    uint32_t m_uiWidth, m_uiHeight, m_uiFormat;
    std::vector<uint8_t> m_Data;
    bool m_bLocked = false;
};
} // namespace platgfx
