// Shared pieces of the graphics tests (see cvelora_gfx_test_support.h).
#include "cvelora_gfx_test_support.h"

#include "Platform/plat_gfx.h"

#include <png.h>

#include <cstdio>
#include <cstring>

// Uses libpng's simplified API in two passes: the first call, given no buffer, only reports the
// needed byte count in tmp_uSize, and the second writes into a string of that size. A row stride
// of 0 makes libpng treat the rows as packed, fp_iWidth pixels each.
std::string MakePng(int fp_iWidth, int fp_iHeight, const std::vector<uint32_t>& fp_Pixels)
{
    png_image tmp_Image;
    // libpng's simplified API expects a zeroed png_image, including a null opaque pointer, before
    // the first call.
    std::memset(&tmp_Image, 0, sizeof(tmp_Image));
    tmp_Image.version = PNG_IMAGE_VERSION;
    tmp_Image.width = static_cast<png_uint_32>(fp_iWidth);
    tmp_Image.height = static_cast<png_uint_32>(fp_iHeight);
    tmp_Image.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    png_alloc_size_t tmp_uSize = 0;
    EXPECT_TRUE(png_image_write_to_memory(&tmp_Image, nullptr, &tmp_uSize, 0, fp_Pixels.data(), 0,
                                          nullptr));
    std::string tmp_strFile(tmp_uSize, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&tmp_Image, tmp_strFile.data(), &tmp_uSize, 0,
                                          fp_Pixels.data(), 0, nullptr));
    // The second call stores the size it actually wrote, which can be smaller than the first
    // call's estimate, so the string is trimmed to it.
    tmp_strFile.resize(tmp_uSize);
    return tmp_strFile;
}

std::string LogEntry(const std::string& fp_strText, int fp_iKind)
{
    // fp_iKind indexes this table directly, so it must be 0 to 6. For example, kind 4 with "ok"
    // gives "   +: ok\n".
    static const char* const kMarkers[] = {
        "? ", "   =: ", "  -=: ", "--==: ", "   +: ", " !: ", " !!!: "};
    return kMarkers[fp_iKind] + fp_strText + "\n";
}
std::string LogLine(const std::string& fp_strText)
{
    return fp_strText + "\n";
}
std::string LogSeparator1()
{
    // 51 dashes between two bars, then a newline: 54 characters in all.
    return "|" + std::string(51, '-') + "|\n";
}
std::string LogEmpty(int fp_iCount)
{
    // fp_iCount newlines and nothing else, so 2 gives "\n\n" and 0 gives "".
    return std::string(static_cast<size_t>(fp_iCount), '\n');
}

void GfxEngineTest::SetUp()
{
    // The base SetUp runs first so the temporary directory exists before the engine is created.
    TempDirTest::SetUp();
    ResetQuitRequest();
    m_pVLA = new CVelora;
}

void GfxEngineTest::TearDown()
{
    // The engine is deleted before the adapter is cleared and the base tears down its directory.
    delete m_pVLA;
    PlatGfxTestSetAdapter(nullptr);
    TempDirTest::TearDown();
}

void GfxEngineTest::StartGraphics()
{
    // GfxPreinit must come before GfxInit. TakeLog then drops the start-up lines, so a test's log
    // check covers only what follows.
    m_pVLA->GfxPreinit(800, 600);
    m_pVLA->GfxInit(3, true);
    ASSERT_TRUE(m_pVLA->m_bGfxDeviceCreated);
    TakeLog();
}

void GfxEngineTest::BeginFrame(uint32_t fp_uiClearColor)
{
    // The scene is begun and the target cleared (depth 0.0, stencil 0) before the quad batch
    // opens. EndFrame closes the batch before EndScene, so queued quads are drawn inside the
    // scene.
    ASSERT_EQ(m_pVLA->m_pD3DDevice->BeginScene(), PLAT_OK);
    m_pVLA->m_pD3DDevice->Clear(PLATCLEAR_TARGET, fp_uiClearColor, 0.0f, 0);
    m_pVLA->VQuadBeginBatch();
}

void GfxEngineTest::EndFrame()
{
    m_pVLA->VQuadEndBatch();
    m_pVLA->m_pD3DDevice->EndScene();
    m_pVLA->m_pD3DDevice->Present();
}

std::vector<uint32_t> ReadPresentedPicture(CVelora* fp_pVLA, int& fp_iWidth, int& fp_iHeight)
{
    fp_iWidth = static_cast<int>(fp_pVLA->m_PresentParams.m_uiBackBufferWidth);
    fp_iHeight = static_cast<int>(fp_pVLA->m_PresentParams.m_uiBackBufferHeight);
    PlatSurface* tmp_pSurface = nullptr;
    EXPECT_EQ(fp_pVLA->m_pD3DDevice->CreateImageSurface(fp_iWidth, fp_iHeight, PLATFMT_A8R8G8B8,
                                                        &tmp_pSurface),
              PLAT_OK);
    EXPECT_EQ(fp_pVLA->m_pD3DDevice->GetFrontBuffer(tmp_pSurface), PLAT_OK);
    PlatLockedRect tmp_Rect;
    // The locked pitch can exceed fp_iWidth * 4, so rows are copied one at a time. At 800 x 600
    // that is 600 copies of 3200 bytes.
    tmp_pSurface->LockRect(tmp_Rect, PLATLOCK_READONLY);
    std::vector<uint32_t> tmp_Pixels(size_t(fp_iWidth) * fp_iHeight);
    for (int y = 0; y < fp_iHeight; ++y)
        std::memcpy(&tmp_Pixels[size_t(y) * fp_iWidth],
                    static_cast<const uint8_t*>(tmp_Rect.m_pBits) + y * tmp_Rect.m_iPitch,
                    size_t(fp_iWidth) * 4);
    tmp_pSurface->UnlockRect();
    tmp_pSurface->Release();
    return tmp_Pixels;
}

std::vector<uint32_t> GfxEngineTest::Picture(int& fp_iWidth, int& fp_iHeight)
{
    return ReadPresentedPicture(m_pVLA, fp_iWidth, fp_iHeight);
}

std::string GfxEngineTest::TakeLog()
{
    // Removing the file after reading it means the next call returns only what was logged since.
    std::string tmp_strLog = ReadFile(kLogFileName);
    std::remove(kLogFileName);
    return tmp_strLog;
}
