// Device of the platform graphics layer (see plat_gfx_device.h).
#include "Platform/plat_gfx_device.h"
#include "Platform/plat_window_sdl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#if defined(NDEBUG) && !defined(PLAT_GL_DEBUG)
#define GL_CHECK(x) x
#else
#define GL_CHECK(x)                                                                                \
    do                                                                                             \
    {                                                                                              \
        x;                                                                                         \
        if (GLenum tmp_eErr = glGetError(); tmp_eErr != GL_NO_ERROR)                               \
            std::fprintf(stderr, "GL error 0x%x at %s:%d: %s\n", tmp_eErr, __FILE__, __LINE__,     \
                         #x);                                                                      \
    } while (0)
#endif

namespace platgfx
{
// Copies the present parameters before anything else, because SetDefaultStates sizes the viewport
// from the back buffer dimensions in m_Params.
CGfxDevice::CGfxDevice(CGfxAdapter* fp_pAdapter, const PlatPresentParams& fp_Params)
    : m_pAdapter(fp_pAdapter), m_Params(fp_Params)
{
    // Holds a reference on the adapter for the device's whole life; the destructor's final Release
    // balances it.
    m_pAdapter->AddRef();
    // Fills an identity ramp: i * 257 spreads 0..255 over the full 16-bit range (0 gives 0, 255
    // gives 65535), and its high byte is i again, so SetGammaRamp treats this ramp as identity.
    for (int i = 0; i < 256; ++i)
        m_Gamma.m_Red[i] = m_Gamma.m_Green[i] = m_Gamma.m_Blue[i] = uint16_t(i * 257);
    SetDefaultStates();
}

CGfxDevice::~CGfxDevice()
{
    // Drops the references held on bound textures and buffers first, so nothing below runs while
    // the device still holds them.
    UnbindAll();
    // Each resource still alive is detached from the device, so it no longer refers to a device
    // that is going away.
    for (CResource* tmp_pRes : m_Resources)
        tmp_pRes->Detach();
    m_Resources.clear();
    // A device without a GL context never created GL objects, so only the context path deletes
    // them.
    if (m_Context != nullptr)
    {
        for (auto& tmp_Prog : m_Programs)
            glDeleteProgram(tmp_Prog.second);
        if (m_uiPresentProg)
            glDeleteProgram(m_uiPresentProg);
        if (m_uiScaleProg)
            glDeleteProgram(m_uiScaleProg);
        // The quantise program is deleted inside DestroyTargets; the present and scale programs
        // exist only if a present ever needed them.
        glDeleteSamplers(GLsizei(PLAT_MAX_STAGES), m_Samplers);
        glDeleteTextures(1, &m_uiGammaTex);
        glDeleteVertexArrays(1, &m_uiVAO);
        DestroyTargets();
        SDL_GL_DeleteContext(m_Context);
    }
    // Released last, matching the AddRef in the constructor.
    m_pAdapter->Release();
}

void CGfxDevice::SetDefaultStates()
{
    // Every render state not set below starts at zero.
    std::fill(std::begin(m_RS), std::end(m_RS), 0u);
    // Render states are 32-bit words, so float states such as fog start and end are stored as the
    // float's raw bit pattern; memcpy copies the bits without an aliasing cast.
    auto f = [](float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    };
    m_RS[PLATRS_FILLMODE] = 3;
    m_RS[PLATRS_SHADEMODE] = 2;
    m_RS[PLATRS_ZWRITEENABLE] = 1;
    m_RS[PLATRS_LASTPIXEL] = 1;
    m_RS[PLATRS_SRCBLEND] = PLATBLEND_ONE;
    m_RS[PLATRS_DESTBLEND] = PLATBLEND_ZERO;
    m_RS[PLATRS_CULLMODE] = PLATCULL_CCW;
    m_RS[PLATRS_ZFUNC] = PLATCMP_LESSEQUAL;
    m_RS[PLATRS_ALPHAFUNC] = PLATCMP_ALWAYS;
    m_RS[PLATRS_FOGSTART] = f(0.0f);
    m_RS[PLATRS_FOGEND] = f(1.0f);
    m_RS[PLATRS_FOGDENSITY] = f(1.0f);
    m_RS[PLATRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    m_RS[PLATRS_LIGHTING] = 1;
    m_RS[PLATRS_COLORVERTEX] = 1;
    // Only stage 0 is enabled (modulate colour, take texture alpha); every later stage starts
    // disabled, which ends the stage chain that ApplyGLState builds its program key from.
    for (uint32_t s = 0; s < PLAT_MAX_STAGES; ++s)
    {
        std::fill(std::begin(m_TSS[s]), std::end(m_TSS[s]), 0u);
        m_TSS[s][PLATTSS_COLOROP] = s == 0 ? PLATTOP_MODULATE : PLATTOP_DISABLE;
        m_TSS[s][PLATTSS_ALPHAOP] = s == 0 ? PLATTOP_SELECTARG1 : PLATTOP_DISABLE;
        m_TSS[s][PLATTSS_COLORARG1] = PLATTA_TEXTURE;
        m_TSS[s][PLATTSS_COLORARG2] = PLATTA_CURRENT;
        m_TSS[s][PLATTSS_ALPHAARG1] = PLATTA_TEXTURE;
        m_TSS[s][PLATTSS_ALPHAARG2] = PLATTA_CURRENT;
        // Each stage reads the texture coordinate set with its own index by default.
        m_TSS[s][PLATTSS_TEXCOORDINDEX] = s;
        m_TSS[s][PLATTSS_ADDRESSU] = PLATTADDRESS_WRAP;
        m_TSS[s][PLATTSS_ADDRESSV] = PLATTADDRESS_WRAP;
        m_TSS[s][PLATTSS_ADDRESSW] = PLATTADDRESS_WRAP;
        m_TSS[s][PLATTSS_MAGFILTER] = PLATTEXF_POINT;
        m_TSS[s][PLATTSS_MINFILTER] = PLATTEXF_POINT;
        m_TSS[s][PLATTSS_MIPFILTER] = PLATTEXF_NONE;
        m_TSS[s][PLATTSS_MAXANISOTROPY] = 1;
    }
    // The viewport covers the whole back buffer with a depth range of 0 to 1.
    m_Viewport =
        PlatViewport{0, 0, m_Params.m_uiBackBufferWidth, m_Params.m_uiBackBufferHeight, 0.0f, 1.0f};
    // Marks everything dirty so the next ApplyGLState pushes the whole default state to GL rather
    // than trusting what GL holds.
    m_bProgramDirty = m_bUniformsDirty = m_bBlendDirty = m_bCullDirty = m_bScissorDirty = true;
    // One bit per stage; setting the low eight bits makes ApplyGLState rebuild every sampler.
    m_SamplerDirty = 0xFF;
}

void CGfxDevice::UnbindAll()
{
    for (auto& tmp_pTex : m_pTextures)
    {
        if (tmp_pTex != nullptr)
            tmp_pTex->Release();
        tmp_pTex = nullptr;
    }
    if (m_pStream != nullptr)
        m_pStream->Release();
    m_pStream = nullptr;
    if (m_pIndices != nullptr)
        m_pIndices->Release();
    m_pIndices = nullptr;
    // With the textures unbound the stage chain's texture flags change, so both the bindings and
    // the program must be rebuilt.
    m_bTexturesDirty = m_bProgramDirty = true;
}

bool CGfxDevice::InitGL(SDL_Window* fp_pWindow, SDL_GLContext fp_Context)
{
    // A context handed in (the adapter's probe context) is reused only if it can be made current
    // on this window; otherwise it is deleted and a fresh one is created.
    if (fp_Context != nullptr && SDL_GL_MakeCurrent(fp_pWindow, fp_Context) != 0)
    {
        SDL_GL_DeleteContext(fp_Context);
        fp_Context = nullptr;
    }
    if (fp_Context == nullptr)
    {
        // The attributes must be set before SDL_GL_CreateContext, since they only affect the next
        // context created.
        SetCoreContextAttributes();
        fp_Context = SDL_GL_CreateContext(fp_pWindow);
        if (fp_Context == nullptr)
            return false;
    }
    m_Context = fp_Context;
    m_pWindow = fp_pWindow;
    // Makes the kept context current even when it was just created, so every GL call below goes to
    // it.
    SDL_GL_MakeCurrent(fp_pWindow, m_Context);
    // Swap interval and pacing are set now that a context exists for SDL_GL_SetSwapInterval.
    ApplyPresentationInterval();
    // 16-bit render targets are allocated as GL_RGB565 only on GL 4.1 or with the ES2
    // compatibility extension; otherwise CreateTargets falls back to RGBA8 with a quantising pass.
    m_bRGB565Storage =
        epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");

    // Byte alignment lets uploads and readbacks use tightly packed rows of any width, such as
    // 3-byte pixels on odd widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A core context needs a vertex array object bound before any attribute setup or draw.
    glGenVertexArrays(1, &m_uiVAO);
    glBindVertexArray(m_uiVAO);
    // One sampler object per stage stays bound to its unit; its parameters override the texture's
    // own, which is why Present unbinds samplers when it filters with texture parameters.
    glGenSamplers(GLsizei(PLAT_MAX_STAGES), m_Samplers);
    for (uint32_t s = 0; s < PLAT_MAX_STAGES; ++s)
        glBindSampler(s, m_Samplers[s]);

    // SetGammaRamp uploads the current ramp, identity from the constructor, into this lookup
    // texture.
    glGenTextures(1, &m_uiGammaTex);
    SetGammaRamp(0, m_Gamma);
    // The device has no depth buffer, so depth testing stays off.
    glDisable(GL_DEPTH_TEST);
    return CreateTargets();
}

bool CGfxDevice::CreateTargets()
{
    // Both targets take the back buffer size; Reset rebuilds them when the size or format changes.
    const GLsizei w = GLsizei(m_Params.m_uiBackBufferWidth);
    const GLsizei h = GLsizei(m_Params.m_uiBackBufferHeight);
    // A 16-bit back buffer really stores 16-bit colour.
    const bool tmp_b16 = (m_Params.m_uiBackBufferFormat == PLATFMT_R5G6B5 ||
                          m_Params.m_uiBackBufferFormat == PLATFMT_X1R5G5B5) &&
                         m_bRGB565Storage;
    // Builds one single-level, nearest-filtered colour texture, attaches it to a new framebuffer
    // and clears it to opaque black; it leaves that framebuffer bound, which CreateTargets undoes
    // by clearing m_bTargetBound.
    auto tmp_MakeTarget = [&](GLuint& fp_uiFBO, GLuint& fp_uiTex) -> bool
    {
        glGenTextures(1, &fp_uiTex);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, fp_uiTex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, tmp_b16 ? GL_RGB565 : GL_RGBA8, w, h, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fp_uiFBO);
        glBindFramebuffer(GL_FRAMEBUFFER, fp_uiFBO);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fp_uiTex, 0);
        // Completeness is checked before the clear, since clearing an incomplete framebuffer is a
        // GL error.
        bool tmp_bOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return tmp_bOk;
    };
    // The front target is made only if the back one succeeded; the front one keeps the last
    // presented picture for GetFrontBuffer and the window.
    bool tmp_bOk =
        tmp_MakeTarget(m_uiFBO, m_uiColorTex) && tmp_MakeTarget(m_uiFrontFBO, m_uiFrontTex);
    // Without 565 storage a 16-bit back buffer is rendered at 8 bits per channel and reduced on
    // present: uLevels gives 31, 63, 31 steps for R5G6B5 and 31, 31, 31 for X1R5G5B5.
    if (!m_bRGB565Storage && (m_Params.m_uiBackBufferFormat == PLATFMT_R5G6B5 ||
                              m_Params.m_uiBackBufferFormat == PLATFMT_X1R5G5B5))
    {
        m_uiQuantiseProg = CompileProgram(kPresentVertexShader, kQuantiseFragmentShader);
        glUseProgram(m_uiQuantiseProg);
        glUniform1i(glGetUniformLocation(m_uiQuantiseProg, "uPicture"), 0);
        const float tmp_fGreen = m_Params.m_uiBackBufferFormat == PLATFMT_R5G6B5 ? 63.0f : 31.0f;
        glUniform3f(glGetUniformLocation(m_uiQuantiseProg, "uLevels"), 31.0f, tmp_fGreen, 31.0f);
        // glUseProgram above replaced the current program, so the cached one is forgotten and the
        // next draw reselects its own.
        m_uiProgram = 0;
        m_bProgramDirty = true;
    }
    // New targets mean the framebuffer, viewport, scissor and screen-size uniform must all be sent
    // again.
    m_bTexturesDirty = m_bScissorDirty = m_bUniformsDirty = true;
    m_bTargetBound = false;
    return tmp_bOk;
}

void CGfxDevice::DestroyTargets()
{
    // Names are zeroed after deletion so a second call, or a later Reset, deletes nothing twice.
    glDeleteFramebuffers(1, &m_uiFBO);
    glDeleteFramebuffers(1, &m_uiFrontFBO);
    glDeleteTextures(1, &m_uiColorTex);
    glDeleteTextures(1, &m_uiFrontTex);
    m_uiFBO = m_uiFrontFBO = m_uiColorTex = m_uiFrontTex = 0;
    // The quantise program belongs with the targets because CreateTargets decides whether it is
    // needed.
    if (m_uiQuantiseProg != 0)
        glDeleteProgram(m_uiQuantiseProg);
    m_uiQuantiseProg = 0;
}

namespace
{
// Monotonic time in nanoseconds, the default clock for frame pacing.
uint64_t SteadyNow()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}
// Default sleep for frame pacing.
void SteadySleep(uint64_t fp_uiNs)
{
    std::this_thread::sleep_for(std::chrono::nanoseconds(fp_uiNs));
}
} // namespace

// The default interval and ONE present once per refresh period, TWO to FOUR once per so many
// periods; IMMEDIATE never waits.
void CGfxDevice::ApplyPresentationInterval()
{
    // Maps the interval to refresh periods per present: immediate gives 0, 2 to 4 give themselves,
    // and any other value gives 1.
    const uint32_t tmp_uiInterval = m_Params.m_uiPresentationInterval;
    uint32_t tmp_uiPeriods = 1;
    if (tmp_uiInterval == PLATPRESENT_INTERVAL_IMMEDIATE)
        tmp_uiPeriods = 0;
    else if (tmp_uiInterval >= 2 && tmp_uiInterval <= 4)
        tmp_uiPeriods = tmp_uiInterval;
    // Drivers may refuse intervals above 1; then vsync stays at one period and PaceFrame's sleep
    // supplies the rest.
    if (IsGL() && SDL_GL_SetSwapInterval(int(tmp_uiPeriods)) != 0 && tmp_uiPeriods > 1)
        SDL_GL_SetSwapInterval(1); // the waiting below makes up the other periods
    // Windowed mode paces to the desktop refresh rate; full screen uses the requested rate when
    // one is given, and an unknown rate counts as 60 Hz.
    uint32_t tmp_uiHz = m_pAdapter->GetRefreshRate();
    if (!m_Params.m_bWindowed && m_Params.m_uiFullScreenRefreshRate != 0)
        tmp_uiHz = m_Params.m_uiFullScreenRefreshRate;
    if (tmp_uiHz == 0)
        tmp_uiHz = 60;
    // Time between presents, for example 2 periods at 60 Hz gives 2 * 1e9 / 60 = 33,333,333 ns;
    // immediate gives 0, which turns pacing off.
    m_uiPaceNs = uint64_t(tmp_uiPeriods) * 1000000000u / tmp_uiHz;
    // Zero means no present yet, so the first present after a change never waits.
    m_uiLastPresentNs = 0;
}

// Waits out the rest of the refresh period after a present that came too soon. A driver that
// really waits for the display leaves (next to) nothing to wait; a late frame waits nothing
// and starts a new period.
void CGfxDevice::PaceFrame()
{
    // Immediate presentation never paces.
    if (m_uiPaceNs == 0)
        return;
    // A test clock set through PlatGfxTestSetPacingClock replaces the steady clock.
    uint64_t (*tmp_pfnNow)() = m_pfnPaceNow != nullptr ? m_pfnPaceNow : SteadyNow;
    const uint64_t tmp_uiNow = tmp_pfnNow();
    const uint64_t tmp_uiDue = m_uiLastPresentNs + m_uiPaceNs;
    // Example at 16,666,666 ns pacing: last 100,000,000, now 110,000,000, due 116,666,666, so it
    // sleeps 6,666,666 and records the due time rather than the wake time, so oversleeping does
    // not accumulate; a present at 120,000,000 sleeps nothing and starts a new period from now.
    if (m_uiLastPresentNs != 0 && tmp_uiNow < tmp_uiDue)
    {
        (m_pfnPaceSleep != nullptr ? m_pfnPaceSleep : SteadySleep)(tmp_uiDue - tmp_uiNow);
        m_uiLastPresentNs = tmp_uiDue;
    }
    else
        m_uiLastPresentNs = tmp_uiNow;
}

PlatResult CGfxDevice::Reset(const PlatPresentParams& fp_Params)
{
    // A test hook can make the next resets fail as lost, counting down one per call.
    if (m_iFailResets > 0)
    {
        --m_iFailResets;
        return PLATERR_DEVICELOST;
    }
    // Objects of the default pool must be gone before a reset, as on the original API.
    if (m_iDefaultPoolObjects > 0 || fp_Params.m_uiBackBufferWidth == 0 ||
        fp_Params.m_uiBackBufferHeight == 0)
        return PLATERR_INVALIDCALL;
    // Compared before m_Params is overwritten; only a change of size or format needs new targets.
    const bool tmp_bResize = fp_Params.m_uiBackBufferWidth != m_Params.m_uiBackBufferWidth ||
                             fp_Params.m_uiBackBufferHeight != m_Params.m_uiBackBufferHeight ||
                             fp_Params.m_uiBackBufferFormat != m_Params.m_uiBackBufferFormat;
    // The new parameters must be in place before SetDefaultStates (viewport) and
    // ApplyPresentationInterval (pacing) read them.
    m_Params = fp_Params;
    UnbindAll();
    SetDefaultStates();
    m_bInScene = false;
    // A successful reset ends a lost state.
    m_iLostState = PLAT_OK;
    ApplyPresentationInterval();
    // Without GL there are no targets to rebuild; a failed rebuild reports PLATERR_NOTAVAILABLE.
    if (IsGL() && tmp_bResize)
    {
        DestroyTargets();
        if (!CreateTargets())
            return PLATERR_NOTAVAILABLE;
    }
    return PLAT_OK;
}

PlatResult CGfxDevice::CreateIndexBuffer(uint32_t fp_uiLength, uint32_t, uint32_t fp_uiFormat,
                                         uint32_t fp_uiPool, PlatIndexBuffer** fp_ppBuffer)
{
    // Only 16- and 32-bit index formats are accepted; the usage argument is ignored.
    if (fp_ppBuffer == nullptr || fp_uiLength == 0 ||
        (fp_uiFormat != PLATFMT_INDEX16 && fp_uiFormat != PLATFMT_INDEX32))
        return PLATERR_INVALIDCALL;
    *fp_ppBuffer = new CIndexBuffer(this, fp_uiLength, fp_uiFormat, fp_uiPool);
    return PLAT_OK;
}

PlatResult CGfxDevice::CreateVertexBuffer(uint32_t fp_uiLength, uint32_t, uint32_t,
                                          uint32_t fp_uiPool, PlatVertexBuffer** fp_ppBuffer)
{
    // Usage and vertex format arguments are ignored; the device draws one fixed vertex layout.
    if (fp_ppBuffer == nullptr || fp_uiLength == 0)
        return PLATERR_INVALIDCALL;
    *fp_ppBuffer = new CVertexBuffer(this, fp_uiLength, fp_uiPool);
    return PLAT_OK;
}

PlatResult CGfxDevice::CreateTexture(uint32_t fp_uiWidth, uint32_t fp_uiHeight,
                                     uint32_t fp_uiLevels, uint32_t, uint32_t fp_uiFormat,
                                     uint32_t fp_uiPool, PlatTexture** fp_ppTexture)
{
    // Rejects sizes above the adapter's maximum texture width in either dimension and formats the
    // adapter marks unusable.
    if (fp_ppTexture == nullptr || fp_uiWidth == 0 || fp_uiHeight == 0 ||
        !m_pAdapter->IsUsable(fp_uiFormat) || fp_uiWidth > m_pAdapter->GetMaxTextureSize() ||
        fp_uiHeight > m_pAdapter->GetMaxTextureSize())
        return PLATERR_INVALIDCALL;
    // Counts the levels of a full mip chain down to 1x1: for 256x64 the loop stops when both shift
    // to zero at 9, giving 256, 128, ... 1.
    uint32_t tmp_uiFull = 1;
    while ((fp_uiWidth >> tmp_uiFull) > 0 || (fp_uiHeight >> tmp_uiFull) > 0)
        ++tmp_uiFull;
    // Zero asks for the full chain; larger requests are clamped to it.
    uint32_t tmp_uiLevels = fp_uiLevels == 0 ? tmp_uiFull : std::min(fp_uiLevels, tmp_uiFull);
    *fp_ppTexture =
        new CTexture(this, fp_uiWidth, fp_uiHeight, tmp_uiLevels, fp_uiFormat, fp_uiPool);
    return PLAT_OK;
}

PlatResult CGfxDevice::CreateImageSurface(uint32_t fp_uiWidth, uint32_t fp_uiHeight,
                                          uint32_t fp_uiFormat, PlatSurface** fp_ppSurface)
{
    // A format for which PlatFormatBytesPerPixel returns zero is rejected.
    if (fp_ppSurface == nullptr || fp_uiWidth == 0 || fp_uiHeight == 0 ||
        PlatFormatBytesPerPixel(fp_uiFormat) == 0)
        return PLATERR_INVALIDCALL;
    *fp_ppSurface = new CSurface(fp_uiWidth, fp_uiHeight, fp_uiFormat);
    return PLAT_OK;
}

PlatResult CGfxDevice::SetIndices(PlatIndexBuffer* fp_pBuffer, uint32_t fp_uiBaseVertex)
{
    // AddRef before Release, so setting the buffer already bound never drops its count to zero in
    // between.
    if (fp_pBuffer != nullptr)
        fp_pBuffer->AddRef();
    if (m_pIndices != nullptr)
        m_pIndices->Release();
    m_pIndices = static_cast<CIndexBuffer*>(fp_pBuffer);
    // The base vertex is added to every index in DrawIndexedPrimitive.
    m_uiBaseVertex = fp_uiBaseVertex;
    return PLAT_OK;
}

PlatResult CGfxDevice::SetStreamSource(uint32_t fp_uiStream, PlatVertexBuffer* fp_pBuffer,
                                       uint32_t fp_uiStride)
{
    // Only stream 0 exists.
    if (fp_uiStream != 0)
        return PLATERR_INVALIDCALL;
    if (fp_pBuffer != nullptr)
        fp_pBuffer->AddRef();
    if (m_pStream != nullptr)
        m_pStream->Release();
    m_pStream = static_cast<CVertexBuffer*>(fp_pBuffer);
    m_uiStride = fp_uiStride;
    return PLAT_OK;
}

PlatResult CGfxDevice::SetRenderState(uint32_t fp_uiState, uint32_t fp_uiValue)
{
    if (fp_uiState >= PLAT_RENDERSTATE_COUNT)
        return PLATERR_INVALIDCALL;
    // Unchanged values are not counted and mark nothing dirty.
    if (m_RS[fp_uiState] == fp_uiValue)
        return PLAT_OK;
    m_RS[fp_uiState] = fp_uiValue;
    ++m_Counters.m_uiStateChanges;
    // Each state marks only the GL work it affects; states not listed are stored and read when
    // needed, or not used at all.
    switch (fp_uiState)
    {
    case PLATRS_ALPHABLENDENABLE:
    case PLATRS_SRCBLEND:
    case PLATRS_DESTBLEND:
        m_bBlendDirty = true;
        break;
    case PLATRS_CULLMODE:
        m_bCullDirty = true;
        break;
    case PLATRS_FOGENABLE:
    case PLATRS_SPECULARENABLE:
    case PLATRS_ALPHATESTENABLE:
    case PLATRS_ALPHAFUNC:
        m_bProgramDirty = true;
        break;
    case PLATRS_FOGCOLOR:
    case PLATRS_TEXTUREFACTOR:
    case PLATRS_ALPHAREF:
        m_bUniformsDirty = true;
        break;
    default:
        break;
    }
    return PLAT_OK;
}

PlatResult CGfxDevice::SetTextureStageState(uint32_t fp_uiStage, uint32_t fp_uiType,
                                            uint32_t fp_uiValue)
{
    if (fp_uiStage >= PLAT_MAX_STAGES || fp_uiType >= PLAT_TSS_COUNT)
        return PLATERR_INVALIDCALL;
    if (m_TSS[fp_uiStage][fp_uiType] == fp_uiValue)
        return PLAT_OK;
    m_TSS[fp_uiStage][fp_uiType] = fp_uiValue;
    ++m_Counters.m_uiStateChanges;
    // Operation and argument types and the coordinate index change the generated shader; every
    // other type is a sampler setting and marks only its stage, for example stage 2 sets bit 4.
    if (fp_uiType <= PLATTSS_ALPHAARG2 || fp_uiType == PLATTSS_TEXCOORDINDEX)
        m_bProgramDirty = true;
    else
        m_SamplerDirty |= 1u << fp_uiStage;
    return PLAT_OK;
}

PlatResult CGfxDevice::SetTexture(uint32_t fp_uiStage, PlatTexture* fp_pTexture)
{
    if (fp_uiStage >= PLAT_MAX_STAGES)
        return PLATERR_INVALIDCALL;
    // Rebinding the same texture changes nothing and is not counted as a bind.
    if (m_pTextures[fp_uiStage] == fp_pTexture)
        return PLAT_OK;
    if (fp_pTexture != nullptr)
        fp_pTexture->AddRef();
    if (m_pTextures[fp_uiStage] != nullptr)
        m_pTextures[fp_uiStage]->Release();
    m_pTextures[fp_uiStage] = fp_pTexture;
    ++m_Counters.m_uiTextureBinds;
    m_bTexturesDirty = m_bProgramDirty = true;
    return PLAT_OK;
}

void CGfxDevice::UpdateSampler(uint32_t s)
{
    const GLuint tmp_uiSampler = m_Samplers[s];
    const uint32_t* tss = m_TSS[s];
    // Only U and V are set on the 2D sampler.
    glSamplerParameteri(tmp_uiSampler, GL_TEXTURE_WRAP_S, AddressGL(tss[PLATTSS_ADDRESSU]));
    glSamplerParameteri(tmp_uiSampler, GL_TEXTURE_WRAP_T, AddressGL(tss[PLATTSS_ADDRESSV]));
    // Any filter value at or above linear is treated as linear.
    const bool tmp_bMagLinear = tss[PLATTSS_MAGFILTER] >= PLATTEXF_LINEAR;
    const bool tmp_bMinLinear = tss[PLATTSS_MINFILTER] >= PLATTEXF_LINEAR;
    glSamplerParameteri(tmp_uiSampler, GL_TEXTURE_MAG_FILTER,
                        tmp_bMagLinear ? GL_LINEAR : GL_NEAREST);
    GLint tmp_iMin;
    // No mip filter samples only the base level; point picks the nearest level; any other value
    // blends two levels.
    switch (tss[PLATTSS_MIPFILTER])
    {
    case PLATTEXF_NONE:
        tmp_iMin = tmp_bMinLinear ? GL_LINEAR : GL_NEAREST;
        break;
    case PLATTEXF_POINT:
        tmp_iMin = tmp_bMinLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        break;
    default:
        tmp_iMin = tmp_bMinLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        break;
    }
    glSamplerParameteri(tmp_uiSampler, GL_TEXTURE_MIN_FILTER, tmp_iMin);
    // The border colour is packed ARGB, for example 0x80FF0000 gives red 1.0, green and blue 0 and
    // alpha 128/255.
    const uint32_t c = tss[PLATTSS_BORDERCOLOR];
    const GLfloat tmp_Border[4] = {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f,
                                   (c & 255) / 255.0f, (c >> 24) / 255.0f};
    glSamplerParameterfv(tmp_uiSampler, GL_TEXTURE_BORDER_COLOR, tmp_Border);
    float tmp_fBias;
    // The bias state holds a float's bit pattern, copied back into a float.
    std::memcpy(&tmp_fBias, &tss[PLATTSS_MIPMAPLODBIAS], 4);
    glSamplerParameterf(tmp_uiSampler, GL_TEXTURE_LOD_BIAS, tmp_fBias);
    // The max mip level state becomes the minimum LOD: 2 keeps the sampler off levels 0 and 1.
    glSamplerParameterf(tmp_uiSampler, GL_TEXTURE_MIN_LOD, float(tss[PLATTSS_MAXMIPLEVEL]));
}

GLuint CGfxDevice::ProgramFor(const ProgramKey& fp_Key)
{
    // Programs are cached by the key's bytes, so equal stage setups share one compiled program.
    const std::string tmp_strKey = fp_Key.Bytes();
    auto tmp_It = m_Programs.find(tmp_strKey);
    if (tmp_It != m_Programs.end())
        return tmp_It->second;
    GLuint tmp_uiProg = CompileProgram(kVertexShader, GenerateFragmentShader(fp_Key));
    glUseProgram(tmp_uiProg);
    // Each texture sampler uniform uTexN is tied to unit N once, at creation; stages whose shader
    // has no such uniform get -1 and are skipped.
    for (int i = 0; i < fp_Key.m_Count; ++i)
        if (GLint tmp_iLoc = glGetUniformLocation(tmp_uiProg, ("uTex" + std::to_string(i)).c_str());
            tmp_iLoc >= 0)
            glUniform1i(tmp_iLoc, i);
    m_Programs.emplace(tmp_strKey, tmp_uiProg);
    return tmp_uiProg;
}

// Mirrors whatever changed since the last draw into GL.
void CGfxDevice::ApplyGLState()
{
    // Present and CreateTargets leave other framebuffers bound and clear this flag, so the back
    // buffer, its viewport and the vertex array are restored before drawing.
    if (!m_bTargetBound)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_uiFBO);
        glViewport(0, 0, GLsizei(m_Params.m_uiBackBufferWidth),
                   GLsizei(m_Params.m_uiBackBufferHeight));
        // Draws keep the back buffer's alpha untouched; Clear opens the mask only for its own
        // clear.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE); // the back buffer has no alpha
        glBindVertexArray(m_uiVAO);
        m_bTargetBound = true;
    }
    if (m_bScissorDirty)
    {
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom: with a 480-high back buffer and a viewport at y
        // 100, height 200, the scissor starts at 480 - 300 = 180.
        const GLint y =
            GLint(m_Params.m_uiBackBufferHeight) - GLint(m_Viewport.m_uiY + m_Viewport.m_uiHeight);
        glScissor(GLint(m_Viewport.m_uiX), y, GLsizei(m_Viewport.m_uiWidth),
                  GLsizei(m_Viewport.m_uiHeight));
        m_bScissorDirty = false;
    }
    if (m_bBlendDirty)
    {
        if (m_RS[PLATRS_ALPHABLENDENABLE])
        {
            glEnable(GL_BLEND);
            // Colour uses the requested factors, while ZERO, ONE keeps destination alpha as it
            // was.
            glBlendFuncSeparate(BlendFactorGL(m_RS[PLATRS_SRCBLEND]),
                                BlendFactorGL(m_RS[PLATRS_DESTBLEND]), GL_ZERO, GL_ONE);
        }
        else
            glDisable(GL_BLEND);
        m_bBlendDirty = false;
    }
    if (m_bCullDirty)
    {
        // Windings are as seen on screen in both APIs: GL's counter-clockwise front faces are
        // the ones culled by the counter-clockwise mode.
        const uint32_t tmp_uiCull = m_RS[PLATRS_CULLMODE];
        if (tmp_uiCull == PLATCULL_CCW || tmp_uiCull == PLATCULL_CW)
        {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(tmp_uiCull == PLATCULL_CCW ? GL_FRONT : GL_BACK);
        }
        else
            glDisable(GL_CULL_FACE);
        m_bCullDirty = false;
    }
    if (m_SamplerDirty != 0)
    {
        for (uint32_t s = 0; s < PLAT_MAX_STAGES; ++s)
            if (m_SamplerDirty & (1u << s))
                UpdateSampler(s);
        m_SamplerDirty = 0;
    }
    if (m_bTexturesDirty)
    {
        // Each bound texture defines its levels before any binding, then every unit is bound, with
        // 0 for empty stages.
        for (uint32_t s = 0; s < PLAT_MAX_STAGES; ++s)
            if (m_pTextures[s] != nullptr)
                static_cast<CTexture*>(m_pTextures[s])->DefineLevels();
        for (uint32_t s = 0; s < PLAT_MAX_STAGES; ++s)
        {
            glActiveTexture(GL_TEXTURE0 + s);
            glBindTexture(GL_TEXTURE_2D, m_pTextures[s] != nullptr
                                             ? static_cast<CTexture*>(m_pTextures[s])->GetGLName()
                                             : 0);
        }
        m_bTexturesDirty = false;
    }
    if (m_bProgramDirty)
    {
        ProgramKey tmp_Key;
        // Unused stage slots are zeroed so two keys with the same enabled stages have equal bytes
        // and share a cached program.
        std::memset(tmp_Key.m_Stages, 0, sizeof(tmp_Key.m_Stages));
        for (uint32_t s = 0; s < PLAT_MAX_STAGES; ++s)
        {
            const uint32_t* tss = m_TSS[s];
            // The chain ends at the first stage whose colour op is disabled; later stages are
            // ignored even if enabled.
            if (tss[PLATTSS_COLOROP] == PLATTOP_DISABLE)
                break;
            StageKey& k = tmp_Key.m_Stages[tmp_Key.m_Count++];
            k.m_ColorOp = uint8_t(tss[PLATTSS_COLOROP]);
            k.m_ColorArg1 = uint8_t(tss[PLATTSS_COLORARG1]);
            k.m_ColorArg2 = uint8_t(tss[PLATTSS_COLORARG2]);
            k.m_AlphaOp = uint8_t(tss[PLATTSS_ALPHAOP]);
            k.m_AlphaArg1 = uint8_t(tss[PLATTSS_ALPHAARG1]);
            k.m_AlphaArg2 = uint8_t(tss[PLATTSS_ALPHAARG2]);
            // Only the low 16 bits of the coordinate index count; 1 selects the second coordinate
            // set, every other value the first.
            k.m_TexCoord = (tss[PLATTSS_TEXCOORDINDEX] & 0xFFFF) == 1 ? 1 : 0;
            k.m_HasTexture = m_pTextures[s] != nullptr;
        }
        tmp_Key.m_Fog = m_RS[PLATRS_FOGENABLE] != 0;
        tmp_Key.m_Specular = m_RS[PLATRS_SPECULARENABLE] != 0;
        tmp_Key.m_AlphaFunc =
            m_RS[PLATRS_ALPHATESTENABLE] ? uint8_t(m_RS[PLATRS_ALPHAFUNC]) : uint8_t(0);
        GLuint tmp_uiProg = ProgramFor(tmp_Key);
        // Uniform values belong to each program, so switching programs requires sending them
        // again.
        if (tmp_uiProg != m_uiProgram)
        {
            m_uiProgram = tmp_uiProg;
            m_bUniformsDirty = true;
        }
        glUseProgram(m_uiProgram);
        m_bProgramDirty = false;
    }
    if (m_bUniformsDirty)
    {
        auto tmp_Color = [](uint32_t c, GLfloat* v)
        {
            v[0] = ((c >> 16) & 255) / 255.0f;
            v[1] = ((c >> 8) & 255) / 255.0f;
            v[2] = (c & 255) / 255.0f;
            v[3] = (c >> 24) / 255.0f;
        };
        GLfloat tmp_TF[4], tmp_Fog[4];
        tmp_Color(m_RS[PLATRS_TEXTUREFACTOR], tmp_TF);
        tmp_Color(m_RS[PLATRS_FOGCOLOR], tmp_Fog);
        glUniform2f(glGetUniformLocation(m_uiProgram, "uScreen"),
                    float(m_Params.m_uiBackBufferWidth), float(m_Params.m_uiBackBufferHeight));
        glUniform4fv(glGetUniformLocation(m_uiProgram, "uTFactor"), 1, tmp_TF);
        glUniform3fv(glGetUniformLocation(m_uiProgram, "uFogColor"), 1, tmp_Fog);
        // The alpha reference is compared on the 0-255 scale using its low byte only.
        glUniform1f(glGetUniformLocation(m_uiProgram, "uAlphaRef"),
                    float(m_RS[PLATRS_ALPHAREF] & 255));
        m_bUniformsDirty = false;
    }
}

PlatResult CGfxDevice::DrawIndexedPrimitive(uint32_t fp_uiType, uint32_t, uint32_t,
                                            uint32_t fp_uiStartIndex, uint32_t fp_uiPrimCount)
{
    // Only triangle lists from stream 0 with the fixed vertex stride and format, neither buffer
    // locked, inside a scene, are drawn.
    if (!m_bInScene || fp_uiType != PLATPT_TRIANGLELIST || m_pStream == nullptr ||
        m_pIndices == nullptr || m_uiStride != PLAT_VERTEX_STRIDE || m_uiFVF != PLATFVF_VLAVERTEX ||
        m_pStream->m_bLocked || m_pIndices->m_bLocked || fp_uiPrimCount == 0)
        return PLATERR_INVALIDCALL;
    // Parameter errors are still reported on a lost device; valid draws then succeed without
    // effect.
    if (m_iLostState != PLAT_OK)
        return PLAT_OK; // a lost device accepts work and does nothing

    // Check every index against both buffers, so no draw reads outside them.
    const bool tmp_b32 = m_pIndices->m_uiFormat == PLATFMT_INDEX32;
    const size_t tmp_uiIndexSize = tmp_b32 ? 4 : 2;
    const size_t tmp_uiCount = size_t(fp_uiPrimCount) * 3;
    // For example start 6 and 4 triangles is 12 indices; with 16-bit indices (6 + 12) * 2 = 36
    // bytes must fit in the buffer.
    if ((size_t(fp_uiStartIndex) + tmp_uiCount) * tmp_uiIndexSize > m_pIndices->m_Data.size())
        return PLATERR_INVALIDCALL;
    uint32_t tmp_uiMin = UINT32_MAX, tmp_uiMax = 0;
    CIndexBuffer& ib = *m_pIndices;
    // The index range found for this start and count is cached on the buffer, so repeating the
    // same draw skips the scan.
    if (ib.m_bRangeKnown && ib.m_uiRangeStart == fp_uiStartIndex &&
        ib.m_uiRangeCount == tmp_uiCount)
    {
        tmp_uiMin = ib.m_uiRangeMin;
        tmp_uiMax = ib.m_uiRangeMax;
    }
    else
    {
        const uint8_t* tmp_pIdx = ib.m_Data.data() + fp_uiStartIndex * tmp_uiIndexSize;
        if (tmp_b32)
        {
            const uint32_t* p = reinterpret_cast<const uint32_t*>(tmp_pIdx);
            for (size_t i = 0; i < tmp_uiCount; ++i)
            {
                tmp_uiMin = std::min(tmp_uiMin, p[i]);
                tmp_uiMax = std::max(tmp_uiMax, p[i]);
            }
        }
        else
        {
            const uint16_t* p = reinterpret_cast<const uint16_t*>(tmp_pIdx);
            for (size_t i = 0; i < tmp_uiCount; ++i)
            {
                tmp_uiMin = std::min<uint32_t>(tmp_uiMin, p[i]);
                tmp_uiMax = std::max<uint32_t>(tmp_uiMax, p[i]);
            }
        }
        ib.m_bRangeKnown = true;
        ib.m_uiRangeStart = fp_uiStartIndex;
        ib.m_uiRangeCount = uint32_t(tmp_uiCount);
        ib.m_uiRangeMin = tmp_uiMin;
        ib.m_uiRangeMax = tmp_uiMax;
    }
    const uint64_t tmp_uiVertices = m_pStream->m_Data.size() / PLAT_VERTEX_STRIDE;
    // The largest index plus the base vertex must name a vertex inside the stream, computed in 64
    // bits so it cannot wrap.
    if (uint64_t(m_uiBaseVertex) + tmp_uiMax >= tmp_uiVertices)
        return PLATERR_INVALIDCALL;

    // Draws are counted even without GL, so counters match on the null device.
    ++m_Counters.m_uiDrawCalls;
    m_Counters.m_uiTriangles += fp_uiPrimCount;
    if (!IsGL())
        return PLAT_OK;

    ApplyGLState();
    // Upload only the vertices the indices reach; the buffer is orphaned so GL never waits.
    const uint32_t tmp_uiFirst = m_uiBaseVertex + tmp_uiMin;
    const uint32_t tmp_uiUsed = tmp_uiMax - tmp_uiMin + 1;
    // Attribute pointers are set only when another vertex buffer is bound; orphaning keeps the
    // buffer name, so the pointers recorded in the VAO stay valid.
    if (m_uiBoundVB != m_pStream->m_uiGL)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_pStream->m_uiGL);
        m_uiBoundVB = m_pStream->m_uiGL;
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glEnableVertexAttribArray(3);
        glEnableVertexAttribArray(4);
        // Each 40-byte vertex: four position floats at 0, two BGRA byte colours at 16 and 20, and
        // two 2-float coordinate sets at 24 and 32.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 40,
                              reinterpret_cast<void*>(16));
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 40,
                              reinterpret_cast<void*>(20));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(24));
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(32));
    }
    // Reallocating with no data first orphans the previous storage, so the upload does not wait on
    // draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tmp_uiUsed) * 40, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(tmp_uiUsed) * 40,
                    m_pStream->m_Data.data() + size_t(tmp_uiFirst) * 40);
    if (m_uiBoundIB != m_pIndices->m_uiGL)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pIndices->m_uiGL);
        m_uiBoundIB = m_pIndices->m_uiGL;
    }
    GL_CHECK(glDrawElementsBaseVertex(
        GL_TRIANGLES, GLsizei(tmp_uiCount), tmp_b32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
        reinterpret_cast<void*>(size_t(fp_uiStartIndex) * tmp_uiIndexSize), -GLint(tmp_uiMin)));
    return PLAT_OK;
}

PlatResult CGfxDevice::Clear(uint32_t fp_uiFlags, uint32_t fp_uiColor, float, uint32_t)
{
    // A lost device ignores clears.
    if (m_iLostState != PLAT_OK)
        return PLAT_OK;
    if (!(fp_uiFlags & PLATCLEAR_TARGET))
        return PLAT_OK; // there is no depth or stencil buffer
    ++m_Counters.m_uiClears;
    if (!IsGL())
        return PLAT_OK;
    // ApplyGLState binds the back buffer and sets the scissor, so the clear covers only the
    // viewport.
    ApplyGLState();
    // Alpha is opened only for this clear, so the back buffer's alpha becomes 1.0, and the draw
    // mask is restored after.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((fp_uiColor >> 16) & 255) / 255.0f, ((fp_uiColor >> 8) & 255) / 255.0f,
                 (fp_uiColor & 255) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    return PLAT_OK;
}

PlatResult CGfxDevice::SetViewport(const PlatViewport& fp_Viewport)
{
    // Sums are taken in 64 bits so a huge x plus width cannot wrap around and pass.
    if (uint64_t(fp_Viewport.m_uiX) + fp_Viewport.m_uiWidth > m_Params.m_uiBackBufferWidth ||
        uint64_t(fp_Viewport.m_uiY) + fp_Viewport.m_uiHeight > m_Params.m_uiBackBufferHeight)
        return PLATERR_INVALIDCALL;
    m_Viewport = fp_Viewport;
    m_bScissorDirty = true;
    return PLAT_OK;
}

void CGfxDevice::SetGammaRamp(uint32_t, const PlatGammaRamp& fp_Ramp)
{
    m_Gamma = fp_Ramp;
    // A ramp counts as identity when every entry's high byte equals its index, as the
    // constructor's i * 257 ramp does; Present then skips the gamma pass.
    m_bGammaIdentity = true;
    for (int i = 0; i < 256; ++i)
        if (m_Gamma.m_Red[i] >> 8 != i || m_Gamma.m_Green[i] >> 8 != i ||
            m_Gamma.m_Blue[i] >> 8 != i)
            m_bGammaIdentity = false;
    if (!IsGL())
        return;
    // The three channels are interleaved into a 256x1 RGB16 texture that the gamma present shader
    // samples on unit 1.
    uint16_t tmp_Texels[256 * 3];
    for (int i = 0; i < 256; ++i)
    {
        tmp_Texels[3 * i] = m_Gamma.m_Red[i];
        tmp_Texels[3 * i + 1] = m_Gamma.m_Green[i];
        tmp_Texels[3 * i + 2] = m_Gamma.m_Blue[i];
    }
    BindTextureUnit(1, m_uiGammaTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, tmp_Texels);
}

// The present programs are built when first presented through: most runs never set a gamma
// ramp, and a window the picture's size needs neither; compiling costs start-up time and driver
// memory.
void CGfxDevice::UsePresentProgram(bool fp_bGamma)
{
    // Two cached programs: one applies the gamma ramp, the other only scales.
    GLuint& tmp_uiProg = fp_bGamma ? m_uiPresentProg : m_uiScaleProg;
    if (tmp_uiProg == 0)
    {
        // A program is compiled when first needed; its sampler uniforms are set while it is
        // current, so the return skips the second glUseProgram.
        tmp_uiProg = CompileProgram(kPresentVertexShader,
                                    fp_bGamma ? kPresentFragmentShader : kScaleFragmentShader);
        glUseProgram(tmp_uiProg);
        glUniform1i(glGetUniformLocation(tmp_uiProg, "uPicture"), 0);
        if (fp_bGamma)
            glUniform1i(glGetUniformLocation(tmp_uiProg, "uGamma"), 1);
        return;
    }
    glUseProgram(tmp_uiProg);
}

PlatResult CGfxDevice::Present()
{
    // A lost device reports the loss on every present until Reset.
    if (m_iLostState != PLAT_OK)
        return PLATERR_DEVICELOST;
    ++m_Counters.m_uiPresents;
    if (!IsGL())
        return PLAT_OK;
    const GLint w = GLint(m_Params.m_uiBackBufferWidth), h = GLint(m_Params.m_uiBackBufferHeight);

    // Keep the presented picture for screenshots; the window shows this copy.
    glDisable(GL_SCISSOR_TEST);
    // The back buffer is first copied into the front target, which the window, captures and
    // GetFrontBuffer read.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_uiFrontFBO);
    // With the quantising program the copy is a full-screen draw that reduces colours to 16-bit
    // levels; sampler 0 is unbound so the back texture's own nearest filtering applies.
    if (m_uiQuantiseProg != 0)
    {
        glViewport(0, 0, w, h);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(m_uiQuantiseProg);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_uiColorTex);
        glBindSampler(0, 0);
        glBindVertexArray(m_uiVAO);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindSampler(0, m_Samplers[0]);
        // The copy changed program, blend, cull and texture state behind the caches, so they are
        // marked for ApplyGLState.
        m_uiProgram = 0;
        m_bProgramDirty = m_bBlendDirty = m_bCullDirty = m_bTexturesDirty = true;
    }
    else
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiFBO);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiFrontFBO);

    // Scale to fit the window, keeping the aspect ratio, black bars around.
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &ww, &wh);
    if (ww > 0 && wh > 0)
    {
        GLint dw = ww, dh = wh;
        // Fits the picture to the drawable keeping its aspect: a 640x480 picture in 1920x1080
        // gives 1440x1080 at x offset 240, y offset 0.
        if (int64_t(ww) * h > int64_t(wh) * w)
            dw = GLint(int64_t(wh) * w / h);
        else
            dh = GLint(int64_t(ww) * h / w);
        const GLint dx = (ww - dw) / 2, dy = (wh - dh) / 2;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Only letterboxed output needs the bars cleared; a picture filling the drawable covers
        // everything.
        if (dw != ww || dh != wh)
        {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Scaling is drawn with a program of ours rather than blitted: a software rasteriser
        // builds its own shaders for a filtered blit, which cost far more at the first present.
        if (m_bGammaIdentity && dw == w && dh == h)
            glBlitFramebuffer(0, 0, w, h, dx, dy, dx + dw, dy + dh, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        else
        {
            glViewport(dx, dy, dw, dh);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            UsePresentProgram(!m_bGammaIdentity);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_uiFrontTex);
            // Samplers are unbound so the linear filters set on the front texture take effect;
            // they are rebound and the filters set back to nearest afterwards.
            glBindSampler(0, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, m_uiGammaTex);
            glBindSampler(1, 0);
            glBindVertexArray(m_uiVAO);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glBindSampler(0, m_Samplers[0]);
            glBindSampler(1, m_Samplers[1]);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_uiFrontTex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            m_uiProgram = 0;
            m_bProgramDirty = m_bBlendDirty = m_bCullDirty = m_bTexturesDirty = true;
        }
        // Under the test hook the window's back buffer is read before the swap, flipped top-down
        // and made opaque.
        if (m_bCaptureWindow)
        {
            std::vector<uint32_t> tmp_Rows(size_t(ww) * wh);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, ww, wh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, tmp_Rows.data());
            m_Capture.resize(tmp_Rows.size());
            for (int y = 0; y < wh; ++y)
                for (int x = 0; x < ww; ++x)
                    m_Capture[size_t(y) * ww + x] =
                        tmp_Rows[size_t(wh - 1 - y) * ww + x] | 0xFF000000u;
            m_iCaptureWidth = ww;
            m_iCaptureHeight = wh;
        }
        // Swap and pacing happen only with a drawable of nonzero size.
        SDL_GL_SwapWindow(m_pWindow);
        PaceFrame();
    }
    // The back buffer, viewport and scissor must be restored by the next ApplyGLState, since other
    // framebuffers and viewports are now set.
    m_bTargetBound = false;
    m_bScissorDirty = true;
    return PLAT_OK;
}

PlatResult CGfxDevice::GetFrontBuffer(PlatSurface* fp_pSurface)
{
    CSurface* tmp_pSurface = static_cast<CSurface*>(fp_pSurface);
    const uint32_t w = m_Params.m_uiBackBufferWidth, h = m_Params.m_uiBackBufferHeight;
    // The surface must be unlocked A8R8G8B8 at exactly the back buffer size.
    if (tmp_pSurface == nullptr || tmp_pSurface->m_uiFormat != PLATFMT_A8R8G8B8 ||
        tmp_pSurface->m_uiWidth != w || tmp_pSurface->m_uiHeight != h || tmp_pSurface->m_bLocked)
        return PLATERR_INVALIDCALL;
    uint32_t* tmp_pOut = reinterpret_cast<uint32_t*>(tmp_pSurface->m_Data.data());
    if (!IsGL())
    {
        // Without GL the front buffer reads as opaque black.
        std::fill(tmp_pOut, tmp_pOut + size_t(w) * h, 0xFF000000u);
        return PLAT_OK;
    }
    std::vector<uint32_t> tmp_Rows(size_t(w) * h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiFrontFBO);
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 tmp_Rows.data());
    // The back buffer is restored as read framebuffer after the readback.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiFBO);
    // GL rows come bottom-up.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            tmp_pOut[size_t(y) * w + x] = tmp_Rows[size_t(h - 1 - y) * w + x] | 0xFF000000u;
    return PLAT_OK;
}

} // namespace platgfx

using namespace platgfx;

// Test hook: forces the device's lost state, which Reset clears.
void PlatGfxTestSetDeviceState(PlatGfxDevice* fp_pDevice, PlatResult fp_iState)
{
    static_cast<CGfxDevice*>(fp_pDevice)->m_iLostState = fp_iState;
}

// Test hook: the next fp_iCount resets report a lost device.
void PlatGfxTestFailResets(PlatGfxDevice* fp_pDevice, int fp_iCount)
{
    static_cast<CGfxDevice*>(fp_pDevice)->m_iFailResets = fp_iCount;
}

// Test hook: when on, every Present copies the window picture for PlatGfxTestGetWindowPicture.
void PlatGfxTestCaptureWindow(PlatGfxDevice* fp_pDevice, bool fp_bOn)
{
    static_cast<CGfxDevice*>(fp_pDevice)->m_bCaptureWindow = fp_bOn;
}

// Returns false until a present with capture on has stored a picture.
bool PlatGfxTestGetWindowPicture(PlatGfxDevice* fp_pDevice, int& fp_iWidth, int& fp_iHeight,
                                 std::vector<uint32_t>& fp_Pixels)
{
    const CGfxDevice* tmp_pDevice = static_cast<CGfxDevice*>(fp_pDevice);
    if (tmp_pDevice->m_Capture.empty())
        return false;
    fp_iWidth = tmp_pDevice->m_iCaptureWidth;
    fp_iHeight = tmp_pDevice->m_iCaptureHeight;
    fp_Pixels = tmp_pDevice->m_Capture;
    return true;
}

// Test hook: replaces the pacing clock and sleep; null for either restores the steady-clock
// default.
void PlatGfxTestSetPacingClock(PlatGfxDevice* fp_pDevice, uint64_t (*fp_pfnNow)(),
                               void (*fp_pfnSleep)(uint64_t))
{
    CGfxDevice* tmp_pDevice = static_cast<CGfxDevice*>(fp_pDevice);
    tmp_pDevice->m_pfnPaceNow = fp_pfnNow;
    tmp_pDevice->m_pfnPaceSleep = fp_pfnSleep;
}
