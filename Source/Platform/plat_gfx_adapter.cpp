// Adapter of the platform graphics device (see plat_gfx_adapter.h).
#include "Platform/plat_gfx_adapter.h"
#include "Platform/plat_gfx_device.h"
#include "Platform/plat_window_sdl.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace platgfx
{
// Only the pointer is kept. The caller's record must outlive every later PlatGfxCreate, because
// m_bFailCreate is checked there and the rest is read by Init.
const PlatGfxTestAdapter* g_pTestAdapter = nullptr;
// Read by Init, so it affects only adapters created afterwards, not one already made.
bool g_bNullRequested = false;
std::string g_strLastError;

// Besides keeping the text for PlatGfxGetLastError, it echoes it to stderr, so a failure is
// visible even when no caller asks.
void SetLastError(const std::string& fp_strText)
{
    g_strLastError = fp_strText;
    std::fprintf(stderr, "Velora graphics: %s\n", fp_strText.c_str());
}

// A texture format here is exactly one that PlatFormatBytesPerPixel sizes; PLATFMT_R8G8B8, A8 or
// P8 get 0 and so are not.
bool IsTextureFormat(uint32_t fp_uiFormat)
{
    return PlatFormatBytesPerPixel(fp_uiFormat) != 0;
}

// The back-buffer formats CreateDevice accepts. A1R5G5B5 and A8R3G3B2 are stored as textures but
// refused here.
bool IsDisplayFormat(uint32_t fp_uiFormat)
{
    return fp_uiFormat == PLATFMT_A8R8G8B8 || fp_uiFormat == PLATFMT_X8R8G8B8 ||
           fp_uiFormat == PLATFMT_R5G6B5 || fp_uiFormat == PLATFMT_X1R5G5B5;
}

namespace
{
uint32_t ReadSysHex(const std::string& fp_strPath)
{
    std::ifstream tmp_File(fp_strPath);
    std::string tmp_strText;
    // A missing file or a failed read gives 0, which ReadPciIds takes as no card. strtoul in base
    // 16 accepts an optional 0x prefix, and text with no hex digits also yields 0.
    if (!(tmp_File >> tmp_strText))
        return 0;
    return static_cast<uint32_t>(std::strtoul(tmp_strText.c_str(), nullptr, 16));
}

// PCI identity of the first DRM card that names one.
void ReadPciIds(uint32_t& fp_uiVendor, uint32_t& fp_uiDevice)
{
    fp_uiVendor = fp_uiDevice = 0;
    // Tries card0 to card7 and stops at the first nonzero vendor; with none, both ids stay 0.
    for (int i = 0; i < 8; ++i)
    {
        std::string tmp_strBase = "/sys/class/drm/card" + std::to_string(i) + "/device/";
        uint32_t tmp_uiVendor = ReadSysHex(tmp_strBase + "vendor");
        if (tmp_uiVendor != 0)
        {
            fp_uiVendor = tmp_uiVendor;
            fp_uiDevice = ReadSysHex(tmp_strBase + "device");
            return;
        }
    }
}
} // namespace

void SetCoreContextAttributes()
{
    // Init calls this before creating the probe context, so the context it gets is 3.3 core and
    // double-buffered.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

CGfxAdapter::~CGfxAdapter()
{
    // The spare window and context go first, while video is still running; the subsystem is quit
    // only if Init started it.
    ReleaseSpareContext();
    if (m_bVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void CGfxAdapter::ReleaseSpareContext()
{
    if (m_SpareContext != nullptr)
        SDL_GL_DeleteContext(m_SpareContext);
    if (m_pSpareWindow != nullptr)
        SDL_DestroyWindow(m_pSpareWindow);
    // Nulled, so a second call (CreateDevice, then the destructor) does nothing.
    m_SpareContext = nullptr;
    m_pSpareWindow = nullptr;
}

bool CGfxAdapter::Init()
{
    if (!PlatStartVideo(SDL_INIT_VIDEO))
    {
        SetLastError(std::string("the video system cannot start: ") + SDL_GetError());
        return false;
    }
    m_bVideoStarted = true;

    SDL_DisplayMode tmp_Desk{};
    // When the desktop query fails, the adapter reports 1024x768 at 60 Hz in a 32-bit format.
    if (SDL_GetDesktopDisplayMode(0, &tmp_Desk) != 0)
        tmp_Desk = SDL_DisplayMode{SDL_PIXELFORMAT_RGB888, 1024, 768, 60, nullptr};
    m_Desktop.m_uiWidth = static_cast<uint32_t>(tmp_Desk.w);
    m_Desktop.m_uiHeight = static_cast<uint32_t>(tmp_Desk.h);
    m_Desktop.m_uiRefreshRate = tmp_Desk.refresh_rate > 0 ? tmp_Desk.refresh_rate : 60;
    // 16 bits per pixel maps to R5G6B5; any other depth, 24 or 32 for example, is reported as
    // X8R8G8B8.
    m_Desktop.m_uiFormat =
        SDL_BITSPERPIXEL(tmp_Desk.format) == 16 ? PLATFMT_R5G6B5 : PLATFMT_X8R8G8B8;

    // The null device draws nothing, so it is used only when asked for: SDL's dummy video
    // driver, or the explicit switch of tests and tools. Anywhere else a driver without a GL 3.3
    // core context is a failure the player must hear of, not a window that never draws.
    GLint tmp_iMaxTexture = 4096;
    const char* tmp_pszDriver = SDL_GetCurrentVideoDriver();
    // The null device never touches GL, so its maximum texture size stays the 4096 set above.
    m_bNull =
        g_bNullRequested || (tmp_pszDriver != nullptr && SDL_strcmp(tmp_pszDriver, "dummy") == 0);
    if (m_bNull)
    {
        m_Identifier.m_strDescription = "Velora null graphics device";
        m_Identifier.m_strDriver = "null";
    }
    else
    {
        // A hidden window tells whether the driver gives a GL 3.3 core context, and what GL it
        // is.
        SetCoreContextAttributes();
        SDL_Window* tmp_pProbe =
            SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext tmp_Ctx = tmp_pProbe ? SDL_GL_CreateContext(tmp_pProbe) : nullptr;
        if (tmp_Ctx == nullptr)
        {
            SetLastError(std::string("OpenGL 3.3 (core profile) is not available: ") +
                         SDL_GetError());
            if (tmp_pProbe != nullptr)
                SDL_DestroyWindow(tmp_pProbe);
            // Returning false makes PlatGfxCreate release the adapter and return null, with this
            // reason as the last error.
            return false;
        }
        // These queries work because SDL_GL_CreateContext makes the new context current on this
        // thread.
        const char* tmp_pszRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* tmp_pszVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        m_Identifier.m_strDescription = tmp_pszRenderer ? tmp_pszRenderer : "OpenGL";
        m_Identifier.m_strDriver = tmp_pszVersion ? tmp_pszVersion : "";
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tmp_iMaxTexture);
        // Kept for the first device: creating a second context costs start-up time.
        m_pSpareWindow = tmp_pProbe;
        m_SpareContext = tmp_Ctx;
    }
    // Read on both paths, so even the null device reports the card's ids; a test identifier set
    // later replaces them.
    ReadPciIds(m_Identifier.m_uiVendorId, m_Identifier.m_uiDeviceId);

    // Fixed sizes in a 16-bit and a 32-bit format each, and the desktop, as far as they fit.
    const uint32_t tmp_Sizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    bool tmp_bDesktopListed = false;
    for (const auto& tmp_Size : tmp_Sizes)
    {
        // For a 1280x1024 desktop, all three sizes fit and none equals it, so 8 modes result: 3
        // sizes and the desktop, each in both formats. For 800x600 there are 4, and for 600x400
        // only the desktop's 2.
        if (tmp_Size[0] > m_Desktop.m_uiWidth || tmp_Size[1] > m_Desktop.m_uiHeight)
            continue;
        if (tmp_Size[0] == m_Desktop.m_uiWidth && tmp_Size[1] == m_Desktop.m_uiHeight)
            tmp_bDesktopListed = true;
        for (uint32_t tmp_uiFmt : {uint32_t(PLATFMT_R5G6B5), uint32_t(PLATFMT_X8R8G8B8)})
            m_Modes.push_back({tmp_Size[0], tmp_Size[1], m_Desktop.m_uiRefreshRate, tmp_uiFmt});
    }
    if (!tmp_bDesktopListed)
        for (uint32_t tmp_uiFmt : {uint32_t(PLATFMT_R5G6B5), uint32_t(PLATFMT_X8R8G8B8)})
            m_Modes.push_back(
                {m_Desktop.m_uiWidth, m_Desktop.m_uiHeight, m_Desktop.m_uiRefreshRate, tmp_uiFmt});

    // The capability bits are fixed values; of the caps, only the texture size limit comes from
    // GL.
    m_Caps.m_uiCaps2 = PLATCAPS2_CANRENDERWINDOWED | PLATCAPS2_FULLSCREENGAMMA;
    m_Caps.m_uiRasterCaps = PLATPRASTERCAPS_FOGVERTEX;
    m_Caps.m_uiTextureCaps = PLATPTEXTURECAPS_MIPMAP;
    m_Caps.m_uiTextureAddressCaps = PLATPTADDRESSCAPS_WRAP | PLATPTADDRESSCAPS_MIRROR |
                                    PLATPTADDRESSCAPS_CLAMP | PLATPTADDRESSCAPS_BORDER;
    m_Caps.m_uiTextureOpCaps = PLATTEXOPCAPS_DOTPRODUCT3 | 0x0007FFFF;
    m_Caps.m_uiMaxTextureWidth = static_cast<uint32_t>(tmp_iMaxTexture);
    m_Caps.m_uiMaxTextureHeight = static_cast<uint32_t>(tmp_iMaxTexture);
    m_Caps.m_uiMaxTextureBlendStages = PLAT_MAX_STAGES;
    m_Caps.m_uiMaxSimultaneousTextures = PLAT_MAX_STAGES;

    // Test overrides apply after the measured values, field by field: an empty optional keeps what
    // was found, and the unusable formats are added to m_Unusable.
    if (g_pTestAdapter != nullptr)
    {
        if (g_pTestAdapter->m_Identifier)
            m_Identifier = *g_pTestAdapter->m_Identifier;
        if (g_pTestAdapter->m_DesktopMode)
            m_Desktop = *g_pTestAdapter->m_DesktopMode;
        if (g_pTestAdapter->m_Modes)
            m_Modes = *g_pTestAdapter->m_Modes;
        if (g_pTestAdapter->m_Caps)
            m_Caps = *g_pTestAdapter->m_Caps;
        m_Unusable.insert(g_pTestAdapter->m_UnusableFormats.begin(),
                          g_pTestAdapter->m_UnusableFormats.end());
    }
    return true;
}

SDL_GLContext CGfxAdapter::TakeSpareContext()
{
    // Hands the context over and nulls the field, so ReleaseSpareContext will not delete it; the
    // probe window stays for that call to destroy. A second take returns null.
    SDL_GLContext tmp_Ctx = m_SpareContext;
    m_SpareContext = nullptr;
    return tmp_Ctx;
}

PlatResult CGfxAdapter::CreateDevice(PlatWindow* fp_pWindow, const PlatPresentParams& fp_Params,
                                     PlatGfxDevice** fp_ppDevice)
{
    // A window in the params takes precedence over the argument.
    PlatWindow* tmp_pWindow =
        fp_Params.m_pDeviceWindow != nullptr ? fp_Params.m_pDeviceWindow : fp_pWindow;
    // Zero sizes or a format outside IsDisplayFormat fail before any device is made.
    if (fp_ppDevice == nullptr || tmp_pWindow == nullptr || fp_Params.m_uiBackBufferWidth == 0 ||
        fp_Params.m_uiBackBufferHeight == 0 || !IsDisplayFormat(fp_Params.m_uiBackBufferFormat))
        return PLATERR_INVALIDCALL;
    CGfxDevice* tmp_pDevice = new CGfxDevice(this, fp_Params);
    if (!m_bNull)
    {
        SDL_Window* tmp_pSDL = PlatGetSDLWindow(tmp_pWindow);
        // The game window must have been created with SDL_WINDOW_OPENGL. Because || stops early,
        // the spare context is taken only when both window checks pass; for a second device it is
        // already null.
        if (tmp_pSDL == nullptr || !(SDL_GetWindowFlags(tmp_pSDL) & SDL_WINDOW_OPENGL) ||
            !tmp_pDevice->InitGL(tmp_pSDL, TakeSpareContext()))
        {
            SetLastError(std::string("no OpenGL 3.3 (core profile) context for the game window: ") +
                         SDL_GetError());
            // The device starts with one reference, so this Release destroys it.
            tmp_pDevice->Release();
            return PLATERR_NOTAVAILABLE;
        }
    }
    // Runs on the null path too, where there is nothing to free.
    ReleaseSpareContext(); // the probe window, now that the context is the device's
    *fp_ppDevice = tmp_pDevice;
    return PLAT_OK;
}
} // namespace platgfx

using namespace platgfx;

PlatGfx* PlatGfxCreate()
{
    // Cleared first, so the error is empty after a success; the m_bFailCreate path returns null
    // with it still empty.
    g_strLastError.clear();
    if (g_pTestAdapter != nullptr && g_pTestAdapter->m_bFailCreate)
        return nullptr;
    CGfxAdapter* tmp_pAdapter = new CGfxAdapter();
    if (!tmp_pAdapter->Init())
    {
        // Destroys the adapter; its destructor quits video if Init had started it.
        tmp_pAdapter->Release();
        return nullptr;
    }
    return tmp_pAdapter;
}

void PlatGfxRequestNullDevice(bool fp_bNull)
{
    g_bNullRequested = fp_bNull;
}

const std::string& PlatGfxGetLastError()
{
    return g_strLastError;
}

void PlatGfxTestSetAdapter(const PlatGfxTestAdapter* fp_pAdapter)
{
    // A null pointer returns the next PlatGfxCreate to the real adapter.
    g_pTestAdapter = fp_pAdapter;
}
