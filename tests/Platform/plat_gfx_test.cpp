// The platform graphics device on the virtual display: pictures read back through the front
// buffer copy (texel-exact quads, colour modulation, blending, 16-bit texture formats, stage
// operations, fog), the window picture (scaling, gamma), the reference and reset rules, the
// draw checks and the null device.
#include "Platform/plat_gfx.h"
#include "Platform/plat_window.h"
#include "test_support.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// One vertex exactly as the device reads it from the stream: a pre-transformed position, two
// packed colours and two texture coordinate pairs. The sizes add up to 16 + 8 + 16 = 40 bytes, and
// the static_assert ties that to PLAT_VERTEX_STRIDE. The same 40 is passed as the stream stride
// and used to size the vertex buffer, so a raw memcpy of Vertex values lines up with what the
// device reads.
struct Vertex
{
    float x, y, z, rhw;
    // Packed as Ch reads them: alpha in bits 24 to 31, red 16 to 23, green 8 to 15, blue 0 to 7.
    uint32_t diffuse, specular;
    float u1, v1, u2, v2;
};
static_assert(sizeof(Vertex) == PLAT_VERTEX_STRIDE);

// The window and back buffer size set up by the fixture, and also the row length of Picture's
// vector, so pixel (x, y) is px[y * kW + x].
constexpr int kW = 64, kH = 64;
// The largest batch one DrawQuads call can hold. The index buffer gets 12 bytes (six 16-bit
// indices) per quad and the vertex buffer gets 4 * 40 bytes per quad, so 16 quads give 96 indices
// and 64 vertices.
constexpr int kMaxQuads = 16;

// Picks one 8-bit channel out of a packed colour: shift 16 for red, 8 for green, 0 for blue, 24
// for alpha. For example, Ch(0xFF102030, 8) is 0x20.
uint8_t Ch(uint32_t c, int shift)
{
    return uint8_t((c >> shift) & 255);
}

// Each test gets a window, a graphics object and a windowed kW x kH device. It also gets a managed
// index buffer already filled with quad indices and a dynamic default-pool vertex buffer, and Bind
// attaches both. TearDown unbinds everything and expects every Release to reach zero, so a test
// must drop any extra reference it takes before it ends.
class PlatGfxTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The class must be registered before PlatCreateWindow can use it; TearDown unregisters
        // it.
        ASSERT_TRUE(PlatRegisterWindowClass("vla_gamewindow"));
        m_pWindow = PlatCreateWindow("gfx", kW, kH, true);
        ASSERT_NE(m_pWindow, nullptr);
        m_pGfx = PlatGfxCreate();
        ASSERT_NE(m_pGfx, nullptr);
        m_Params.m_uiBackBufferWidth = kW;
        m_Params.m_uiBackBufferHeight = kH;
        // Read here, so a derived fixture must set m_uiBackBufferFormat before it calls this
        // SetUp.
        m_Params.m_uiBackBufferFormat = m_uiBackBufferFormat;
        m_Params.m_uiBackBufferCount = 1;
        m_Params.m_uiSwapEffect = PLATSWAPEFFECT_COPY;
        m_Params.m_pDeviceWindow = m_pWindow;
        m_Params.m_bWindowed = true;
        ASSERT_EQ(m_pGfx->CreateDevice(m_pWindow, m_Params, &m_pDev), PLAT_OK);
        ASSERT_EQ(m_pDev->CreateIndexBuffer(kMaxQuads * 12, PLATUSAGE_WRITEONLY, PLATFMT_INDEX16,
                                            PLATPOOL_MANAGED, &m_pIB),
                  PLAT_OK);
        uint8_t* p = nullptr;
        ASSERT_EQ(m_pIB->Lock(0, 0, &p, 0), PLAT_OK);
        uint16_t* idx = reinterpret_cast<uint16_t*>(p);
        // Quad k owns vertices 4k to 4k+3, in AddQuad's corner order, split into the triangles
        // (0,1,2) and (0,2,3). For example, quad 1 gets 4,5,6,4,6,7.
        for (int k = 0; k < kMaxQuads; ++k)
        {
            const uint16_t b = uint16_t(4 * k);
            const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2),
                                   b, uint16_t(b + 2), uint16_t(b + 3)};
            std::memcpy(idx + 6 * k, q, sizeof(q));
        }
        ASSERT_EQ(m_pIB->Unlock(), PLAT_OK);
        // Four 40-byte vertices per quad. Dynamic usage goes with the DISCARD lock in DrawQuads.
        // The default pool is why tests that call Reset release this buffer first.
        ASSERT_EQ(m_pDev->CreateVertexBuffer(kMaxQuads * 4 * 40,
                                             PLATUSAGE_DYNAMIC | PLATUSAGE_WRITEONLY,
                                             PLATFVF_VLAVERTEX, PLATPOOL_DEFAULT, &m_pVB),
                  PLAT_OK);
        Bind();
    }

    void TearDown() override
    {
        // Unbinding the stream, the indices and every texture stage first drops the device's own
        // references, so each Release below can bring its count to zero.
        if (m_pDev != nullptr)
        {
            m_pDev->SetStreamSource(0, nullptr, 0);
            m_pDev->SetIndices(nullptr, 0);
            for (uint32_t s = 0; s < PLAT_MAX_STAGES; ++s)
                m_pDev->SetTexture(s, nullptr);
            // Null when a test released the buffer itself before a Reset.
            if (m_pVB != nullptr)
            {
                EXPECT_EQ(m_pVB->Release(), 0u);
            }
            // Buffers go before the device, the device before the graphics object, and the window
            // after both.
            EXPECT_EQ(m_pIB->Release(), 0u);
            EXPECT_EQ(m_pDev->Release(), 0u);
        }
        if (m_pGfx != nullptr)
        {
            EXPECT_EQ(m_pGfx->Release(), 0u);
        }
        if (m_pWindow != nullptr)
            PlatDestroyWindow(m_pWindow);
        PlatUnregisterWindowClass();
        TempDirTest::TearDown();
    }

    void Bind()
    {
        // The stride 40 matches sizeof(Vertex), and the vertex format matches the one the vertex
        // buffer was created with.
        ASSERT_EQ(m_pDev->SetIndices(m_pIB, 0), PLAT_OK);
        ASSERT_EQ(m_pDev->SetStreamSource(0, m_pVB, 40), PLAT_OK);
        ASSERT_EQ(m_pDev->SetVertexShader(PLATFVF_VLAVERTEX), PLAT_OK);
    }

    // A quad shaped as the engine shapes it, shifted by half a pixel.
    void AddQuad(float x, float y, float w, float h, uint32_t diffuse,
                 uint32_t specular = 0xFFFFFFFF, float u0 = 0, float v0 = 0, float u1 = 1,
                 float v1 = 1)
    {
        // The corners run clockwise from the top-left in screen space, which is the order the
        // SetUp indices assume.
        const float xs[4] = {x, x + w, x + w, x};
        const float ys[4] = {y, y, y + h, y + h};
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        // Every corner moves up and left by half a pixel, so pixel centres fall on texel centres.
        // The exact-texel test depends on this. Depth and rhw are fixed at 0.5, and the second
        // coordinate pair repeats the first.
        for (int i = 0; i < 4; ++i)
            m_Quads.push_back(Vertex{xs[i] - 0.5f, ys[i] - 0.5f, 0.5f, 0.5f, diffuse, specular,
                                     us[i], vs[i], us[i], vs[i]});
    }

    // Writes the pending quads to the vertex buffer and draws them in one call.
    PlatResult DrawQuads()
    {
        uint8_t* p = nullptr;
        // DISCARD replaces the whole buffer and writing always starts at offset 0, which is why
        // the draw below can use base vertex 0.
        EXPECT_EQ(m_pVB->Lock(0, 0, &p, PLATLOCK_DISCARD), PLAT_OK);
        // No more than kMaxQuads quads may be pending, since that is all the buffer holds.
        std::memcpy(p, m_Quads.data(), m_Quads.size() * sizeof(Vertex));
        EXPECT_EQ(m_pVB->Unlock(), PLAT_OK);
        // n quads give 4n vertices and 2n triangles. Two quads therefore draw 8 vertices and 4
        // triangles, which DrawsAreCheckedAndCounted reads back from the counters.
        const uint32_t n = uint32_t(m_Quads.size() / 4);
        // Cleared before the draw, so even a refused draw leaves the next batch empty.
        m_Quads.clear();
        // The last argument is the triangle count; DrawsAreCheckedAndCounted shows that asking for
        // 2 * kMaxQuads + 1 triangles is refused.
        return m_pDev->DrawIndexedPrimitive(PLATPT_TRIANGLELIST, 0, 4 * n, 0, 2 * n);
    }

    // Copies the front buffer into a 32-bit image surface and returns it as a tightly packed kW x
    // kH vector. Each row is copied separately because the surface's pitch may be wider than kW *
    // 4 bytes. It is meant to be called after Present.
    std::vector<uint32_t> Picture()
    {
        PlatSurface* s = nullptr;
        EXPECT_EQ(m_pDev->CreateImageSurface(kW, kH, PLATFMT_A8R8G8B8, &s), PLAT_OK);
        EXPECT_EQ(m_pDev->GetFrontBuffer(s), PLAT_OK);
        PlatLockedRect r;
        EXPECT_EQ(s->LockRect(r, PLATLOCK_READONLY), PLAT_OK);
        std::vector<uint32_t> px(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(&px[size_t(y) * kW], static_cast<uint8_t*>(r.m_pBits) + y * r.m_iPitch,
                        kW * 4);
        s->UnlockRect();
        EXPECT_EQ(s->Release(), 0u);
        return px;
    }

    // Creates a one-level managed texture and fills level 0 from tightly packed bytes. The pitch
    // check is what makes a single memcpy correct. The caller owns the reference that comes back,
    // and must unbind the texture before releasing it.
    PlatTexture* MakeTexture(uint32_t fmt, int w, int h, const std::vector<uint8_t>& bytes)
    {
        PlatTexture* t = nullptr;
        EXPECT_EQ(m_pDev->CreateTexture(w, h, 1, 0, fmt, PLATPOOL_MANAGED, &t), PLAT_OK);
        PlatLockedRect r;
        EXPECT_EQ(t->LockRect(0, r, 0), PLAT_OK);
        EXPECT_EQ(r.m_iPitch, w * PlatFormatBytesPerPixel(fmt));
        std::memcpy(r.m_pBits, bytes.data(), bytes.size());
        EXPECT_EQ(t->UnlockRect(0), PLAT_OK);
        return t;
    }

    PlatWindow* m_pWindow = nullptr;
    PlatGfx* m_pGfx = nullptr;
    PlatGfxDevice* m_pDev = nullptr;
    PlatIndexBuffer* m_pIB = nullptr;
    PlatVertexBuffer* m_pVB = nullptr;
    PlatPresentParams m_Params;
    // A 32-bit back buffer unless a derived fixture overrides it before SetUp.
    uint32_t m_uiBackBufferFormat = PLATFMT_X8R8G8B8;
    // Vertices waiting to be drawn, four per quad, in AddQuad's order; DrawQuads consumes and
    // clears them.
    std::vector<Vertex> m_Quads;
};

// A driver that keeps strictly to OpenGL 3.3 core: Mesa told to offer 3.3 without the extension
// that brings the 5-6-5 storage format; a 16-bit back buffer.
class PlatGfxStrict33Test : public PlatGfxTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp so they are already in place when the device is created; the 1
        // overwrites any earlier value. Nothing here unsets them again.
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
        setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_ES2_compatibility", 1);
        // Read by the base SetUp when it fills in the presentation parameters.
        m_uiBackBufferFormat = PLATFMT_R5G6B5;
        PlatGfxTest::SetUp();
    }
};

// Copies the words as raw bytes in host order, which is the form MakeTexture copies straight into
// a lock.
std::vector<uint8_t> Words32(const std::vector<uint32_t>& w)
{
    std::vector<uint8_t> b(w.size() * 4);
    std::memcpy(b.data(), w.data(), b.size());
    return b;
}
std::vector<uint8_t> Words16(const std::vector<uint16_t>& w)
{
    std::vector<uint8_t> b(w.size() * 2);
    std::memcpy(b.data(), w.data(), b.size());
    return b;
}

// An n-bit channel widened to 8 bits: round(v * 255 / (2^n - 1)).
int Widen(int v, int bits)
{
    // Rounded integer division: 2 * v * 255 plus the divisor's half, (2^n - 1), over 2 * (2^n -
    // 1). For v = 3 and bits = 6: (1530 + 63) / 126 = 12. For v = 1 and bits = 5: 541 / 62 = 8.
    return (v * 255 * 2 + ((1 << bits) - 1)) / (2 * ((1 << bits) - 1));
}
} // namespace

namespace
{
// A clock that moves only when the test or the pacing's sleep moves it.
uint64_t g_uiFakeNs = 0;
// Each sleep request in order; the tests clear it before each Present they check.
std::vector<uint64_t> g_Waits;
uint64_t FakeNow()
{
    return g_uiFakeNs;
}
// The sleep moves the clock by exactly the amount asked, so the next Present sees the time it
// waited for.
void FakeSleep(uint64_t fp_uiNs)
{
    g_Waits.push_back(fp_uiNs);
    g_uiFakeNs += fp_uiNs;
}
} // namespace

TEST_F(PlatGfxTest, TheDefaultIntervalPresentsAtMostOncePerRefreshPeriod)
{
    ASSERT_FALSE(m_pGfx->IsNull());
    PlatDisplayMode desk;
    m_pGfx->GetAdapterDisplayMode(desk);
    ASSERT_GT(desk.m_uiRefreshRate, 0u);
    // The period in whole nanoseconds. At 60 Hz it is 16666666.
    const uint64_t period = 1000000000ull / desk.m_uiRefreshRate;
    const uint64_t ms = 1000000;
    // The clock starts at 5 seconds and only the steps and the sleeps move it forward.
    g_uiFakeNs = 5000 * ms;
    g_Waits.clear();
    // Hands the fake clock and sleep to the device's pacing, so Present's waits land in g_Waits.
    PlatGfxTestSetPacingClock(m_pDev, FakeNow, FakeSleep);
    // Time each frame took to draw before its present, and the wait that present must add.
    const struct
    {
        uint64_t m_uiWork, m_uiWait;
    } steps[] = {
        {0, 0},                    // the first present has nothing to wait for
        {2 * ms, period - 2 * ms}, // a quick frame waits for the rest of the period
        {period + 5 * ms, 0},      // a slow frame waits nothing ...
        {1 * ms, period - 1 * ms}, // ... and the next period counts from its present
        {period, 0},
    };
    // Each step moves the clock by the frame's work time, presents, and expects either no sleep or
    // exactly one sleep of the listed length. At 60 Hz, the second step's 2 ms frame sleeps
    // 14666666 ns. The third step's frame overruns the period and does not sleep. The fourth
    // step's wait is then counted from the third step's present.
    for (const auto& step : steps)
    {
        g_uiFakeNs += step.m_uiWork;
        g_Waits.clear();
        EXPECT_EQ(m_pDev->Present(), PLAT_OK);
        const uint64_t waited = g_Waits.empty() ? 0 : g_Waits[0];
        EXPECT_EQ(g_Waits.size(), step.m_uiWait != 0 ? 1u : 0u) << step.m_uiWork;
        EXPECT_EQ(waited, step.m_uiWait) << step.m_uiWork;
    }

    // The immediate interval, chosen through the presentation parameters, never waits.
    m_pDev->SetStreamSource(0, nullptr, 0);
    // The vertex buffer is in the default pool and Reset is refused while it exists (see
    // ResetNeedsTheDefaultPoolEmptyAndRestoresDefaults). Clearing the pointer makes TearDown skip
    // it.
    EXPECT_EQ(m_pVB->Release(), 0u);
    m_pVB = nullptr;
    PlatPresentParams immediate = m_Params;
    // Only the interval differs from the fixture's parameters.
    immediate.m_uiPresentationInterval = PLATPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(m_pDev->Reset(immediate), PLAT_OK);
    // Installed again after the reset, so the presents below are timed by the fake clock as well.
    PlatGfxTestSetPacingClock(m_pDev, FakeNow, FakeSleep);
    g_Waits.clear();
    for (int i = 0; i < 3; ++i)
    {
        g_uiFakeNs += 1 * ms;
        EXPECT_EQ(m_pDev->Present(), PLAT_OK);
    }
    // Three presents only 1 ms apart, and none of them slept.
    EXPECT_TRUE(g_Waits.empty());
}

TEST_F(PlatGfxTest, TextureLandsTexelExactOnThePixelGrid)
{
    ASSERT_FALSE(m_pGfx->IsNull()) << "GL tests run on a display with GL";
    std::vector<uint32_t> texels(32 * 32);
    // Red follows x and green follows y in steps of 8, and blue alternates 200 and 40 like a
    // checkerboard. Any shift by one texel, or any mixing of neighbouring texels, changes a pixel.
    // For example, texel (1,0) is 0xFF0800C8.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            texels[y * 32 + x] = 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 |
                                 uint32_t((x ^ y) & 1 ? 200 : 40);
    PlatTexture* tex = MakeTexture(PLATFMT_A8R8G8B8, 32, 32, Words32(texels));
    ASSERT_EQ(m_pDev->SetTexture(0, tex), PLAT_OK);
    ASSERT_EQ(m_pDev->BeginScene(), PLAT_OK);
    ASSERT_EQ(m_pDev->Clear(PLATCLEAR_TARGET, 0xFF102030, 0, 0), PLAT_OK);
    // Covers pixels 8 to 39 across and 16 to 47 down, one texel per pixel, with the full 0 to 1
    // coordinate range.
    AddQuad(8, 16, 32, 32, 0xFFFFFFFF);
    ASSERT_EQ(DrawQuads(), PLAT_OK);
    ASSERT_EQ(m_pDev->EndScene(), PLAT_OK);
    ASSERT_EQ(m_pDev->Present(), PLAT_OK);
    const std::vector<uint32_t> px = Picture();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            const bool inside = x >= 8 && x < 40 && y >= 16 && y < 48;
            const uint32_t want = inside ? texels[(y - 16) * 32 + (x - 8)] : 0xFF102030u;
            // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
            ASSERT_EQ(px[y * kW + x], want) << "pixel " << x << "," << y;
        }
    // Unbound first so the Release can reach zero.
    m_pDev->SetTexture(0, nullptr);
    EXPECT_EQ(tex->Release(), 0u);
}

// What a lock gives back is what was written, in every format, whether the texture keeps its
// own copy or lets GL hold the texels; a level never written is zero, also when drawn.
TEST_F(PlatGfxTest, LocksGiveBackWhatWasWrittenAndUnwrittenLevelsAreZero)
{
    ASSERT_FALSE(m_pGfx->IsNull()) << "GL tests run on a display with GL";
    for (uint32_t fmt :
         {uint32_t(PLATFMT_A8R8G8B8), uint32_t(PLATFMT_R5G6B5), uint32_t(PLATFMT_A4R4G4B4)})
    {
        SCOPED_TRACE(fmt);
        PlatTexture* tex = nullptr;
        // An 8 x 4 texture with three levels: 8 x 4, 4 x 2 and 2 x 1.
        ASSERT_EQ(m_pDev->CreateTexture(8, 4, 3, 0, fmt, PLATPOOL_MANAGED, &tex), PLAT_OK);
        const int bpp = PlatFormatBytesPerPixel(fmt);
        const size_t bytes = size_t(8 * 4 * bpp);
        std::vector<uint8_t> pattern(bytes);
        // Bytes i * 37 + 11, wrapping at 256, so neighbouring bytes differ and any byte swap or
        // shift shows up.
        for (size_t i = 0; i < bytes; ++i)
            pattern[i] = uint8_t(i * 37 + 11);
        PlatLockedRect r;
        ASSERT_EQ(tex->LockRect(0, r, 0), PLAT_OK);
        std::memcpy(r.m_pBits, pattern.data(), bytes);
        ASSERT_EQ(tex->UnlockRect(0), PLAT_OK);
        for (int round = 0; round < 2; ++round) // the second lock reads what the first kept
        {
            ASSERT_EQ(tex->LockRect(0, r, 0), PLAT_OK);
            EXPECT_EQ(std::memcmp(r.m_pBits, pattern.data(), bytes), 0);
            ASSERT_EQ(tex->UnlockRect(0), PLAT_OK);
        }
        ASSERT_EQ(tex->LockRect(2, r, 0), PLAT_OK); // 2 x 1, never written
        // Level 2 has two texels, so 2 * bpp bytes are compared.
        const std::vector<uint8_t> zero(size_t(2 * bpp), 0);
        EXPECT_EQ(std::memcmp(r.m_pBits, zero.data(), zero.size()), 0);
        ASSERT_EQ(tex->UnlockRect(2), PLAT_OK);
        EXPECT_EQ(tex->Release(), 0u);
    }

    // Drawn before anything is written, an A8R8G8B8 texture is transparent black: modulated
    // by white and blended, it leaves the background as it was.
    PlatTexture* blank = nullptr;
    // One level that is never locked.
    ASSERT_EQ(m_pDev->CreateTexture(8, 8, 1, 0, PLATFMT_A8R8G8B8, PLATPOOL_MANAGED, &blank),
              PLAT_OK);
    ASSERT_EQ(m_pDev->SetTexture(0, blank), PLAT_OK);
    // With source alpha 0, SRCALPHA / INVSRCALPHA keeps the destination unchanged. Pixel (3,3)
    // lies inside the 8 x 8 quad, so it must still show the clear colour.
    ASSERT_EQ(m_pDev->SetRenderState(PLATRS_ALPHABLENDENABLE, 1), PLAT_OK);
    ASSERT_EQ(m_pDev->SetRenderState(PLATRS_SRCBLEND, PLATBLEND_SRCALPHA), PLAT_OK);
    ASSERT_EQ(m_pDev->SetRenderState(PLATRS_DESTBLEND, PLATBLEND_INVSRCALPHA), PLAT_OK);
    ASSERT_EQ(m_pDev->BeginScene(), PLAT_OK);
    ASSERT_EQ(m_pDev->Clear(PLATCLEAR_TARGET, 0xFF102030, 0, 0), PLAT_OK);
    AddQuad(0, 0, 8, 8, 0xFFFFFFFF);
    ASSERT_EQ(DrawQuads(), PLAT_OK);
    ASSERT_EQ(m_pDev->EndScene(), PLAT_OK);
    ASSERT_EQ(m_pDev->Present(), PLAT_OK);
    EXPECT_EQ(Picture()[3 * kW + 3], 0xFF102030u);
    m_pDev->SetTexture(0, nullptr);
    EXPECT_EQ(blank->Release(), 0u);
}

TEST_F(PlatGfxTest, VertexColourModulatesAndBlendingMixesWithTheBackground)
{
    // Opaque mid grey, 0x80 in every colour channel.
    std::vector<uint32_t> texels(4 * 4, 0xFF808080u);
    PlatTexture* tex = MakeTexture(PLATFMT_A8R8G8B8, 4, 4, Words32(texels));
    m_pDev->BeginScene();
    m_pDev->Clear(PLATCLEAR_TARGET, 0xFF0000FF, 0, 0);
    m_pDev->SetTexture(0, tex);
    // Under the stage's default modulation each channel is texel * diffuse / 255: red 0x80 * 0xFF
    // / 255 = 128, green 0x80 * 0x80 / 255 = 64, blue 0x80 * 0x40 / 255 = 32.
    AddQuad(0, 0, 8, 8, 0xFFFF8040); // texture x diffuse
    ASSERT_EQ(DrawQuads(), PLAT_OK);
    // No texture reads as opaque white: the colour is the diffuse one, the alpha is taken
    // from the diffuse colour by the stage.
    m_pDev->SetTexture(0, nullptr);
    m_pDev->SetTextureStageState(0, PLATTSS_ALPHAARG1, PLATTA_DIFFUSE);
    m_pDev->SetRenderState(PLATRS_ALPHABLENDENABLE, 1);
    m_pDev->SetRenderState(PLATRS_SRCBLEND, PLATBLEND_SRCALPHA);
    m_pDev->SetRenderState(PLATRS_DESTBLEND, PLATBLEND_INVSRCALPHA);
    AddQuad(16, 0, 8, 8, 0x40FF0000); // red at alpha 64 over blue
    ASSERT_EQ(DrawQuads(), PLAT_OK);
    m_pDev->EndScene();
    m_pDev->Present();
    const std::vector<uint32_t> px = Picture();
    // One step of slack for rounding in the modulation and the blend.
    auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    const uint32_t m = px[4 * kW + 4];
    EXPECT_TRUE(near(Ch(m, 16), 0x80 * 0xFF / 255)) << std::hex << m;
    EXPECT_TRUE(near(Ch(m, 8), 0x80 * 0x80 / 255)) << std::hex << m;
    EXPECT_TRUE(near(Ch(m, 0), 0x80 * 0x40 / 255)) << std::hex << m;
    const uint32_t b = px[4 * kW + 20];
    // Alpha 64 of red over blue: red 255 * 64 / 255 = 64, blue 255 * 191 / 255 = 191.
    EXPECT_TRUE(near(Ch(b, 16), 64)) << std::hex << b;
    EXPECT_EQ(Ch(b, 8), 0) << std::hex << b;
    EXPECT_TRUE(near(Ch(b, 0), 191)) << std::hex << b;
    EXPECT_EQ(Ch(b, 24), 255); // the picture stays opaque
    // Already unbound by the SetTexture(0, nullptr) above, so this is the last reference.
    EXPECT_EQ(tex->Release(), 0u);
}

TEST_F(PlatGfxTest, SixteenBitTexturesShowTheirQuantisation)
{
    struct Case
    {
        uint32_t fmt;
        int rBits, gBits, bBits, rShift, gShift, bShift;
    };
    // Channel widths and bit positions for each format. The two formats with alpha bits get them
    // set full below.
    const Case cases[] = {
        {PLATFMT_R5G6B5, 5, 6, 5, 11, 5, 0},
        {PLATFMT_X1R5G5B5, 5, 5, 5, 10, 5, 0},
        {PLATFMT_A4R4G4B4, 4, 4, 4, 8, 4, 0},
        {PLATFMT_A8R3G3B2, 3, 3, 2, 5, 2, 0},
    };
    for (const Case& c : cases)
    {
        // One texel per level of the red channel along x, of green along y.
        std::vector<uint16_t> words(8 * 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // Spreads the 8 columns (or rows) over the channel's levels with integer division.
                // For 5 bits, x = 3 gives 3 * 31 / 7 = 13; for 3 bits, x = 3 gives 3.
                const int r = x * ((1 << c.rBits) - 1) / 7, g = y * ((1 << c.gBits) - 1) / 7;
                // Blue is always at its top level, so every pixel must show blue 255.
                const int bl = (1 << c.bBits) - 1;
                // Full alpha makes the texel opaque in the two formats that have alpha bits; the
                // other two formats get no alpha bits.
                uint16_t a = c.fmt == PLATFMT_A4R4G4B4   ? 0xF000
                             : c.fmt == PLATFMT_A8R3G3B2 ? 0xFF00
                                                         : 0;
                words[y * 8 + x] = uint16_t(a | r << c.rShift | g << c.gShift | bl << c.bShift);
            }
        PlatTexture* tex = MakeTexture(c.fmt, 8, 8, Words16(words));
        m_pDev->SetTexture(0, tex);
        m_pDev->BeginScene();
        m_pDev->Clear(PLATCLEAR_TARGET, 0xFF000000, 0, 0);
        AddQuad(0, 0, 8, 8, 0xFFFFFFFF);
        ASSERT_EQ(DrawQuads(), PLAT_OK);
        m_pDev->EndScene();
        m_pDev->Present();
        const std::vector<uint32_t> px = Picture();
        // Only the 8 x 8 area covered by the quad is checked.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const uint32_t p = px[y * kW + x];
                const int r = x * ((1 << c.rBits) - 1) / 7, g = y * ((1 << c.gBits) - 1) / 7;
                // Widening may round or replicate bits (one step apart); the 3-bit channels
                // are replicated, up to two steps from the rounded ratio.
                const int tol = c.fmt == PLATFMT_A8R3G3B2 ? 2 : 1;
                // For example, A4R4G4B4 at x = 7 gives r = 15, and Widen(15, 4) = 255.
                EXPECT_NEAR(Ch(p, 16), Widen(r, c.rBits), tol) << c.fmt << " at " << x << "," << y;
                EXPECT_NEAR(Ch(p, 8), Widen(g, c.gBits), tol) << c.fmt << " at " << x << "," << y;
                EXPECT_EQ(Ch(p, 0), 255) << c.fmt;
            }
        m_pDev->SetTexture(0, nullptr);
        EXPECT_EQ(tex->Release(), 0u);
    }
}

TEST_F(PlatGfxStrict33Test, FiveSixFiveTexturesAndBackBuffersKeepTheirQuantisedColours)
{
    // One texel per red step along x, per green step along y; blue full.
    std::vector<uint16_t> words(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            words[y * 32 + x] = uint16_t(x << 11 | (y * 2 + 1) << 5 | 31);
    PlatTexture* tex = MakeTexture(PLATFMT_R5G6B5, 32, 32, Words16(words));
    m_pDev->SetTexture(0, tex);
    m_pDev->BeginScene();
    // A clear colour between two 5-6-5 steps lands on the nearer one.
    ASSERT_EQ(m_pDev->Clear(PLATCLEAR_TARGET, 0xFF0B0D0E, 0, 0), PLAT_OK);
    AddQuad(0, 0, 32, 32, 0xFFFFFFFF);
    ASSERT_EQ(DrawQuads(), PLAT_OK);
    m_pDev->EndScene();
    ASSERT_EQ(m_pDev->Present(), PLAT_OK);
    const std::vector<uint32_t> px = Picture();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const uint32_t p = px[y * kW + x];
            ASSERT_NEAR(Ch(p, 16), Widen(x, 5), 1) << x << "," << y;
            ASSERT_NEAR(Ch(p, 8), Widen(y * 2 + 1, 6), 1) << x << "," << y;
            ASSERT_EQ(Ch(p, 0), 255) << x << "," << y;
        }
    // The 16-bit back buffer holds only 5-6-5 colours: 0x0B, 0x0D, 0x0E become 8, 12, 16
    // (steps 1, 3, 2 of 31, 63, 31).
    const uint32_t clear = px[40 * kW + 40];
    EXPECT_EQ(Ch(clear, 16), Widen(1, 5));
    EXPECT_EQ(Ch(clear, 8), Widen(3, 6));
    EXPECT_EQ(Ch(clear, 0), Widen(2, 5));
    m_pDev->SetTexture(0, nullptr);
    EXPECT_EQ(tex->Release(), 0u);
}

TEST_F(PlatGfxTest, StageOperationsFogAndTextureFactor)
{
    // Each case draws one 4 x 4 quad (diffuse 0xC0804020, texture texel 0x80FF8000 with alpha
    // 0x80) under its own states and checks the resulting pixel.
    std::vector<uint32_t> texels(2 * 2, 0x80FF8000u);
    // Every texel is the same, so the sampled colour does not depend on filtering or coordinates.
    PlatTexture* tex = MakeTexture(PLATFMT_A8R8G8B8, 2, 2, Words32(texels));
    m_pDev->SetTexture(0, tex);
    struct Case
    {
        const char* name;
        uint32_t colorOp, arg1, arg2;
        uint32_t fog;  // 0 = off, else specular alpha
        uint32_t want; // 0x00RRGGBB
    };
    // Worked values for diffuse 0x804020 and texel 0xFF8000. Add gives 0xFF (clamped), 0xC0, 0x20.
    // Subtract (texture minus diffuse) gives 0x7F, 0x40 and 0 (clamped). Complement gives 255
    // minus the texel, 0x00, 0x7F, 0xFF. Alpha replicate spreads the texel alpha 0x80 into every
    // channel.
    const Case cases[] = {
        {"select diffuse", PLATTOP_SELECTARG1, PLATTA_DIFFUSE, PLATTA_TEXTURE, 0, 0x804020},
        {"add", PLATTOP_ADD, PLATTA_TEXTURE, PLATTA_DIFFUSE, 0, 0xFFC020},
        {"subtract", PLATTOP_SUBTRACT, PLATTA_TEXTURE, PLATTA_DIFFUSE, 0, 0x7F4000},
        {"texture factor", PLATTOP_SELECTARG1, PLATTA_TFACTOR, PLATTA_TEXTURE, 0, 0x336699},
        {"complement", PLATTOP_SELECTARG1, PLATTA_TEXTURE | PLATTA_COMPLEMENT, PLATTA_DIFFUSE, 0,
         0x007FFF},
        {"alpha replicate", PLATTOP_SELECTARG1, PLATTA_TEXTURE | PLATTA_ALPHAREPLICATE,
         PLATTA_DIFFUSE, 0, 0x808080},
        {"blend texture alpha", PLATTOP_BLENDTEXTUREALPHA, PLATTA_TEXTURE, PLATTA_DIFFUSE, 0,
         0xC06010},
        {"fog half", PLATTOP_SELECTARG1, PLATTA_DIFFUSE, PLATTA_TEXTURE, 0x80, 0x809F8F},
    };
    // Blend texture alpha uses a = 0x80 / 255: red 255a + 128(1 - a) = 192, green 96, blue 16. Fog
    // half mixes the diffuse with the fog colour 0x80FFFF at factor 0x80: red 128, green 64a +
    // 255(1 - a) = 159, blue 143.
    m_pDev->SetRenderState(PLATRS_TEXTUREFACTOR, 0xFF336699);
    m_pDev->SetRenderState(PLATRS_FOGCOLOR, 0xFF80FFFF);
    m_pDev->BeginScene();
    m_pDev->Clear(PLATCLEAR_TARGET, 0xFF000000, 0, 0);
    int n = 0;
    for (const Case& c : cases)
    {
        // States stay set between draws, so each case sets every state it depends on.
        m_pDev->SetTextureStageState(0, PLATTSS_COLOROP, c.colorOp);
        m_pDev->SetTextureStageState(0, PLATTSS_COLORARG1, c.arg1);
        m_pDev->SetTextureStageState(0, PLATTSS_COLORARG2, c.arg2);
        m_pDev->SetRenderState(PLATRS_FOGENABLE, c.fog != 0);
        // Quads sit on an 8-pixel grid, eight per row, each one 4 x 4, so the eight cases fill the
        // first row.
        AddQuad(float(n % 8) * 8, float(n / 8) * 8, 4, 4, 0xC0804020,
                c.fog != 0 ? (c.fog << 24) | 0xFFFFFF : 0xFFFFFFFF);
        ASSERT_EQ(DrawQuads(), PLAT_OK) << c.name;
        ++n;
    }
    m_pDev->EndScene();
    m_pDev->Present();
    const std::vector<uint32_t> px = Picture();
    n = 0;
    for (const Case& c : cases)
    {
        // Samples the pixel one to the right of each quad's top-left corner, which is inside the
        // quad. Case 3, for example, is read at (25, 0).
        const uint32_t p = px[(n / 8) * 8 * kW + (n % 8) * 8 + 1];
        for (int sh : {16, 8, 0})
            EXPECT_NEAR(Ch(p, sh), Ch(c.want, sh), 1)
                << c.name << " channel " << sh << " got " << std::hex << p;
        ++n;
    }
    m_pDev->SetTexture(0, nullptr);
    EXPECT_EQ(tex->Release(), 0u);
}

TEST_F(PlatGfxTest, PresentScalesToTheWindowThroughTheGammaRamp)
{
    // A 32 x 16 back buffer in the 64 x 64 window: scaled by 2 with black bars above and below.
    m_pDev->SetStreamSource(0, nullptr, 0);
    // Released before the reset because it lives in the default pool; the cleared pointer makes
    // TearDown skip it.
    EXPECT_EQ(m_pVB->Release(), 0u);
    m_pVB = nullptr;
    PlatPresentParams p = m_Params;
    p.m_uiBackBufferWidth = 32;
    p.m_uiBackBufferHeight = 16;
    ASSERT_EQ(m_pDev->Reset(p), PLAT_OK);
    PlatGammaRamp identity, ramp;
    for (int i = 0; i < 256; ++i)
    {
        // The identity maps i to i * 257, so 255 maps to 65535.
        identity.m_Red[i] = identity.m_Green[i] = identity.m_Blue[i] = uint16_t(i * 257);
        ramp.m_Red[i] = uint16_t(i * 257 / 2); // red at half intensity
        ramp.m_Green[i] = uint16_t(i * 257);
        ramp.m_Blue[i] = uint16_t(65535 - i * 257); // blue inverted
    }
    // Worked ramp values. 0xFF8000 becomes red 127, green 0x80, blue 65535 -> 0xFF. 0x2040C0
    // becomes red 0x10, green 0x40, blue 255 - 0xC0 = 0x3F.
    const struct
    {
        const char* name;
        const PlatGammaRamp& ramp;
        uint32_t left, right; // the window's colours left and right of the middle
    } kCases[] = {
        {"identity", identity, 0xFFFF8000u, 0xFF2040C0u},
        {"ramp", ramp, 0xFF7F80FFu, 0xFF10403Fu},
    };
    // Window capture is switched on before the presents whose window pictures are read below.
    PlatGfxTestCaptureWindow(m_pDev, true);
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_pDev->SetGammaRamp(PLATSGR_NO_CALIBRATION, c.ramp);
        m_pDev->BeginScene();
        // Left half orange, right half blue-grey: the window shows each on its own side.
        m_pDev->Clear(PLATCLEAR_TARGET, 0xFFFF8000, 0, 0);
        // Clear covers only the viewport, so this paints back-buffer columns 16 to 31. The full
        // viewport is then restored.
        m_pDev->SetViewport(PlatViewport{16, 0, 16, 16, 0.0f, 1.0f});
        m_pDev->Clear(PLATCLEAR_TARGET, 0xFF2040C0, 0, 0);
        m_pDev->SetViewport(PlatViewport{0, 0, 32, 16, 0.0f, 1.0f});
        m_pDev->EndScene();
        ASSERT_EQ(m_pDev->Present(), PLAT_OK);
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        ASSERT_TRUE(PlatGfxTestGetWindowPicture(m_pDev, w, h, px));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
        // Doubling 32 x 16 gives 64 x 32, centred vertically in rows 16 to 47, which leaves bars
        // in rows 0 to 15 and 48 to 63. Window x = 10 maps to back-buffer column 5 and x = 54 to
        // column 27, and rows 18, 32 and 45 are all inside the picture.
        EXPECT_EQ(px[5 * kW + 30], 0xFF000000u);  // bar above
        EXPECT_EQ(px[60 * kW + 30], 0xFF000000u); // bar below
        for (const auto& [x, want] : {std::pair{10, c.left}, std::pair{54, c.right}})
            for (int y : {18, 32, 45})
                for (int sh : {16, 8, 0})
                    EXPECT_NEAR(Ch(px[size_t(y) * kW + x], sh), Ch(want, sh), 1)
                        << "at " << x << "," << y << " channel " << sh << " got " << std::hex
                        << px[size_t(y) * kW + x];
    }
    // The screenshot copy is the picture itself, before the ramp.
    PlatSurface* s = nullptr;
    // The copy has the back buffer's 32 x 16 size. Its first pixel is the unramped orange even
    // though the inverting ramp was set last.
    ASSERT_EQ(m_pDev->CreateImageSurface(32, 16, PLATFMT_A8R8G8B8, &s), PLAT_OK);
    ASSERT_EQ(m_pDev->GetFrontBuffer(s), PLAT_OK);
    PlatLockedRect r;
    s->LockRect(r, 0);
    EXPECT_EQ(static_cast<uint32_t*>(r.m_pBits)[0], 0xFFFF8000u);
    s->UnlockRect();
    s->Release();
}

TEST_F(PlatGfxTest, ResetNeedsTheDefaultPoolEmptyAndRestoresDefaults)
{
    EXPECT_EQ(m_pDev->TestCooperativeLevel(), PLAT_OK);
    // A test hook puts the device into the lost state, and Present then reports it.
    PlatGfxTestSetDeviceState(m_pDev, PLATERR_DEVICELOST);
    EXPECT_EQ(m_pDev->TestCooperativeLevel(), PLATERR_DEVICELOST);
    EXPECT_EQ(m_pDev->Present(), PLATERR_DEVICELOST);
    PlatGfxTestSetDeviceState(m_pDev, PLATERR_DEVICENOTRESET);
    // A non-default state that the reset below must put back to its default.
    m_pDev->SetRenderState(PLATRS_ALPHABLENDENABLE, 1);
    // The vertex buffer lives in the default pool: a reset must wait for it to go.
    EXPECT_EQ(m_pDev->Reset(m_Params), PLATERR_INVALIDCALL);
    m_pDev->SetStreamSource(0, nullptr, 0);
    EXPECT_EQ(m_pVB->Release(), 0u);
    m_pVB = nullptr;
    // Makes the next reset fail once. The device stays in the not-reset state, and a second reset
    // then succeeds.
    PlatGfxTestFailResets(m_pDev, 1);
    EXPECT_EQ(m_pDev->Reset(m_Params), PLATERR_DEVICELOST);
    EXPECT_EQ(m_pDev->TestCooperativeLevel(), PLATERR_DEVICENOTRESET);
    EXPECT_EQ(m_pDev->Reset(m_Params), PLAT_OK);
    EXPECT_EQ(m_pDev->TestCooperativeLevel(), PLAT_OK);
    // Starts at 7 so that a Get that wrote nothing would fail the checks.
    uint32_t v = 7;
    m_pDev->GetRenderState(PLATRS_ALPHABLENDENABLE, v);
    EXPECT_EQ(v, 0u);
    m_pDev->GetRenderState(PLATRS_CULLMODE, v);
    EXPECT_EQ(v, uint32_t(PLATCULL_CCW));
    m_pDev->GetTextureStageState(0, PLATTSS_COLOROP, v);
    EXPECT_EQ(v, uint32_t(PLATTOP_MODULATE));
    m_pDev->GetTextureStageState(1, PLATTSS_COLOROP, v);
    EXPECT_EQ(v, uint32_t(PLATTOP_DISABLE));
}

TEST_F(PlatGfxTest, BoundTexturesHoldAReferenceAndCountersCountChanges)
{
    // MakeTexture leaves the test holding one reference.
    PlatTexture* tex = MakeTexture(PLATFMT_A8R8G8B8, 2, 2, Words32({1, 2, 3, 4}));
    m_pDev->ResetCounters();
    m_pDev->SetTexture(0, tex);
    m_pDev->SetTexture(0, tex); // same binding: not counted
    EXPECT_EQ(m_pDev->GetCounters().m_uiTextureBinds, 1u);
    m_pDev->SetRenderState(PLATRS_FOGENABLE, 1);
    m_pDev->SetRenderState(PLATRS_FOGENABLE, 1);
    m_pDev->SetTextureStageState(0, PLATTSS_ADDRESSU, PLATTADDRESS_CLAMP);
    // The second, identical fog setting is not counted, so one fog change plus one address mode
    // change make 2.
    EXPECT_EQ(m_pDev->GetCounters().m_uiStateChanges, 2u);
    // A count of 3 is the test's reference, one for the binding, and this AddRef: binding the same
    // texture twice took only one reference.
    EXPECT_EQ(tex->AddRef(), 3u);
    EXPECT_EQ(tex->Release(), 2u);
    EXPECT_EQ(tex->Release(), 1u); // the device still holds it
    m_pDev->SetTexture(0, nullptr);
    // Unbinding counts as a bind change and drops the last reference, so tex must not be used
    // after this.
    EXPECT_EQ(m_pDev->GetCounters().m_uiTextureBinds, 2u);
}

TEST_F(PlatGfxTest, DrawsAreCheckedAndCounted)
{
    AddQuad(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(DrawQuads(), PLATERR_INVALIDCALL); // outside a scene
    ASSERT_EQ(m_pDev->BeginScene(), PLAT_OK);
    // Scenes do not nest.
    EXPECT_EQ(m_pDev->BeginScene(), PLATERR_INVALIDCALL);
    // Reset after the refused calls, so only the draw below is counted.
    m_pDev->ResetCounters();
    AddQuad(0, 0, 4, 4, 0xFFFFFFFF);
    AddQuad(4, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(DrawQuads(), PLAT_OK);
    EXPECT_EQ(m_pDev->GetCounters().m_uiDrawCalls, 1u);
    EXPECT_EQ(m_pDev->GetCounters().m_uiTriangles, 4u);
    // Indices past the index buffer, or reaching past the vertex buffer, are refused.
    EXPECT_EQ(m_pDev->DrawIndexedPrimitive(PLATPT_TRIANGLELIST, 0, 4, 0, 2 * kMaxQuads + 1),
              PLATERR_INVALIDCALL);
    // The refused draw above asks for 33 triangles, which is 99 indices against the 96 in the
    // buffer. Here the second argument shifts the vertex numbers by 62, so indices 0 to 3 reach
    // vertices 62 to 65, past the 64 in the vertex buffer.
    EXPECT_EQ(m_pDev->SetIndices(m_pIB, 4 * kMaxQuads - 2), PLAT_OK);
    EXPECT_EQ(m_pDev->DrawIndexedPrimitive(PLATPT_TRIANGLELIST, 0, 4, 0, 2), PLATERR_INVALIDCALL);
    uint8_t* p = nullptr;
    m_pVB->Lock(0, 0, &p, 0);
    // Even a draw that is otherwise valid is refused while the vertex buffer is locked.
    EXPECT_EQ(m_pDev->DrawIndexedPrimitive(PLATPT_TRIANGLELIST, 0, 4, 0, 2),
              PLATERR_INVALIDCALL); // locked
    m_pVB->Unlock();
    // Refused draws leave the counters unchanged.
    EXPECT_EQ(m_pDev->GetCounters().m_uiDrawCalls, 1u);
    EXPECT_EQ(m_pDev->EndScene(), PLAT_OK);
    EXPECT_EQ(m_pDev->EndScene(), PLATERR_INVALIDCALL);
}

TEST(PlatGfxNullTest, DummyVideoDriverGivesTheNullDeviceWithTheSameBookkeeping)
{
    // Set before the window and graphics object are created; this test expects PlatGfxCreate to
    // return the null device under the dummy driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(PlatRegisterWindowClass("vla_gamewindow"));
    PlatWindow* win = PlatCreateWindow("null", 800, 600, true);
    ASSERT_NE(win, nullptr);
    PlatGfx* gfx = PlatGfxCreate();
    ASSERT_NE(gfx, nullptr);
    EXPECT_TRUE(gfx->IsNull());
    PlatAdapterIdentifier id;
    gfx->GetAdapterIdentifier(id);
    EXPECT_EQ(id.m_strDescription, "Velora null graphics device");
    PlatDisplayMode desk;
    gfx->GetAdapterDisplayMode(desk);
    // Modes: the fixed sizes up to the desktop, 16- and 32-bit each.
    ASSERT_GE(gfx->GetAdapterModeCount(), 4u);
    PlatDisplayMode m;
    // These checks require modes in 16/32-bit pairs per size: index 2 is 800 wide in R5G6B5, and
    // index 3 is its 32-bit partner.
    ASSERT_EQ(gfx->EnumAdapterModes(2, m), PLAT_OK);
    EXPECT_EQ(m.m_uiWidth, 800u);
    EXPECT_EQ(m.m_uiFormat, uint32_t(PLATFMT_R5G6B5));
    ASSERT_EQ(gfx->EnumAdapterModes(3, m), PLAT_OK);
    EXPECT_EQ(m.m_uiFormat, uint32_t(PLATFMT_X8R8G8B8));
    // An index equal to the count is one past the last mode.
    EXPECT_EQ(gfx->EnumAdapterModes(gfx->GetAdapterModeCount(), m), PLATERR_INVALIDCALL);
    EXPECT_EQ(gfx->CheckDeviceFormat(PLATFMT_X8R8G8B8, PLATFMT_A4R4G4B4), PLAT_OK);
    // A8 is refused here, just as CreateTexture refuses it in the next test.
    EXPECT_EQ(gfx->CheckDeviceFormat(PLATFMT_X8R8G8B8, PLATFMT_A8), PLATERR_NOTAVAILABLE);

    PlatPresentParams pp;
    pp.m_uiBackBufferWidth = 800;
    pp.m_uiBackBufferHeight = 600;
    pp.m_uiBackBufferFormat = PLATFMT_R5G6B5;
    pp.m_bWindowed = true;
    PlatGfxDevice* dev = nullptr;
    ASSERT_EQ(gfx->CreateDevice(win, pp, &dev), PLAT_OK);
    PlatIndexBuffer* ib = nullptr;
    PlatVertexBuffer* vb = nullptr;
    // Twelve bytes hold six indices and 160 bytes hold four vertices: one quad.
    ASSERT_EQ(dev->CreateIndexBuffer(12, 0, PLATFMT_INDEX16, PLATPOOL_MANAGED, &ib), PLAT_OK);
    ASSERT_EQ(dev->CreateVertexBuffer(160, 0, PLATFVF_VLAVERTEX, PLATPOOL_DEFAULT, &vb), PLAT_OK);
    uint8_t* p = nullptr;
    ib->Lock(0, 0, &p, 0);
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(p, idx, sizeof(idx));
    ib->Unlock();
    dev->SetIndices(ib, 0);
    dev->SetStreamSource(0, vb, 40);
    dev->SetVertexShader(PLATFVF_VLAVERTEX);
    dev->BeginScene();
    dev->Clear(PLATCLEAR_TARGET, 0xFFFFFFFF, 0, 0);
    // The null device validates and counts draws the same way: one call, two triangles.
    EXPECT_EQ(dev->DrawIndexedPrimitive(PLATPT_TRIANGLELIST, 0, 4, 0, 2), PLAT_OK);
    dev->EndScene();
    EXPECT_EQ(dev->Present(), PLAT_OK);
    EXPECT_EQ(dev->GetCounters().m_uiDrawCalls, 1u);
    EXPECT_EQ(dev->GetCounters().m_uiTriangles, 2u);
    EXPECT_EQ(dev->GetCounters().m_uiPresents, 1u);
    PlatSurface* s = nullptr;
    ASSERT_EQ(dev->CreateImageSurface(800, 600, PLATFMT_A8R8G8B8, &s), PLAT_OK);
    EXPECT_EQ(dev->GetFrontBuffer(s), PLAT_OK); // no output: a black picture
    PlatLockedRect r;
    s->LockRect(r, 0);
    // One pixel inside the surface, which must be opaque black.
    EXPECT_EQ(static_cast<uint32_t*>(r.m_pBits)[1234], 0xFF000000u);
    s->UnlockRect();
    EXPECT_EQ(s->Release(), 0u);
    // Unbound before the releases so each count can reach zero.
    dev->SetStreamSource(0, nullptr, 0);
    dev->SetIndices(nullptr, 0);
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(ib->Release(), 0u);
    EXPECT_EQ(dev->Release(), 0u);
    EXPECT_EQ(gfx->Release(), 0u);
    PlatDestroyWindow(win);
    PlatUnregisterWindowClass();
}

TEST(PlatGfxNullTest, AReleasedDeviceOutlivedByATextureLeavesItHarmless)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(PlatRegisterWindowClass("vla_gamewindow"));
    PlatWindow* win = PlatCreateWindow("null", 64, 64, true);
    PlatGfx* gfx = PlatGfxCreate();
    PlatPresentParams pp;
    pp.m_uiBackBufferWidth = 64;
    pp.m_uiBackBufferHeight = 64;
    pp.m_uiBackBufferFormat = PLATFMT_X8R8G8B8;
    PlatGfxDevice* dev = nullptr;
    ASSERT_EQ(gfx->CreateDevice(win, pp, &dev), PLAT_OK);
    PlatTexture* tex = nullptr;
    // A level count of 0 asks for the full chain: 4 x 4, 2 x 2, 1 x 1.
    ASSERT_EQ(dev->CreateTexture(4, 4, 0, 0, PLATFMT_R5G6B5, PLATPOOL_MANAGED, &tex), PLAT_OK);
    EXPECT_EQ(tex->GetLevelCount(), 3u); // 4x4, 2x2, 1x1
    // The refused creation must leave tex pointing at the R5G6B5 texture, which is bound and
    // released below.
    EXPECT_EQ(dev->CreateTexture(4, 4, 1, 0, PLATFMT_A8, PLATPOOL_MANAGED, &tex),
              PLATERR_INVALIDCALL);
    dev->SetTexture(0, tex);
    // Releasing the device reaches zero even with tex bound, and drops the binding's reference
    // along with it.
    EXPECT_EQ(dev->Release(), 0u); // the device lets go of its bindings
    // Releasing the texture after its device is gone brings it to zero as well.
    EXPECT_EQ(tex->Release(), 0u);
    EXPECT_EQ(gfx->Release(), 0u);
    PlatDestroyWindow(win);
    PlatUnregisterWindowClass();
}
