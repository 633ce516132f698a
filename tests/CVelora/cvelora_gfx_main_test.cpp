// Graphics device and video modes: the full start-up log, the display-mode and texture-format
// rules, the windowed checks, the screen size, the device check with the reset path, the
// shutdown with its leak report, the rating table and the format names.
#include "cvelora_gfx_test_support.h"

#include <cstdlib>

namespace
{
// The capability flags chosen here drive the closing lines of the preinit log in the first test:
// the windowed and full-screen gamma flags give "can render in windowed mode" and "Dynamic gamma
// ... is supported", while texture-op caps of 0 give "Dot3 Bump Mapping is not available". With no
// clamp bit set, clamp addressing is reported as not available, and with no calibrate bit set,
// gamma calibrating is reported as not supported.
PlatCaps TestCaps()
{
    PlatCaps c;
    c.m_uiCaps2 = PLATCAPS2_CANRENDERWINDOWED | PLATCAPS2_FULLSCREENGAMMA;
    c.m_uiRasterCaps = PLATPRASTERCAPS_FOGVERTEX;
    c.m_uiTextureCaps = PLATPTEXTURECAPS_MIPMAP;
    c.m_uiTextureAddressCaps = PLATPTADDRESSCAPS_WRAP;
    c.m_uiTextureOpCaps = 0;
    c.m_uiMaxTextureWidth = 2048;
    c.m_uiMaxTextureHeight = 1024;
    c.m_uiMaxTextureBlendStages = 4;
    c.m_uiMaxSimultaneousTextures = 2;
    return c;
}

// Five modes are offered for a preinit request of 800 × 600. The expected log keeps three of them:
// the first 800 × 600 16-bit mode listed (75 Hz, ahead of the 60 Hz one) as mode 1, the first 800
// × 600 32-bit mode listed (A8R8G8B8 at 85 Hz) as mode 2, and the 1024 × 768 desktop as mode 3.
// The 640 × 480 mode does not appear.
PlatGfxTestAdapter TestAdapter()
{
    PlatGfxTestAdapter a;
    // The log prints these ids in decimal: 0x10DE is 4318 and 0x0110 is 272. The rating table
    // gives this pair 3, because 0x110 lies in the 0x100–0x16F step.
    a.m_Identifier = PlatAdapterIdentifier{"", "Test Adapter 3000", 0x10DE, 0x0110};
    a.m_DesktopMode = PlatDisplayMode{1024, 768, 60, PLATFMT_X8R8G8B8};
    a.m_Modes = std::vector<PlatDisplayMode>{
        {640, 480, 60, PLATFMT_R5G6B5},   {800, 600, 75, PLATFMT_R5G6B5},
        {800, 600, 60, PLATFMT_R5G6B5},   {800, 600, 85, PLATFMT_A8R8G8B8},
        {800, 600, 60, PLATFMT_X8R8G8B8},
    };
    a.m_Caps = TestCaps();
    return a;
}

// Builds the expected log text for one enumerated mode: a numbered header, the display mode's
// surface format, width, height and refresh rate, then its four texture formats in order.
std::string ModeBlock(int n, const char* fmt, int w, int h, int hz, const char* t1, const char* t2,
                      const char* t3, const char* t4)
{
    return LogLine("     Mode" + std::to_string(n) + ":") + LogLine("          Display Mode:") +
           LogLine(std::string("               Surface format: ") + fmt) +
           LogLine("                        Width: " + std::to_string(w)) +
           LogLine("                       Height: " + std::to_string(h)) +
           LogLine("                 Refresh Rate: " + std::to_string(hz)) +
           LogLine("          Texture Formats:") +
           LogLine(std::string("               TextureFormat01: ") + t1) +
           LogLine(std::string("               TextureFormat02: ") + t2) +
           LogLine(std::string("               TextureFormat03: ") + t3) +
           LogLine(std::string("               TextureFormat04: ") + t4);
}
} // namespace

// Runs preinit, init and deinit in turn, and compares each stage's log text exactly. Each TakeLog
// here is expected to hold only what that stage wrote.
TEST_F(GfxEngineTest, PreinitAndInitWriteTheFullLog)
{
    const PlatGfxTestAdapter tmp_Adapter = TestAdapter();
    PlatGfxTestSetAdapter(&tmp_Adapter);
    m_pVLA->GfxPreinit(800, 600);
    const std::string tmp_strStd[4] = {"D3DFMT_R5G6B5", "D3DFMT_A4R4G4B4", "D3DFMT_A8R8G8B8",
                                       "D3DFMT_A8R8G8B8"};
    // The expected order of the preinit log is: adapter name, ids and rating; the two
    // enumerations; the three mode blocks; their validity; the windowed check; the texture limits;
    // then features, addressing and gamma, each group split off by empty lines.
    const std::string tmp_strPreinit =
        LogSeparator1() + LogEntry("Preinitializing Graphics Subsystem...", 3) +
        LogEntry("Direct3D object created.", 4) +
        LogEntry("Getting videoadapter capabilities...", 2) +
        LogLine("     Videocard: Test Adapter 3000") + LogLine("       VendorID: 4318") +
        LogLine("       DeviceID: 272") + LogLine("       Rating: 3") + LogEmpty(1) +
        LogEntry("Enumerating videomodes...", 1) + LogEntry("Done.", 4) +
        LogEntry("Enumerating texture formats...", 1) + LogEntry("Done.", 4) + LogEmpty(1) +
        ModeBlock(1, "D3DFMT_R5G6B5", 800, 600, 75, "D3DFMT_R5G6B5", "D3DFMT_A4R4G4B4",
                  "D3DFMT_A8R8G8B8", "D3DFMT_A8R8G8B8") +
        LogEmpty(1) +
        ModeBlock(2, "D3DFMT_A8R8G8B8", 800, 600, 85, "D3DFMT_R5G6B5", "D3DFMT_A4R4G4B4",
                  "D3DFMT_A8R8G8B8", "D3DFMT_A8R8G8B8") +
        LogEmpty(1) +
        ModeBlock(3, "D3DFMT_X8R8G8B8", 1024, 768, 60, "D3DFMT_R5G6B5", "D3DFMT_A4R4G4B4",
                  "D3DFMT_A8R8G8B8", "D3DFMT_A8R8G8B8") +
        LogEmpty(2) + LogLine("          Display Mode 1 is valid.") +
        LogLine("          Display Mode 2 is valid.") +
        LogLine("          Display Mode 3 is valid.") + LogEmpty(2) +
        LogLine("          Device can render in windowed mode") + LogEmpty(2) +
        LogLine("     MaxTextureWidth         = 2048") +
        LogLine("     MaxTextureHeight        = 1024") +
        LogLine("     MaxTextureBlendStages   = 4") + LogLine("     MaxSimultaneousTextures = 2") +
        LogEmpty(2) + LogLine("     Vertex Fog is available.") +
        LogLine("     MipMapping is available.") +
        LogLine("     Dot3 Bump Mapping is not available.") + LogEmpty(2) +
        LogLine("     Texture addr. mode: Clamp is not available.") +
        LogLine("     Texture addr. mode: Wrap is available.") + LogEmpty(2) +
        LogLine("     Dynamic gamma adjusting in full screen is supported.") +
        LogLine("     Gamma calibrating is not supported.") + LogSeparator1() + LogEmpty(1);
    EXPECT_EQ(TakeLog(), tmp_strPreinit);

    // Mode 2 in full screen takes its back-buffer format from mode 2's surface format (A8R8G8B8)
    // and uses flip swapping. The screen size is the 800 × 600 given to preinit.
    m_pVLA->GfxInit(2, false);
    std::string tmp_strInit = LogSeparator1() + LogEntry("Initializing Graphics Subsystem...", 3) +
                              LogEmpty(1) + LogEntry("Creating window...", 1) +
                              LogEntry("Done.", 4) + LogEmpty(1) + LogEmpty(1) +
                              LogEntry("Creating D3DDevice...", 1) + LogEntry("Done.", 4) +
                              LogEmpty(1) + LogSeparator1() + LogEmpty(1) + LogEmpty(1);
    // The four managers are logged in this order. Every entry except the last, Fonts, is followed
    // by an empty line.
    for (const char* tmp_pszStore : {"Textures", "Lights", "Techniques", "Fonts"})
    {
        tmp_strInit += LogEntry(std::string("Creating ") + tmp_pszStore + " Manager...", 1) +
                       LogEmpty(1) + LogEntry("Done.", 4);
        if (std::string(tmp_pszStore) != "Fonts")
            tmp_strInit += LogEmpty(1);
    }
    EXPECT_EQ(TakeLog(), tmp_strInit);
    EXPECT_TRUE(m_pVLA->m_bGfxDeviceCreated);
    EXPECT_EQ(m_pVLA->m_PresentParams.m_uiBackBufferFormat, uint32_t(PLATFMT_A8R8G8B8));
    EXPECT_EQ(m_pVLA->m_PresentParams.m_uiSwapEffect, uint32_t(PLATSWAPEFFECT_FLIP));
    int w = 0, h = 0;
    m_pVLA->GfxGetScreenSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    m_pVLA->GfxDeinit();
    // Deinit destroys the managers in the same order they were created. It then leaves both the
    // Direct3D object and the window pointer null.
    std::string tmp_strDeinit =
        LogSeparator1() + LogEntry("Deinitializing Graphics Subsystem...", 3);
    for (const char* tmp_pszStore : {"Textures", "Lights", "Techniques", "Fonts"})
        tmp_strDeinit += LogEntry(std::string("Destroying ") + tmp_pszStore + " Manager...", 1) +
                         LogEntry("Done.", 4);
    tmp_strDeinit += LogEntry("Done.", 3) + LogSeparator1() + LogEmpty(1);
    EXPECT_EQ(TakeLog(), tmp_strDeinit);
    EXPECT_EQ(m_pVLA->m_pD3D, nullptr);
    EXPECT_EQ(m_pVLA->m_pWindow, nullptr);
}

// For each case, a fresh adapter offers the given modes, with some formats marked unusable. The
// test checks which modes become mode 1 and mode 2 and which texture format fills each of mode 1's
// four kinds. Going by the case names, kind 1 tries R5G6B5, then X1R5G5B5, and stays empty while
// A1R5G5B5 is usable. Kind 2 tries 26, then A1R5G5B5, then A8R3G3B2.
TEST_F(GfxEngineTest, DisplayModesAndTextureFormatsFollowTheRules)
{
    // setenv changes the whole process's environment, so the dummy video driver stays selected for
    // the tests that run after this one.
    setenv("SDL_VIDEODRIVER", "dummy", 1); // adapter facts only: no GL needed
    using M = PlatDisplayMode;
    // A mode1Hz and mode1Fmt of 0 mean no mode 1 was found. In that case the four kinds are not
    // compared at all.
    struct Case
    {
        const char* name;
        std::vector<M> modes;
        std::vector<uint32_t> unusable;
        uint32_t mode1Hz, mode1Fmt, mode2Fmt;
        uint32_t kinds[4]; // texture formats of mode 1
        bool valid1, valid2;
    };
    // All three modes are 800 × 600. Format 24 at 70 Hz is listed first, so it becomes mode 1 even
    // though format 23 is the first kind tried for textures. Format 22 becomes mode 2.
    const std::vector<M> tmp_Std = {{800, 600, 70, 24}, {800, 600, 60, 23}, {800, 600, 60, 22}};
    // In the second case, the only 16-bit mode is 640 × 480, which does not match the 800 × 600
    // request, so mode 1 stays empty and invalid while mode 2 is valid. In the last two cases, an
    // empty kind goes with both modes being invalid.
    const Case cases[] = {
        {"all usable; first 16-bit mode wins",
         tmp_Std,
         {},
         70,
         24,
         22,
         {23, 26, 21, 21},
         true,
         true},
        {"no 16-bit mode",
         {{800, 600, 60, 22}, {640, 480, 60, 23}},
         {},
         0,
         0,
         22,
         {0, 0, 0, 0},
         false,
         true},
        {"X1R5G5B5 when R5G6B5 is refused",
         tmp_Std,
         {23},
         70,
         24,
         22,
         {24, 26, 21, 21},
         true,
         true},
        {"A1R5G5B5 usable leaves kind 1 empty",
         tmp_Std,
         {23, 24},
         70,
         24,
         22,
         {0, 26, 21, 21},
         false,
         false},
        {"X4R4G4B4 for kind 1", tmp_Std, {23, 24, 25}, 70, 24, 22, {30, 26, 21, 21}, true, true},
        {"kind 2 falls back to A1R5G5B5, then A8R3G3B2",
         tmp_Std,
         {26},
         70,
         24,
         22,
         {23, 25, 21, 21},
         true,
         true},
        {"kind 2 A8R3G3B2", tmp_Std, {26, 25}, 70, 24, 22, {23, 29, 21, 21}, true, true},
        {"kind 3 A4R4G4B4 while X8R8G8B8 is usable",
         tmp_Std,
         {21},
         70,
         24,
         22,
         {23, 26, 26, 22},
         true,
         true},
        {"kind 3 X4R4G4B4; kind 4 missing makes the mode invalid",
         tmp_Std,
         {21, 22},
         70,
         24,
         22,
         {23, 26, 30, 0},
         false,
         false},
    };
    for (const Case& c : cases)
    {
        PlatGfxTestAdapter a;
        a.m_DesktopMode = M{1024, 768, 60, PLATFMT_X8R8G8B8};
        a.m_Modes = c.modes;
        a.m_UnusableFormats = c.unusable;
        PlatGfxTestSetAdapter(&a);
        CVelora* tmp_pVLA = m_pVLA;
        tmp_pVLA->GfxPreinit(800, 600);
        VIDEOCAPS caps;
        tmp_pVLA->GfxGetVideoCaps(caps);
        EXPECT_EQ(caps.m_Modes[0].m_uiRefreshRate, c.mode1Hz) << c.name;
        EXPECT_EQ(caps.m_Modes[0].m_uiFormat, c.mode1Fmt) << c.name;
        EXPECT_EQ(caps.m_Modes[1].m_uiFormat, c.mode2Fmt) << c.name;
        // Mode 3 is the desktop mode in every case, whatever modes are listed.
        EXPECT_EQ(caps.m_Modes[2].m_uiWidth, 1024u) << c.name;
        for (int k = 0; k < 4 && c.mode1Fmt != 0; ++k)
        {
            EXPECT_EQ(caps.m_Modes[0].m_uiTextureFormats[k], c.kinds[k])
                << c.name << " kind " << k + 1;
        }
        EXPECT_EQ(caps.m_Modes[0].m_bValid, c.valid1) << c.name;
        EXPECT_EQ(caps.m_Modes[1].m_bValid, c.valid2) << c.name;
        // The engine is deinitialised before it is deleted, because the next case needs a new
        // engine.
        tmp_pVLA->GfxDeinit();
        // A fresh engine for the next case (one engine per process at a time).
        delete m_pVLA;
        m_pVLA = new CVelora;
    }
}

// Windowed rendering is allowed only when the desktop is larger than the 800 × 600 request in both
// width and height (1024 × 600 fails), the desktop format is not P8, and the caps carry the
// windowed flag. The log line written at preinit has to agree with the flag.
TEST_F(GfxEngineTest, WindowedRenderingNeedsADesktopLargerThanTheRequest)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    struct Case
    {
        uint32_t dw, dh, dfmt, caps2;
        bool can;
    };
    const Case cases[] = {
        {1024, 768, PLATFMT_X8R8G8B8, PLATCAPS2_CANRENDERWINDOWED, true},
        {800, 600, PLATFMT_X8R8G8B8, PLATCAPS2_CANRENDERWINDOWED, false},
        {1024, 600, PLATFMT_X8R8G8B8, PLATCAPS2_CANRENDERWINDOWED, false},
        {1024, 768, PLATFMT_P8, PLATCAPS2_CANRENDERWINDOWED, false},
        {1024, 768, PLATFMT_X8R8G8B8, 0, false},
    };
    for (const Case& c : cases)
    {
        PlatGfxTestAdapter a;
        a.m_DesktopMode = PlatDisplayMode{c.dw, c.dh, 60, c.dfmt};
        PlatCaps caps = TestCaps();
        caps.m_uiCaps2 = c.caps2;
        a.m_Caps = caps;
        PlatGfxTestSetAdapter(&a);
        m_pVLA->GfxPreinit(800, 600);
        VIDEOCAPS vc;
        m_pVLA->GfxGetVideoCaps(vc);
        EXPECT_EQ(vc.m_bCanRenderWindowed, c.can) << c.dw << "x" << c.dh << " fmt " << c.dfmt;
        EXPECT_NE(ReadFile(kLogFileName)
                      .find(c.can ? "          Device can render in windowed mode\n"
                                  : "          Device cannot render in windowed mode\n"),
                  std::string::npos);
        m_pVLA->GfxDeinit();
        delete m_pVLA;
        m_pVLA = new CVelora;
    }
}

// A windowed request is refused in two ways. With the windowed cap present, modes 1 and 2 raise
// "Wrong combination". Without the cap, "Cannot switch" is raised even for mode 1, so the cap is
// checked before the mode. Each refusal is an EHS_GAME error with code 0 and leaves no device.
TEST_F(GfxEngineTest, InitRefusesWrongWindowedCombinations)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    struct Case
    {
        bool capsWindowed;
        int mode;
        const char* error;
    };
    const Case cases[] = {
        {true, 1, "Wrong combination of display mode params."},
        {true, 2, "Wrong combination of display mode params."},
        {false, 1, "Cannot switch to windowed rendering."}, // checked first
        {false, 3, "Cannot switch to windowed rendering."},
    };
    for (const Case& c : cases)
    {
        PlatGfxTestAdapter a;
        a.m_DesktopMode = PlatDisplayMode{1024, 768, 60, PLATFMT_X8R8G8B8};
        PlatCaps caps = TestCaps();
        caps.m_uiCaps2 = c.capsWindowed ? PLATCAPS2_CANRENDERWINDOWED : 0;
        a.m_Caps = caps;
        PlatGfxTestSetAdapter(&a);
        m_pVLA->GfxPreinit(800, 600);
        try
        {
            m_pVLA->GfxInit(c.mode, true);
            ADD_FAILURE() << "no error for mode " << c.mode;
        }
        catch (const CEHSException& e)
        {
            EXPECT_EQ(e.m_iType, EHS_GAME);
            EXPECT_EQ(e.m_iCode, 0);
            EXPECT_EQ(e.m_strDesc, c.error);
        }
        EXPECT_FALSE(m_pVLA->m_bGfxDeviceCreated);
        delete m_pVLA;
        m_pVLA = new CVelora;
    }
}

// No test adapter is set here. In mode 3, windowed uses the requested 800 × 600 with copy
// swapping, and full screen uses the adapter's own desktop size with flip swapping. The
// back-buffer width matches the reported screen width in both cases.
TEST_F(GfxEngineTest, ScreenSizeComesFromTheDesktopOnlyInFullScreenModeThree)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (bool tmp_bWindowed : {true, false})
    {
        m_pVLA->GfxPreinit(800, 600);
        m_pVLA->GfxInit(3, tmp_bWindowed);
        int w = 0, h = 0;
        m_pVLA->GfxGetScreenSize(w, h);
        PlatDisplayMode desk;
        m_pVLA->m_pD3D->GetAdapterDisplayMode(desk);
        EXPECT_EQ(w, tmp_bWindowed ? 800 : int(desk.m_uiWidth));
        EXPECT_EQ(h, tmp_bWindowed ? 600 : int(desk.m_uiHeight));
        EXPECT_EQ(m_pVLA->m_PresentParams.m_uiBackBufferWidth, uint32_t(w));
        EXPECT_EQ(m_pVLA->m_PresentParams.m_uiSwapEffect,
                  uint32_t(tmp_bWindowed ? PLATSWAPEFFECT_COPY : PLATSWAPEFFECT_FLIP));
        delete m_pVLA;
        m_pVLA = new CVelora;
    }
}

// Each case offers only the listed modes. The test checks that init succeeds for a mode the list
// can supply and that the screen and back buffer are exactly 800 × 600 every time, including
// windowed mode 3 with only a 32-bit mode available.
TEST_F(GfxEngineTest, AnAdapterWithOnly32BitModesStartsWithTheChosenModesSize)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    using M = PlatDisplayMode;
    struct Case
    {
        const char* name;
        std::vector<M> modes;
        int mode;
        bool windowed;
    };
    const Case cases[] = {
        {"32-bit only, full screen mode 2", {{800, 600, 60, PLATFMT_X8R8G8B8}}, 2, false},
        {"32-bit only, windowed mode 3", {{800, 600, 60, PLATFMT_X8R8G8B8}}, 3, true},
        {"16-bit only, full screen mode 1", {{800, 600, 60, PLATFMT_R5G6B5}}, 1, false},
        {"both, full screen mode 2",
         {{800, 600, 60, PLATFMT_R5G6B5}, {800, 600, 60, PLATFMT_X8R8G8B8}},
         2,
         false},
    };
    for (const Case& c : cases)
    {
        PlatGfxTestAdapter a;
        a.m_DesktopMode = M{1024, 768, 60, PLATFMT_X8R8G8B8};
        a.m_Modes = c.modes;
        a.m_Caps = TestCaps();
        PlatGfxTestSetAdapter(&a);
        m_pVLA->GfxPreinit(800, 600);
        // An init error is turned into a test failure rather than aborting the loop, so the device
        // and size checks still run for every case.
        try
        {
            m_pVLA->GfxInit(c.mode, c.windowed);
        }
        catch (const CEHSException& e)
        {
            ADD_FAILURE() << c.name << ": " << e.m_strDesc;
        }
        EXPECT_TRUE(m_pVLA->m_bGfxDeviceCreated) << c.name;
        int w = 0, h = 0;
        m_pVLA->GfxGetScreenSize(w, h);
        EXPECT_EQ(w, 800) << c.name;
        EXPECT_EQ(h, 600) << c.name;
        EXPECT_EQ(m_pVLA->m_PresentParams.m_uiBackBufferWidth, 800u) << c.name;
        EXPECT_EQ(m_pVLA->m_PresentParams.m_uiBackBufferHeight, 600u) << c.name;
        delete m_pVLA;
        m_pVLA = new CVelora;
    }
}

TEST_F(GfxEngineTest, WithoutAnOpenGL33CoreContextPreinitFailsAndSaysWhy)
{
    // Mesa then offers nothing newer than OpenGL 3.0: no 3.3 core context can be made.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    try
    {
        // The failure is an EHS_GENERAL error. The success line must not be logged; instead the
        // reason follows the header as a " !: " warning line.
        m_pVLA->GfxPreinit(800, 600);
        ADD_FAILURE() << "no error: the adapter is " << m_pVLA->m_strAdapterDesc;
    }
    catch (const CEHSException& e)
    {
        EXPECT_EQ(e.m_iType, EHS_GENERAL);
        EXPECT_EQ(e.m_strDesc, "Cannot create Direct3D object!");
    }
    const std::string tmp_strLog = TakeLog();
    EXPECT_EQ(tmp_strLog.find("Direct3D object created."), std::string::npos) << tmp_strLog;
    // The header, then the reason as a warning (its tail is the driver's own words).
    const std::string tmp_strStart = LogSeparator1() +
                                     LogEntry("Preinitializing Graphics Subsystem...", 3) +
                                     " !: OpenGL 3.3 (core profile) is not available: ";
    EXPECT_EQ(tmp_strLog.substr(0, tmp_strStart.size()), tmp_strStart) << tmp_strLog;
}

// The null device is requested before the new engine is constructed and cleared once preinit is
// done. The request is therefore in force across both steps, and later tests get the GL adapter
// again.
TEST_F(GfxEngineTest, TheNullDeviceIsUsedOnlyWhenAskedFor)
{
    // On a display with GL the adapter is the GL one unless the switch asks for the null device.
    m_pVLA->GfxPreinit(800, 600);
    EXPECT_FALSE(m_pVLA->m_pD3D->IsNull());
    m_pVLA->GfxDeinit();
    delete m_pVLA;
    PlatGfxRequestNullDevice(true);
    m_pVLA = new CVelora;
    m_pVLA->GfxPreinit(800, 600);
    PlatGfxRequestNullDevice(false);
    EXPECT_TRUE(m_pVLA->m_pD3D->IsNull());
    EXPECT_EQ(m_pVLA->m_strAdapterDesc, "Velora null graphics device");
}

// Asking for the caps before any preinit is an EHS_GAME error. After a preinit whose creation
// failed, the caps can be read, but they are empty: mode 1 is invalid and mode 3 has width 0.
// GfxInit then refuses with an EHS_GENERAL error.
TEST_F(GfxEngineTest, VideoCapsNeedThePreinit)
{
    VIDEOCAPS caps;
    try
    {
        m_pVLA->GfxGetVideoCaps(caps);
        ADD_FAILURE() << "no error";
    }
    catch (const CEHSException& e)
    {
        EXPECT_EQ(e.m_iType, EHS_GAME);
        EXPECT_EQ(e.m_strDesc, "Cannot provide videocard caps - GFX system was not initialized!");
    }
    // A failed creation still counts as pre-initialised: the caps are an empty record.
    PlatGfxTestAdapter a;
    a.m_bFailCreate = true;
    PlatGfxTestSetAdapter(&a);
    try
    {
        m_pVLA->GfxPreinit(800, 600);
        ADD_FAILURE() << "no error";
    }
    catch (const CEHSException& e)
    {
        EXPECT_EQ(e.m_iType, EHS_GENERAL);
        EXPECT_EQ(e.m_strDesc, "Cannot create Direct3D object!");
    }
    m_pVLA->GfxGetVideoCaps(caps);
    EXPECT_FALSE(caps.m_Modes[0].m_bValid);
    EXPECT_EQ(caps.m_Modes[2].m_uiWidth, 0u);
    try
    {
        m_pVLA->GfxInit(3, false);
        ADD_FAILURE() << "no error";
    }
    catch (const CEHSException& e)
    {
        EXPECT_EQ(e.m_iType, EHS_GENERAL);
        EXPECT_EQ(e.m_strDesc, "Direct3D object was not created!");
    }
}

// GfxCheckDevice returns true silently while the device is fine. A lost device that cannot be
// reset yet returns false with a level-4 log line. For a device that needs a reset, the vertex
// buffer is released and the reset is tried: here the first attempt fails and returns false, and
// the second attempt succeeds and returns true.
TEST_F(GfxEngineTest, ALostDeviceSkipsFramesAndIsResetWhenItCanBe)
{
    StartGraphics();
    PlatGfxDevice* dev = m_pVLA->m_pD3DDevice;
    EXPECT_TRUE(m_pVLA->GfxCheckDevice());
    EXPECT_EQ(TakeLog(), "");

    PlatGfxTestSetDeviceState(dev, PLATERR_DEVICELOST);
    EXPECT_FALSE(m_pVLA->GfxCheckDevice());
    EXPECT_EQ(TakeLog(), LogEntry("Device is lost and currently cannot be restored.", 4));

    // Bound objects are remembered before the loss ...
    m_pVLA->m_iCurrentTexture[0] = 3;
    m_pVLA->m_iCurrentTechnique = 2;
    m_pVLA->m_iCurrentFont = 1;
    m_pVLA->m_iLightMode = 1;
    PlatGfxTestSetDeviceState(dev, PLATERR_DEVICENOTRESET);
    // The next reset attempt fails once, so the first check below logs "Failed." and the second
    // logs "Done.".
    PlatGfxTestFailResets(dev, 1);
    EXPECT_FALSE(m_pVLA->GfxCheckDevice());
    EXPECT_EQ(m_pVLA->m_pVB, nullptr); // released before the reset, not re-created
    EXPECT_EQ(TakeLog(),
              LogEntry("D3DDevice is lost. Trying to reset...", 1) + LogEntry("Failed.", 5));
    EXPECT_TRUE(m_pVLA->GfxCheckDevice());
    EXPECT_EQ(TakeLog(),
              LogEntry("D3DDevice is lost. Trying to reset...", 1) + LogEntry("Done.", 4));
    // ... and forgotten after it; a new vertex buffer serves the batch.
    EXPECT_NE(m_pVLA->m_pVB, nullptr);
    // After a successful reset, the bound texture, technique and font indices are back at -1 and
    // the light mode is back at 0, so nothing assumes an earlier binding survived the reset.
    EXPECT_EQ(m_pVLA->m_iCurrentTexture[0], -1);
    EXPECT_EQ(m_pVLA->m_iCurrentTechnique, -1);
    EXPECT_EQ(m_pVLA->m_iCurrentFont, -1);
    EXPECT_EQ(m_pVLA->m_iLightMode, 0);
    EXPECT_EQ(m_pVLA->m_QuadTemplate[2].m_fRHW, 0.5f);
    EXPECT_EQ(dev->TestCooperativeLevel(), PLAT_OK);
    BeginFrame();
    m_pVLA->VQuadSetPos(0, 0, 4, 4, 0.5f);
    m_pVLA->VQuadAddToBatch();
    // The counters are cleared just before the frame ends, so the single draw counted is the batch
    // flush that uses the new vertex buffer.
    dev->ResetCounters();
    EndFrame();
    EXPECT_EQ(dev->GetCounters().m_uiDrawCalls, 1u);
}

// UpdateAllSystems returns 0 while the device is lost and logs the same level-4 line as
// GfxCheckDevice. It returns 1 again once the state is back to OK.
TEST_F(GfxEngineTest, TheEngineStepSkipsFramesWhileTheDeviceIsLost)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1); // no window manager to take the focus away
    StartGraphics();
    PlatGfxTestSetDeviceState(m_pVLA->m_pD3DDevice, PLATERR_DEVICELOST);
    EXPECT_EQ(m_pVLA->UpdateAllSystems(), 0);
    EXPECT_EQ(TakeLog(), LogEntry("Device is lost and currently cannot be restored.", 4));
    PlatGfxTestSetDeviceState(m_pVLA->m_pD3DDevice, PLAT_OK);
    EXPECT_EQ(m_pVLA->UpdateAllSystems(), 1);
}

// An extra reference taken on the device outlives deinit. The log then reports leftovers for both
// the device and the Direct3D object, at level 6, between the Fonts entry and the final "Done.".
TEST_F(GfxEngineTest, ShutdownReportsLeakedReferences)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    StartGraphics();
    PlatGfxDevice* tmp_pLeak = m_pVLA->m_pD3DDevice;
    tmp_pLeak->AddRef();
    m_pVLA->GfxDeinit();
    const std::string tmp_strLog = TakeLog();
    EXPECT_NE(tmp_strLog.find(LogEntry("Destroying Fonts Manager...", 1) + LogEntry("Done.", 4) +
                              LogEntry("pD3Device references left!", 6) +
                              LogEntry("pD3D references left!", 6) + LogEntry("Done.", 3)),
              std::string::npos)
        << tmp_strLog;
    // The release returns 0, so this test's extra reference was the last one held on the device.
    EXPECT_EQ(tmp_pLeak->Release(), 0u);
}

// With the Lights manager already gone, its destroy step logs "Failed." at level 4, and deinit
// still goes on to the Techniques manager.
TEST_F(GfxEngineTest, StoresThatDoNotExistAreReportedAsFailedAtShutdown)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    StartGraphics();
    delete m_pVLA->m_pLights;
    m_pVLA->m_pLights = nullptr;
    m_pVLA->GfxDeinit();
    EXPECT_NE(TakeLog().find(LogEntry("Destroying Lights Manager...", 1) + LogEntry("Failed.", 4) +
                             LogEntry("Destroying Techniques Manager...", 1)),
              std::string::npos);
}

// Each vendor and device pair maps to a rating from 0 to 5, and unknown pairs give 0. For vendor
// 0x10DE, the devices 0x27/0x28, 0xFF/0x100, 0x16F/0x170 and 0x24F/0x250 sit on either side of
// each step from 1 up to 5.
TEST(GfxTables, VideoCardRatings)
{
    const struct
    {
        uint32_t vendor, device;
        int rating;
    } cases[] = {
        {0x10DE, 0x27, 1},   {0x10DE, 0x28, 2},   {0x10DE, 0xFF, 2},   {0x10DE, 0x100, 3},
        {0x10DE, 0x16F, 3},  {0x10DE, 0x170, 4},  {0x10DE, 0x24F, 4},  {0x10DE, 0x250, 5},
        {0x1002, 0x4E48, 5}, {0x1002, 0x514C, 5}, {0x1002, 0x5157, 4}, {0x1002, 0x5159, 3},
        {0x1002, 0x4C4D, 2}, {0x1002, 0x524C, 1}, {0x1002, 0x1234, 0}, {0x102B, 0x525, 2},
        {0x102B, 0x521, 1},  {0x1039, 0x6300, 2}, {0x8086, 0x7800, 1}, {0x8086, 0x7801, 0},
        {0x104A, 0x10, 4},   {0x121A, 9, 3},      {0x121A, 5, 2},      {0x1023, 0x8520, 1},
        {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GfxRateVideoCard(c.vendor, c.device), c.rating)
            << std::hex << c.vendor << ":" << c.device;
}

// Codes inside the table give their names. Gaps such as 31 and 72, the code just past the table
// (103), and 0xFFFFFFFF all give "Unknown format!".
TEST(GfxTables, FormatNames)
{
    const struct
    {
        uint32_t code;
        const char* name;
    } cases[] = {
        {0, "D3DFMT_UNKNOWN"},    {20, "D3DFMT_R8G8B8"},
        {22, "D3DFMT_X8R8G8B8"},  {30, "D3DFMT_X4R4G4B4"},
        {41, "D3DFMT_P8"},        {52, "D3DFMT_A4L4"},
        {65, "D3DFMT_W11V11U10"}, {70, "D3DFMT_D16_LOCKABLE"},
        {79, "D3DFMT_D24X4S4"},   {80, "D3DFMT_D16"},
        {101, "D3DFMT_INDEX16"},  {102, "D3DFMT_INDEX32"},
        {31, "Unknown format!"},  {72, "Unknown format!"},
        {103, "Unknown format!"}, {0xFFFFFFFF, "Unknown format!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GfxFormatName(c.code), c.name) << c.code;
}
