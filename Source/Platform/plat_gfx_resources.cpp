// Resources of the platform graphics device (see plat_gfx_resources.h).
#include "Platform/plat_gfx_resources.h"
#include "Platform/plat_gfx_device.h"

#include <algorithm>

namespace platgfx
{
CTexture::CTexture(CGfxDevice* fp_pDevice, uint32_t fp_uiWidth, uint32_t fp_uiHeight,
                   uint32_t fp_uiLevels, uint32_t fp_uiFormat, uint32_t fp_uiPool)
    : m_pDevice(fp_pDevice), m_uiWidth(fp_uiWidth), m_uiHeight(fp_uiHeight),
      m_uiFormat(fp_uiFormat), m_uiPool(fp_uiPool), m_iBpp(PlatFormatBytesPerPixel(fp_uiFormat))
{
    m_pDevice->AddResource(this, m_uiPool);
    // Only A8R8G8B8 under GL drops the CPU copy, because its GL layout (BGRA, 8-8-8-8 reversed) is
    // the one ReadBack can fetch back byte for byte. Such levels start as Zero, with nothing
    // defined in GL yet.
    m_bNoCopy = m_pDevice->IsGL() && m_uiFormat == PLATFMT_A8R8G8B8;
    m_Levels.resize(fp_uiLevels);
    m_States.assign(fp_uiLevels, m_bNoCopy ? LevelState::Zero : LevelState::Copy);
    // Every other format keeps a zero-filled copy of each level. The constructor uploads it, so GL
    // and the copy agree from the start.
    if (!m_bNoCopy)
        for (uint32_t i = 0; i < fp_uiLevels; ++i)
            m_Levels[i].assign(LevelBytes(i), uint8_t(0));
    if (m_pDevice->IsGL())
    {
        glGenTextures(1, &m_uiGL);
        // Going through the device marks its texture bindings dirty, since unit 0 no longer holds
        // the stage texture it tracked.
        m_pDevice->BindTextureUnit(0, m_uiGL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(fp_uiLevels) - 1);
        // Formats with an unused X channel read alpha as 1 in shaders, whatever their stored bits
        // hold.
        if (m_uiFormat == PLATFMT_X8R8G8B8 || m_uiFormat == PLATFMT_X1R5G5B5 ||
            m_uiFormat == PLATFMT_X4R4G4B4)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        // Levels without a copy reach GL when first written or first drawn, not twice.
        if (!m_bNoCopy)
            for (uint32_t i = 0; i < fp_uiLevels; ++i)
                Upload(i);
    }
}

CTexture::~CTexture()
{
    // A detached texture has a null device and must not touch GL, whose names were deleted with
    // the context.
    if (m_pDevice != nullptr)
    {
        if (m_uiGL != 0)
            glDeleteTextures(1, &m_uiGL);
        m_pDevice->RemoveResource(this, m_uiPool);
    }
}

// Must run while the context is current. Zero levels become zero copies without a GL read. After
// this, m_bNoCopy is false, so later writes keep a CPU copy.
void CTexture::Detach()
{
    // The context still exists: what lives only in GL is copied back before it goes.
    for (uint32_t i = 0; i < m_States.size(); ++i)
        if (m_States[i] != LevelState::Copy)
            ReadBack(i);
    m_uiGL = 0; // deleted with the context
    m_pDevice = nullptr;
    m_bNoCopy = false;
}

void CTexture::ReadBack(uint32_t fp_uiLevel)
{
    std::vector<uint8_t>& tmp_Level = m_Levels[fp_uiLevel];
    tmp_Level.assign(LevelBytes(fp_uiLevel), uint8_t(0));
    // Only GLOnly levels hold texels in GL. A Zero level, or one read with no GL device, just gets
    // the zero-filled buffer.
    if (m_States[fp_uiLevel] == LevelState::GLOnly && m_pDevice != nullptr && m_pDevice->IsGL())
    {
        m_pDevice->BindTextureUnit(0, m_uiGL);
        glGetTexImage(GL_TEXTURE_2D, GLint(fp_uiLevel), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      tmp_Level.data());
    }
    m_States[fp_uiLevel] = LevelState::Copy;
}

PlatResult CTexture::LockRect(uint32_t fp_uiLevel, PlatLockedRect& fp_Rect, uint32_t)
{
    // Only one level may be locked at a time, and a second lock fails until UnlockRect.
    if (fp_uiLevel >= m_Levels.size() || m_iLockedLevel >= 0)
        return PLATERR_INVALIDCALL;
    if (m_States[fp_uiLevel] != LevelState::Copy)
        ReadBack(fp_uiLevel);
    m_iLockedLevel = static_cast<int>(fp_uiLevel);
    // The pitch is the level's width times its bytes per pixel, with no padding: a level 100 wide
    // at 4 bytes gives a pitch of 400.
    fp_Rect.m_iPitch = static_cast<int>(LevelWidth(fp_uiLevel)) * m_iBpp;
    fp_Rect.m_pBits = m_Levels[fp_uiLevel].data();
    return PLAT_OK;
}

PlatResult CTexture::UnlockRect(uint32_t fp_uiLevel)
{
    if (m_iLockedLevel != static_cast<int>(fp_uiLevel))
        return PLATERR_INVALIDCALL;
    m_iLockedLevel = -1;
    // Without GL the locked copy is the texture, and nothing more is needed.
    if (m_pDevice != nullptr && m_pDevice->IsGL())
    {
        m_pDevice->BindTextureUnit(0, m_uiGL);
        Upload(fp_uiLevel);
        // For a no-copy texture the CPU buffer is freed once GL holds the texels. The next
        // LockRect reads them back first.
        if (m_bNoCopy)
        {
            m_Levels[fp_uiLevel] = std::vector<uint8_t>();
            m_States[fp_uiLevel] = LevelState::GLOnly;
        }
    }
    return PLAT_OK;
}

PlatResult CTexture::WriteLevel(uint32_t fp_uiLevel, const void* fp_pBits)
{
    if (fp_uiLevel >= m_Levels.size() || m_iLockedLevel >= 0 || fp_pBits == nullptr)
        return PLATERR_INVALIDCALL;
    const auto* tmp_pBits = static_cast<const uint8_t*>(fp_pBits);
    const bool tmp_bGL = m_pDevice != nullptr && m_pDevice->IsGL();
    if (tmp_bGL && m_bNoCopy)
    {
        // GL keeps the only copy: the caller's texels go straight to it.
        m_pDevice->BindTextureUnit(0, m_uiGL);
        Upload(fp_uiLevel, tmp_pBits);
        m_Levels[fp_uiLevel] = std::vector<uint8_t>();
        m_States[fp_uiLevel] = LevelState::GLOnly;
        return PLAT_OK;
    }
    // fp_pBits must hold LevelBytes(fp_uiLevel) bytes, since that many are copied.
    m_Levels[fp_uiLevel].assign(tmp_pBits, tmp_pBits + LevelBytes(fp_uiLevel));
    m_States[fp_uiLevel] = LevelState::Copy;
    if (tmp_bGL)
    {
        m_pDevice->BindTextureUnit(0, m_uiGL);
        Upload(fp_uiLevel);
    }
    return PLAT_OK;
}

// Gives every never-written level of a no-copy texture zero texels in GL, so sampling it reads a
// defined level. The temporary zero buffer is freed right after the upload.
void CTexture::DefineLevels()
{
    for (uint32_t i = 0; i < m_States.size(); ++i)
        if (m_States[i] == LevelState::Zero && m_pDevice != nullptr && m_pDevice->IsGL())
        {
            m_Levels[i].assign(LevelBytes(i), uint8_t(0));
            m_pDevice->BindTextureUnit(0, m_uiGL);
            Upload(i);
            m_Levels[i] = std::vector<uint8_t>();
            m_States[i] = LevelState::GLOnly;
        }
}

// Stores the level in GL in the texture's own format, so a 16-bit texture keeps 16-bit colour.
// The texture must be bound on the active unit.
void CTexture::Upload(uint32_t fp_uiLevel, const uint8_t* fp_pData)
{
    const GLsizei w = GLsizei(LevelWidth(fp_uiLevel)), h = GLsizei(LevelHeight(fp_uiLevel));
    const uint8_t* tmp_pData = fp_pData;
    switch (m_uiFormat)
    {
    case PLATFMT_A8R8G8B8:
        glTexImage2D(GL_TEXTURE_2D, GLint(fp_uiLevel), GL_RGBA8, w, h, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, tmp_pData);
        break;
    case PLATFMT_X8R8G8B8:
        glTexImage2D(GL_TEXTURE_2D, GLint(fp_uiLevel), GL_RGB8, w, h, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, tmp_pData);
        break;
    case PLATFMT_R5G6B5:
        if (m_pDevice->HasRGB565Storage())
            glTexImage2D(GL_TEXTURE_2D, GLint(fp_uiLevel), GL_RGB565, w, h, 0, GL_RGB,
                         GL_UNSIGNED_SHORT_5_6_5, tmp_pData);
        else
        {
            // Widened by bit replication, the 8-bit texels hold exactly the 5-6-5 steps.
            std::vector<uint32_t> tmp_Wide(size_t(w) * h);
            for (size_t i = 0; i < tmp_Wide.size(); ++i)
            {
                // Each 5-6-5 texel is read as a little-endian 16-bit value from two bytes.
                const uint32_t v = uint32_t(tmp_pData[2 * i] | (tmp_pData[2 * i + 1] << 8));
                const uint32_t r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
                // Bit replication maps the full 5-bit value 31 to (31 << 3) | (31 >> 2) = 255, and
                // 6-bit 63 to 252 | 3 = 255. Zero stays 0.
                const uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4);
                const uint32_t b = (b5 << 3) | (b5 >> 2);
                tmp_Wide[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
            glTexImage2D(GL_TEXTURE_2D, GLint(fp_uiLevel), GL_RGB8, w, h, 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, tmp_Wide.data());
        }
        break;
    case PLATFMT_X1R5G5B5:
    case PLATFMT_A1R5G5B5:
        glTexImage2D(GL_TEXTURE_2D, GLint(fp_uiLevel), GL_RGB5_A1, w, h, 0, GL_BGRA,
                     GL_UNSIGNED_SHORT_1_5_5_5_REV, tmp_pData);
        break;
    case PLATFMT_A4R4G4B4:
    case PLATFMT_X4R4G4B4:
        glTexImage2D(GL_TEXTURE_2D, GLint(fp_uiLevel), GL_RGBA4, w, h, 0, GL_BGRA,
                     GL_UNSIGNED_SHORT_4_4_4_4_REV, tmp_pData);
        break;
    case PLATFMT_A8R3G3B2:
    {
        // GL has no 3-3-2 format with alpha: widen by bit replication, which keeps the
        // 3-3-2 steps exactly.
        std::vector<uint32_t> tmp_Wide(size_t(w) * h);
        for (size_t i = 0; i < tmp_Wide.size(); ++i)
        {
            uint16_t v = uint16_t(tmp_pData[2 * i] | (tmp_pData[2 * i + 1] << 8));
            // The high byte is alpha. Red takes bits 7-5, green bits 4-2 and blue bits 1-0 of the
            // low byte.
            uint32_t r3 = (v >> 5) & 7, g3 = (v >> 2) & 7, b2 = v & 3, a = v >> 8;
            // The value 7 becomes 224 | 28 | 3 = 255, and 1 becomes 32 | 4 | 0 = 36.
            uint32_t r = (r3 << 5) | (r3 << 2) | (r3 >> 1);
            uint32_t g = (g3 << 5) | (g3 << 2) | (g3 >> 1);
            // Multiplying by 0x55 repeats the 2 bits four times, so 1 gives 85 and 3 gives 255.
            uint32_t b = b2 * 0x55;
            tmp_Wide[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
        glTexImage2D(GL_TEXTURE_2D, GLint(fp_uiLevel), GL_RGBA8, w, h, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, tmp_Wide.data());
        break;
    }
    default:
        break;
    }
}

// The GL buffer name is only generated here. The buffer gets its storage when its data is first
// uploaded.
CVertexBuffer::CVertexBuffer(CGfxDevice* fp_pDevice, uint32_t fp_uiLength, uint32_t fp_uiPool)
    : m_Data(fp_uiLength), m_pDevice(fp_pDevice), m_uiPool(fp_uiPool)
{
    m_pDevice->AddResource(this, m_uiPool);
    if (m_pDevice->IsGL())
        glGenBuffers(1, &m_uiGL);
}

CVertexBuffer::~CVertexBuffer()
{
    if (m_pDevice != nullptr)
    {
        if (m_uiGL != 0)
        {
            glDeleteBuffers(1, &m_uiGL);
            // The device forgets the name after deletion, because GL may hand the same name to a
            // new buffer that would otherwise look already attached.
            m_pDevice->ForgetBuffer(m_uiGL);
        }
        m_pDevice->RemoveResource(this, m_uiPool);
    }
}

void CVertexBuffer::Detach()
{
    // The GL name went with the context. Dropping the device pointer keeps the destructor from
    // using either.
    m_uiGL = 0;
    m_pDevice = nullptr;
}

CIndexBuffer::CIndexBuffer(CGfxDevice* fp_pDevice, uint32_t fp_uiLength, uint32_t fp_uiFormat,
                           uint32_t fp_uiPool)
    : m_Data(fp_uiLength), m_uiFormat(fp_uiFormat), m_pDevice(fp_pDevice), m_uiPool(fp_uiPool)
{
    m_pDevice->AddResource(this, m_uiPool);
    if (m_pDevice->IsGL())
        glGenBuffers(1, &m_uiGL);
}

CIndexBuffer::~CIndexBuffer()
{
    if (m_pDevice != nullptr)
    {
        if (m_uiGL != 0)
        {
            glDeleteBuffers(1, &m_uiGL);
            m_pDevice->ForgetBuffer(m_uiGL);
        }
        m_pDevice->RemoveResource(this, m_uiPool);
    }
}

void CIndexBuffer::Detach()
{
    m_uiGL = 0;
    m_pDevice = nullptr;
}

PlatResult CIndexBuffer::Unlock()
{
    if (!m_bLocked)
        return PLATERR_INVALIDCALL;
    m_bLocked = false;
    // The contents may have changed, so any cached index range is no longer valid.
    m_bRangeKnown = false;
    if (m_pDevice != nullptr && m_pDevice->IsGL())
    {
        // Element buffers belong to the vertex array state; upload through the copy target.
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_uiGL);
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(m_Data.size()), m_Data.data(),
                     GL_STATIC_DRAW);
    }
    return PLAT_OK;
}
} // namespace platgfx
