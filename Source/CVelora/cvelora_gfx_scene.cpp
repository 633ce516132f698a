// Scene operations (see cvelora_gfx_scene.h): frame control, viewport, gamma and screenshots.
#include "CVelora/cvelora_gfx_scene.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_ehs.h"
#include "CVelora/cvelora_gfx_tech.h"
#include "Platform/plat_gfx.h"

#include <algorithm>
#include <iterator>
#include <source_location>
#include <cstddef>
#include <cstdio>

namespace
{
// Passed to every Checkpoint call in this file.
constexpr int kFileID = 116;

// A 14-byte file header, which ends just before offset 14, followed by the 40-byte information
// header whose size is written at offset 14.
constexpr uint32_t kBMPHeadersSize = 54;

// Writes the low 16 bits little-endian, low byte first, and drops any higher bits; 0x1234 becomes
// the bytes 34 12.
void PutU16(uint8_t* fp_pOut, uint32_t fp_uiValue)
{
    fp_pOut[0] = static_cast<uint8_t>(fp_uiValue);
    fp_pOut[1] = static_cast<uint8_t>(fp_uiValue >> 8);
}

// Byte i gets bits 8i to 8i+7, so 54 becomes the bytes 36 00 00 00.
void PutU32(uint8_t* fp_pOut, uint32_t fp_uiValue)
{
    for (int i = 0; i < 4; ++i)
        fp_pOut[i] = static_cast<uint8_t>(fp_uiValue >> (8 * i));
}

// The default argument is evaluated at the call site, so the thrown error carries the calling
// method's location rather than this helper's.
void RequireDevice(const CVelora* fp_pVLA,
                   std::source_location fp_Loc = std::source_location::current())
{
    if (fp_pVLA->m_pD3DDevice == nullptr)
        ThrowGeneral("D3DDevice object was not created!", 0, fp_Loc);
}
} // namespace

// Clips the rectangle to the screen in place and leaves all four values non-negative. With a
// 640-wide screen: X=-10 and W=100 give X=0 and W=90; X=600 and W=100 give W=40; X=700 and W=50
// give W=-60, which becomes 0, and X then becomes 640.
void SceneClampViewport(int& fp_iX, int& fp_iY, int& fp_iW, int& fp_iH, int fp_iScreenW,
                        int fp_iScreenH)
{
    // 64-bit sums: a caller's huge or very negative values must not wrap around.
    if (fp_iX < 0)
    {
        // Cutting off the part left of the screen shrinks the width by the same amount, down to 0
        // at most.
        fp_iW = static_cast<int>(std::max<int64_t>(static_cast<int64_t>(fp_iW) + fp_iX, 0));
        fp_iX = 0;
    }
    if (fp_iY < 0)
    {
        fp_iH = static_cast<int>(std::max<int64_t>(static_cast<int64_t>(fp_iH) + fp_iY, 0));
        fp_iY = 0;
    }
    // The sum is formed in 64 bits because X+W near INT_MAX would overflow as an int.
    if (static_cast<int64_t>(fp_iX) + fp_iW > fp_iScreenW)
        fp_iW = fp_iScreenW - fp_iX;
    if (static_cast<int64_t>(fp_iY) + fp_iH > fp_iScreenH)
        fp_iH = fp_iScreenH - fp_iY;
    if (fp_iW < 0)
        fp_iW = 0;
    if (fp_iH < 0)
        fp_iH = 0;
    // A viewport wholly beyond the right or bottom edge is empty; moved onto the edge it is one
    // the device takes, so drawing stops instead of going on in the previous viewport.
    if (fp_iX > fp_iScreenW)
        fp_iX = std::max(fp_iScreenW, 0);
    if (fp_iY > fp_iScreenH)
        fp_iY = std::max(fp_iScreenH, 0);
}

void SceneMakeGammaRamp(float fp_fLevel, float fp_fBend, uint16_t fp_Ramp[256])
{
    float tmp_fLow = 0.0f;
    float tmp_fHigh = 1.0f;
    if (fp_fLevel > 1.0f)
        tmp_fLow = std::min(fp_fLevel - 1.0f, 1.0f);
    if (fp_fLevel < 1.0f)
        tmp_fHigh = std::max(fp_fLevel, 0.0f);
    const float tmp_fMid = tmp_fLow + (tmp_fHigh - tmp_fLow) * 0.5f;
    const float tmp_fControl = (1.0f - fp_fBend) * tmp_fMid + fp_fBend * tmp_fHigh;
    for (int i = 0; i < 256; ++i)
    {
        // 0.003921569 is about 1/255, so t runs from 0 at i=0 to 1 at i=255.
        const float t = static_cast<float>(i) * 0.003921569f;
        float v = (1.0f - t) * (1.0f - t) * tmp_fLow + 2.0f * t * (1.0f - t) * tmp_fControl +
                  t * t * tmp_fHigh;
        // NaN (a NaN level or bend) fails both tests and would make the conversion undefined.
        if (!(v >= 0.0f))
            v = 0.0f;
        if (v > 1.0f)
            v = 1.0f;
        // 1.0 maps to 65535 and 0.5 to 32767, because the fraction is truncated.
        fp_Ramp[i] = static_cast<uint16_t>(v * 65535.0f);
    }
}

// 24-bit rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16, and
// width 4 gives exactly 12.
uint32_t SceneBMPRowSize(uint32_t fp_uiWidth)
{
    return (fp_uiWidth * 3 + 3) & ~3u;
}

// Turns 4-byte pixels, whose rows start fp_iPitch bytes apart, into an uncompressed 24-bit BMP in
// memory. The first three bytes of each pixel are kept in their order and the fourth is dropped.
// Row padding stays 0 from the vector's initial fill. fp_pBits must hold fp_uiHeight rows of at
// least 4*width bytes each.
std::vector<uint8_t> SceneEncodeBMP(uint32_t fp_uiWidth, uint32_t fp_uiHeight,
                                    const uint8_t* fp_pBits, int fp_iPitch)
{
    Checkpoint(kFileID);
    const uint32_t tmp_uiRowSize = SceneBMPRowSize(fp_uiWidth);
    const uint32_t tmp_uiImageSize = tmp_uiRowSize * fp_uiHeight;
    std::vector<uint8_t> tmp_Out(kBMPHeadersSize + tmp_uiImageSize, 0);
    uint8_t* p = tmp_Out.data();

    // File header.
    p[0] = 'B';
    p[1] = 'M';
    // The total file size: headers plus padded pixel rows.
    PutU32(p + 2, kBMPHeadersSize + tmp_uiImageSize);
    PutU16(p + 6, 0);
    PutU16(p + 8, 0);
    // Offset from the start of the file to the pixel data, which follows directly after the
    // headers.
    PutU32(p + 10, kBMPHeadersSize);
    // Information header; a positive height means the rows are stored bottom-up.
    PutU32(p + 14, 40);
    PutU32(p + 18, fp_uiWidth);
    PutU32(p + 22, fp_uiHeight);
    // One plane at 24 bits per pixel, and compression 0, which is uncompressed.
    PutU16(p + 26, 1);
    PutU16(p + 28, 24);
    PutU32(p + 30, 0);
    PutU32(p + 34, tmp_uiImageSize);
    // Resolutions and palette counts stay 0.

    uint8_t* tmp_pRow = p + kBMPHeadersSize;
    // y runs from height-1 down to 0, so the last source row is written first. The y-- > 0 test
    // stops without unsigned wraparound, and a height of 0 writes no rows.
    for (uint32_t y = fp_uiHeight; y-- > 0;)
    {
        // The signed, wide multiply keeps y*pitch from overflowing and lets a negative pitch step
        // backwards.
        const uint8_t* tmp_pSrc = fp_pBits + static_cast<ptrdiff_t>(y) * fp_iPitch;
        for (uint32_t x = 0; x < fp_uiWidth; ++x)
        {
            tmp_pRow[3 * x] = tmp_pSrc[4 * x];
            tmp_pRow[3 * x + 1] = tmp_pSrc[4 * x + 1];
            tmp_pRow[3 * x + 2] = tmp_pSrc[4 * x + 2];
        }
        tmp_pRow += tmp_uiRowSize;
    }
    return tmp_Out;
}

// Returns true only when every byte was written and fclose succeeded; buffered data can still fail
// to write at close. An existing file is overwritten.
bool SceneWriteFile(const std::string& fp_strPath, const std::vector<uint8_t>& fp_Bytes)
{
    Checkpoint(kFileID);
    FILE* tmp_pFile = std::fopen(fp_strPath.c_str(), "wb");
    if (tmp_pFile == nullptr)
        return false;
    const size_t tmp_uWritten = std::fwrite(fp_Bytes.data(), 1, fp_Bytes.size(), tmp_pFile);
    const bool tmp_bClosed = std::fclose(tmp_pFile) == 0;
    return tmp_uWritten == fp_Bytes.size() && tmp_bClosed;
}

// The device scene opens before the quad batch, and SceneEnd closes them in reverse order, so the
// quads queued during the frame are drawn inside the scene.
void CVelora::SceneBegin()
{
    Checkpoint(kFileID);
    RequireDevice(this);
    m_pD3DDevice->BeginScene();
    VQuadBeginBatch();
}

void CVelora::SceneEnd()
{
    Checkpoint(kFileID);
    RequireDevice(this);
    VQuadEndBatch();
    m_pD3DDevice->EndScene();
}

void CVelora::SceneClearScreen(float fp_fR, float fp_fG, float fp_fB)
{
    Checkpoint(kFileID);
    RequireDevice(this);
    // Alpha is always full. TechColorByte turns 1.0 into 255 and 0.5 into 127, since 127.5 is
    // truncated.
    const uint32_t tmp_uiColor =
        0xFF000000u | TechColorByte(fp_fR) << 16 | TechColorByte(fp_fG) << 8 | TechColorByte(fp_fB);
    // Only the render target is cleared; the depth and stencil values go unused under this flag.
    m_pD3DDevice->Clear(PLATCLEAR_TARGET, tmp_uiColor, 0.0f, 0);
}

void CVelora::SceneRender()
{
    Checkpoint(kFileID);
    LightApply();
    VQuadAddToBatch();
}

void CVelora::ScenePresent()
{
    Checkpoint(kFileID);
    m_pD3DDevice->Present();
}

// The clamp leaves every value non-negative, so the unsigned casts below keep their values.
void CVelora::SceneSetViewport(int fp_iX, int fp_iY, int fp_iWidth, int fp_iHeight)
{
    Checkpoint(kFileID);
    RequireDevice(this);
    int tmp_iScreenW = 0;
    int tmp_iScreenH = 0;
    GfxGetScreenSize(tmp_iScreenW, tmp_iScreenH);
    SceneClampViewport(fp_iX, fp_iY, fp_iWidth, fp_iHeight, tmp_iScreenW, tmp_iScreenH);
    // Quads queued under the old viewport are drawn before it changes.
    VQuadFlushBatch();
    PlatViewport tmp_Viewport;
    tmp_Viewport.m_uiX = static_cast<uint32_t>(fp_iX);
    tmp_Viewport.m_uiY = static_cast<uint32_t>(fp_iY);
    tmp_Viewport.m_uiWidth = static_cast<uint32_t>(fp_iWidth);
    tmp_Viewport.m_uiHeight = static_cast<uint32_t>(fp_iHeight);
    tmp_Viewport.m_fMinZ = 0.0f;
    tmp_Viewport.m_fMaxZ = 1.0f;
    m_pD3DDevice->SetViewport(tmp_Viewport);
}

void CVelora::SceneSetGamma(float fp_fLevel, float fp_fBend)
{
    Checkpoint(kFileID);
    RequireDevice(this);
    PlatGammaRamp tmp_Ramp;
    // One curve is built and copied to green and blue, so all three channels share the same ramp.
    SceneMakeGammaRamp(fp_fLevel, fp_fBend, tmp_Ramp.m_Red);
    std::copy(std::begin(tmp_Ramp.m_Red), std::end(tmp_Ramp.m_Red), tmp_Ramp.m_Green);
    std::copy(std::begin(tmp_Ramp.m_Red), std::end(tmp_Ramp.m_Red), tmp_Ramp.m_Blue);
    m_pD3DDevice->SetGammaRamp(
        m_VideoCaps.m_bGammaCalibration ? PLATSGR_CALIBRATE : PLATSGR_NO_CALIBRATION, tmp_Ramp);
}

// Captures the front buffer into screenshot<N>.bmp under the current directory. It works only in
// full-screen mode: in windowed mode it logs a message and returns before the counter moves.
void CVelora::SceneMakeScreenshot()
{
    Checkpoint(kFileID);
    RequireDevice(this);
    if (m_bWindowed)
    {
        LogAddEmptyLines(1);
        LogAddEntry("Cannot make a screenshot in windowed mode!", 5);
        LogAddEmptyLines(1);
        return;
    }
    // The number is taken before the capture, so a capture that throws still uses it up.
    ++m_iScreenshotCounter;

    const uint32_t tmp_uiWidth = m_PresentParams.m_uiBackBufferWidth;
    const uint32_t tmp_uiHeight = m_PresentParams.m_uiBackBufferHeight;
    PlatSurface* tmp_pSurface = nullptr;
    // The surface matches the back buffer size and uses a 4-byte format, which SceneEncodeBMP
    // requires.
    PlatResult tmp_Result = m_pD3DDevice->CreateImageSurface(tmp_uiWidth, tmp_uiHeight,
                                                             PLATFMT_A8R8G8B8, &tmp_pSurface);
    if (tmp_Result != PLAT_OK)
        ThrowGeneral("Cannot create surface!", tmp_Result);
    EHSAssert(tmp_pSurface != nullptr);

    // The surface is released on every path, the failing ones included.
    struct SurfaceGuard
    {
        PlatSurface* m_p;
        ~SurfaceGuard() { m_p->Release(); }
    } tmp_Guard{tmp_pSurface};

    tmp_Result = m_pD3DDevice->GetFrontBuffer(tmp_pSurface);
    if (tmp_Result != PLAT_OK)
        ThrowGeneral("Cannot get front buffer!", tmp_Result);
    PlatLockedRect tmp_Rect;
    tmp_Result = tmp_pSurface->LockRect(tmp_Rect, PLATLOCK_READONLY);
    if (tmp_Result != PLAT_OK)
        ThrowGeneral("Cannot lock surface!", tmp_Result);
    std::vector<uint8_t> tmp_File =
        SceneEncodeBMP(tmp_uiWidth, tmp_uiHeight, static_cast<const uint8_t*>(tmp_Rect.m_pBits),
                       tmp_Rect.m_iPitch);
    // Unlocked only after encoding, because the encoder reads straight from the locked bits.
    tmp_pSurface->UnlockRect();

    // A file that cannot be written is skipped (a missed screenshot must not end the game), but
    // it is not reported as saved.
    const std::string tmp_strName = "screenshot" + std::to_string(m_iScreenshotCounter) + ".bmp";
    const bool tmp_bSaved = SceneWriteFile(tmp_strName, tmp_File);
    LogAddEmptyLines(1);
    if (tmp_bSaved)
        LogAddEntry("Screenshot saved.", 4);
    else
        LogAddEntry("Cannot write screenshot file " + tmp_strName + "!", 5);
    LogAddEmptyLines(1);
}
