// Keyboard and mouse devices on SDL (see plat_input.h). The keyboard state is SDL's scancode
// state translated through our scancode -> DirectInput key code table; the wheel is summed from
// the events the window pump removes. Mouse movement is the device's own: on X11 the raw motion
// events of XInput 2, which go on where the pointer stops at the screen edge; elsewhere SDL's
// relative motion events. The pointer position comes from the X server when SDL runs on X11
// (SDL's own position stops at the window edge).
#include "Platform/plat_input.h"

#include "Platform/plat_window.h"
#include "Platform/plat_window_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/XInput2.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

// The input object keeps nothing of its own: its devices read SDL's state.
struct PlatInput
{
};

// The handle behind every device call. Fields change only on the main thread, through the API
// calls below and the event listener; each live device is also listed in g_Devices.
struct PlatInputDevice
{
    // Fixed at creation to keyboard or mouse; it picks the read path and which formats
    // SetDataFormat accepts.
    PlatInputDeviceKind m_Kind;
    // Zero means no format set yet: Acquire and GetDeviceState refuse the device until
    // PlatInputSetDataFormat stores one.
    PlatInputDataFormat m_Format = static_cast<PlatInputDataFormat>(0);
    // Set by PlatInputSetCooperativeLevel and used only for focus checks; while null, a foreground
    // device counts as unfocused and cannot be acquired.
    PlatWindow* m_pWindow = nullptr;
    // With these defaults a device whose cooperative level was never set is a background device,
    // so focus loss never drops it.
    uint32_t m_uiCoopFlags = PLATINP_COOP_NONEXCLUSIVE | PLATINP_COOP_BACKGROUND;
    // Only acquired devices receive summed motion and wheel, and only they can be read.
    bool m_bAcquired = false;
    // Cleared again by Acquire, Unacquire and the read that reports it.
    bool m_bLost = false; // the focus went while acquired; the next read says so
    // Mouse movement summed from events since the previous read (main thread only).
    int32_t m_iSumX = 0;
    int32_t m_iSumY = 0;
    // Wheel sum, in multiples of kPlatWheelDelta per notch.
    int32_t m_iSumZ = 0;
};

namespace
{

// Scancode -> DirectInput key code. Codes are the PC set-1 scan codes, with the E0-prefixed
// keys at 128 + code; every key that has a DirectInput code and an SDL scancode is here.
struct ScanMap
{
    SDL_Scancode m_Scan;
    uint8_t m_uiCode;
};

// Several scancodes share one code (28, 43, 112, 141, 160, 183, 221), so either key sets the same
// state byte; scancodes absent here map to 0, which means no key.
constexpr ScanMap kScanMap[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_RETURN2, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43}, // the same physical key on PC keyboards
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},
    {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_INTERNATIONAL2, 112}, // kana
    {SDL_SCANCODE_LANG3, 112},
    {SDL_SCANCODE_LANG4, 112},
    {SDL_SCANCODE_INTERNATIONAL1, 115}, // ro / Brazilian "/?"
    {SDL_SCANCODE_INTERNATIONAL4, 121}, // convert
    {SDL_SCANCODE_INTERNATIONAL5, 123}, // no-convert
    {SDL_SCANCODE_INTERNATIONAL3, 125}, // yen
    {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_KP_EQUALSAS400, 141},
    {SDL_SCANCODE_AUDIOPREV, 144},
    {SDL_SCANCODE_STOP, 149},
    {SDL_SCANCODE_AUDIONEXT, 153},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_MUTE, 160},
    {SDL_SCANCODE_AUDIOMUTE, 160},
    {SDL_SCANCODE_CALCULATOR, 161},
    {SDL_SCANCODE_AUDIOPLAY, 162},
    {SDL_SCANCODE_AUDIOSTOP, 164},
    {SDL_SCANCODE_VOLUMEDOWN, 174},
    {SDL_SCANCODE_VOLUMEUP, 176},
    {SDL_SCANCODE_AC_HOME, 178},
    {SDL_SCANCODE_KP_COMMA, 179},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_SYSREQ, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
    {SDL_SCANCODE_MENU, 221},
    {SDL_SCANCODE_POWER, 222},
    {SDL_SCANCODE_SLEEP, 223},
    {SDL_SCANCODE_AC_SEARCH, 229},
    {SDL_SCANCODE_AC_BOOKMARKS, 230},
    {SDL_SCANCODE_AC_REFRESH, 231},
    {SDL_SCANCODE_AC_STOP, 232},
    {SDL_SCANCODE_AC_FORWARD, 233},
    {SDL_SCANCODE_AC_BACK, 234},
    {SDL_SCANCODE_COMPUTER, 235},
    {SDL_SCANCODE_MAIL, 236},
    {SDL_SCANCODE_MEDIASELECT, 237},
};

// Built once on first use as a function-local static, indexed by SDL scancode; a value of 0 means
// the scancode has no key code.
const std::array<uint8_t, SDL_NUM_SCANCODES>& ScanTable()
{
    static const std::array<uint8_t, SDL_NUM_SCANCODES> s_Table = []
    {
        // Value-initialised to all zeros, so only listed scancodes get a nonzero code.
        std::array<uint8_t, SDL_NUM_SCANCODES> tmp_Table{};
        for (const ScanMap& tmp_Entry : kScanMap)
            tmp_Table[tmp_Entry.m_Scan] = tmp_Entry.m_uiCode;
        return tmp_Table;
    }();
    return s_Table;
}

// Results queued by the test hook, per operation.
std::deque<int32_t> g_Injected[6];

// True (with fp_iResult set) when a test queued a result for this call.
bool Injected(PlatInputOp fp_Op, int32_t& fp_iResult)
{
    // One queue per operation, indexed by the operation's value, so every op value must be below
    // 6.
    std::deque<int32_t>& tmp_Queue = g_Injected[static_cast<int>(fp_Op)];
    if (tmp_Queue.empty())
        return false;
    fp_iResult = tmp_Queue.front();
    tmp_Queue.pop_front();
    // A queued PLATINP_OK is consumed but reported as not injected, so that call then runs
    // normally.
    return fp_iResult != PLATINP_OK;
}

// Live devices, for the event listener (main thread only).
std::vector<PlatInputDevice*> g_Devices;
// The listener is added once by the first PlatInputCreate and nothing here removes it, not even
// PlatInputRelease.
bool g_bListenerAdded = false;
// Show/hide counter: the cursor is shown while it is at least 0, so starting at 0 means shown.
int g_iCursorCounter = 0;

bool IsForeground(const PlatInputDevice* fp_pDevice)
{
    return (fp_pDevice->m_uiCoopFlags & PLATINP_COOP_FOREGROUND) != 0;
}

// False for a null window or one without an SDL window, so a foreground device needs a real,
// focused window.
bool WindowHasFocus(PlatWindow* fp_pWindow)
{
    SDL_Window* tmp_pWin = fp_pWindow ? PlatGetSDLWindow(fp_pWindow) : nullptr;
    return tmp_pWin && (SDL_GetWindowFlags(tmp_pWin) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Raw device motion (X11, XInput 2). Our own connection to the X server receives the raw
// motion of every pointer device, unaccelerated and unclipped; the sums go to the acquired mouse
// devices when they read. Main thread only.
struct RawMotion
{
    // Set by the first RawMotionOpen whatever its outcome, so a failed open is not retried until
    // RawMotionClose resets the whole struct.
    bool m_bTried = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    // A second connection of our own, separate from SDL's; it stays null unless the driver is x11
    // and XInput 2 was set up.
    Display* m_pDisplay = nullptr;
    // XInput's major opcode, which is how the pump recognises XInput's generic events among the
    // others.
    int m_iOpcode = 0;
    // Source devices with absolute axes (tablets, virtual machines' pointers) report positions:
    // their motion is the change from the previous position.
    std::unordered_map<int, bool> m_Absolute;
    // NaN pair until a device's first position arrives.
    std::unordered_map<int, std::pair<double, double>> m_LastAbsolute;
#endif
    // The rest keeps the sign of the motion: summing -1.4 hands out -1 and keeps -0.4.
    double m_dRestX = 0.0, m_dRestY = 0.0; // fractions not yet handed out
};
RawMotion g_Raw;

// While true, SDL's relative motion events are ignored and all mouse movement comes from the pump.
bool RawMotionActive()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return g_Raw.m_pDisplay != nullptr;
#else
    return false;
#endif
}

// Closes our X connection and resets everything, including the absolute-device cache, the leftover
// fractions and the tried flag.
void RawMotionClose()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (g_Raw.m_pDisplay != nullptr)
        XCloseDisplay(g_Raw.m_pDisplay);
#endif
    g_Raw = RawMotion{};
}

// Runs once per open/close cycle; on any failure it returns with m_pDisplay still null, so
// RawMotionActive stays false and SDL's motion events are used.
void RawMotionOpen()
{
    if (g_Raw.m_bTried)
        return;
    g_Raw.m_bTried = true;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Only when SDL itself runs on x11; a build with X11 support running on another driver keeps
    // SDL's motion.
    const char* tmp_pszDriver = SDL_GetCurrentVideoDriver();
    if (tmp_pszDriver == nullptr || SDL_strcmp(tmp_pszDriver, "x11") != 0)
        return;
    // A null name opens the display named by the DISPLAY environment variable.
    Display* tmp_pDisplay = XOpenDisplay(nullptr);
    if (tmp_pDisplay == nullptr)
        return;
    // Asks for XInput 2.0; XIQueryVersion fails when the server cannot offer it.
    int tmp_iEvent = 0, tmp_iError = 0, tmp_iMajor = 2, tmp_iMinor = 0;
    if (!XQueryExtension(tmp_pDisplay, "XInputExtension", &g_Raw.m_iOpcode, &tmp_iEvent,
                         &tmp_iError) ||
        XIQueryVersion(tmp_pDisplay, &tmp_iMajor, &tmp_iMinor) != Success)
    {
        XCloseDisplay(tmp_pDisplay);
        return;
    }
    unsigned char tmp_Mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(tmp_Mask, XI_RawMotion);
    // Raw motion of all master devices is selected on the root window, so it does not depend on
    // our window's own event mask.
    XIEventMask tmp_EventMask{XIAllMasterDevices, static_cast<int>(sizeof(tmp_Mask)), tmp_Mask};
    XISelectEvents(tmp_pDisplay, DefaultRootWindow(tmp_pDisplay), &tmp_EventMask, 1);
    // Sends the selection to the server now instead of waiting for the first read.
    XFlush(tmp_pDisplay);
    // Stored only after every step succeeded.
    g_Raw.m_pDisplay = tmp_pDisplay;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Answers from the cache after the first query per source device; a device is absolute when its
// valuator 0 or 1 (x or y) is in absolute mode.
bool IsAbsoluteSource(int fp_iDevice)
{
    auto tmp_It = g_Raw.m_Absolute.find(fp_iDevice);
    if (tmp_It != g_Raw.m_Absolute.end())
        return tmp_It->second;
    bool tmp_bAbsolute = false;
    int tmp_iCount = 0;
    // If the query fails the device is cached as relative.
    if (XIDeviceInfo* tmp_pInfo = XIQueryDevice(g_Raw.m_pDisplay, fp_iDevice, &tmp_iCount))
    {
        for (int c = 0; c < tmp_pInfo->num_classes; ++c)
            if (tmp_pInfo->classes[c]->type == XIValuatorClass)
            {
                const auto* tmp_pVal =
                    reinterpret_cast<XIValuatorClassInfo*>(tmp_pInfo->classes[c]);
                if (tmp_pVal->number <= 1 && tmp_pVal->mode == XIModeAbsolute)
                    tmp_bAbsolute = true;
            }
        XIFreeDeviceInfo(tmp_pInfo);
    }
    g_Raw.m_Absolute[fp_iDevice] = tmp_bAbsolute;
    return tmp_bAbsolute;
}
#endif

// Takes the raw motion the X server has sent so far; whole units go to the acquired mouse
// devices, fractions wait for the next call.
void RawMotionPump()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (g_Raw.m_pDisplay == nullptr)
        return;
    // Starts from the fractions left by the previous pump so slow motion still adds up: 0.6 left
    // plus 0.5 new hands out 1.
    double tmp_dX = g_Raw.m_dRestX, tmp_dY = g_Raw.m_dRestY;
    // Drains every event already received without blocking for more.
    while (XPending(g_Raw.m_pDisplay) > 0)
    {
        XEvent tmp_Event;
        XNextEvent(g_Raw.m_pDisplay, &tmp_Event);
        XGenericEventCookie& tmp_Cookie = tmp_Event.xcookie;
        // Non-XInput events, or ones whose data cannot be fetched, are skipped without freeing
        // data.
        if (tmp_Cookie.type != GenericEvent || tmp_Cookie.extension != g_Raw.m_iOpcode ||
            !XGetEventData(g_Raw.m_pDisplay, &tmp_Cookie))
            continue;
        if (tmp_Cookie.evtype == XI_RawMotion)
        {
            const auto* tmp_pRaw = static_cast<const XIRawEvent*>(tmp_Cookie.data);
            const double* tmp_pValue = tmp_pRaw->raw_values;
            double tmp_dAxis[2] = {0.0, 0.0};
            bool tmp_bHas[2] = {false, false};
            // raw_values holds one value per set mask bit, in bit order, so the pointer advances
            // for every set bit; with bits 0 and 2 set, raw_values[0] is x and raw_values[1]
            // belongs to valuator 2 and is skipped.
            for (int b = 0; b < tmp_pRaw->valuators.mask_len * 8; ++b)
                if (XIMaskIsSet(tmp_pRaw->valuators.mask, b))
                {
                    if (b < 2)
                    {
                        tmp_dAxis[b] = *tmp_pValue;
                        tmp_bHas[b] = true;
                    }
                    ++tmp_pValue;
                }
            // Absolute positions become deltas: positions 100 then 103 on an axis give motion 0
            // then 3.
            if (IsAbsoluteSource(tmp_pRaw->sourceid))
            {
                // The first position of a device is only the base of the next motion.
                auto& tmp_Last =
                    g_Raw.m_LastAbsolute.try_emplace(tmp_pRaw->sourceid, std::nan(""), std::nan(""))
                        .first->second;
                for (int a = 0; a < 2; ++a)
                    if (tmp_bHas[a])
                    {
                        double& tmp_dLast = a == 0 ? tmp_Last.first : tmp_Last.second;
                        const double tmp_dDelta =
                            std::isnan(tmp_dLast) ? 0.0 : tmp_dAxis[a] - tmp_dLast;
                        tmp_dLast = tmp_dAxis[a];
                        tmp_dAxis[a] = tmp_dDelta;
                    }
            }
            tmp_dX += tmp_bHas[0] ? tmp_dAxis[0] : 0.0;
            tmp_dY += tmp_bHas[1] ? tmp_dAxis[1] : 0.0;
        }
        // Frees the data fetched above for every XInput event, raw motion or not.
        XFreeEventData(g_Raw.m_pDisplay, &tmp_Cookie);
    }
    // trunc rounds toward zero: 3.6 hands out 3 and keeps 0.6.
    const double tmp_dWholeX = std::trunc(tmp_dX), tmp_dWholeY = std::trunc(tmp_dY);
    g_Raw.m_dRestX = tmp_dX - tmp_dWholeX;
    g_Raw.m_dRestY = tmp_dY - tmp_dWholeY;
    // Every acquired mouse gets the same whole units; motion taken while no mouse is acquired is
    // not kept, apart from the fraction.
    for (PlatInputDevice* tmp_pDev : g_Devices)
        if (tmp_pDev->m_Kind == PLATINP_DEVICE_MOUSE && tmp_pDev->m_bAcquired)
        {
            tmp_pDev->m_iSumX += static_cast<int32_t>(tmp_dWholeX);
            tmp_pDev->m_iSumY += static_cast<int32_t>(tmp_dWholeY);
        }
#endif
}

// Called by the window event pump on the main thread.
void OnEvent(const SDL_Event& fp_Event)
{
    switch (fp_Event.type)
    {
    case SDL_MOUSEMOTION:
        // With raw device motion the pointer's own motion (which stops at the screen edge and
        // counts warps) is not the device's.
        if (fp_Event.motion.which == SDL_TOUCH_MOUSEID || RawMotionActive())
            break;
        for (PlatInputDevice* tmp_pDev : g_Devices)
            if (tmp_pDev->m_Kind == PLATINP_DEVICE_MOUSE && tmp_pDev->m_bAcquired)
            {
                tmp_pDev->m_iSumX += fp_Event.motion.xrel;
                tmp_pDev->m_iSumY += fp_Event.motion.yrel;
            }
        break;
    case SDL_MOUSEWHEEL:
    {
        // Only the vertical wheel counts; horizontal scrolling is ignored.
        int32_t tmp_iNotches = fp_Event.wheel.y;
        // Flipped events report inverted values, so negating restores the physical direction; y =
        // 1 then adds one kPlatWheelDelta.
        if (fp_Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            tmp_iNotches = -tmp_iNotches;
        for (PlatInputDevice* tmp_pDev : g_Devices)
            if (tmp_pDev->m_Kind == PLATINP_DEVICE_MOUSE && tmp_pDev->m_bAcquired)
                tmp_pDev->m_iSumZ += tmp_iNotches * kPlatWheelDelta;
        break;
    }
    case SDL_WINDOWEVENT:
        // Only foreground devices lose acquisition here; background devices keep reading while the
        // window is unfocused, minimised or hidden.
        if (fp_Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            fp_Event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            fp_Event.window.event == SDL_WINDOWEVENT_HIDDEN)
        {
            for (PlatInputDevice* tmp_pDev : g_Devices)
                if (tmp_pDev->m_bAcquired && IsForeground(tmp_pDev))
                {
                    tmp_pDev->m_bAcquired = false;
                    tmp_pDev->m_bLost = true;
                }
        }
        break;
    default:
        break;
    }
}

// Returns 0 for any other format, which never equals a caller's size check.
uint32_t FormatSize(PlatInputDataFormat fp_Format)
{
    switch (fp_Format)
    {
    case PLATINP_FORMAT_KEYBOARD:
        return kPlatKeyboardStateSize;
    case PLATINP_FORMAT_MOUSE2:
        return sizeof(PlatMouseState2);
    }
    return 0;
}

// Clears all states, then marks every pressed, mapped key with 0x80; keys sharing a code write the
// same byte.
void ReadKeyboard(uint8_t* fp_pKeys)
{
    std::memset(fp_pKeys, 0, kPlatKeyboardStateSize);
    int tmp_iCount = 0;
    const Uint8* tmp_pState = SDL_GetKeyboardState(&tmp_iCount);
    const std::array<uint8_t, SDL_NUM_SCANCODES>& tmp_Table = ScanTable();
    // Bounds the loop by both SDL's count and the table size.
    for (int i = 0; i < tmp_iCount && i < SDL_NUM_SCANCODES; ++i)
        if (tmp_pState[i] && tmp_Table[i] != 0)
            fp_pKeys[tmp_Table[i]] = 0x80;
}

// Read-and-reset: pumps raw motion first so the latest X motion is included, returns the sums and
// zeroes them for the next read.
void ReadMouse(PlatInputDevice* fp_pDevice, PlatMouseState2& fp_State)
{
    RawMotionPump();
    std::memset(&fp_State, 0, sizeof(fp_State));
    fp_State.lX = fp_pDevice->m_iSumX;
    fp_State.lY = fp_pDevice->m_iSumY;
    fp_State.lZ = fp_pDevice->m_iSumZ;
    fp_pDevice->m_iSumX = fp_pDevice->m_iSumY = fp_pDevice->m_iSumZ = 0;
    // SDL numbers buttons left 1, middle 2, right 3, then the extra ones 4 to 8; the state
    // orders them left, right, middle, extras.
    static constexpr int s_aSDLButton[8] = {1, 3, 2, 4, 5, 6, 7, 8};
    // Only the button mask is wanted from SDL's current state, so no position pointers are passed.
    const Uint32 tmp_uiMask = SDL_GetMouseState(nullptr, nullptr);
    // SDL_BUTTON(n) is 1 << (n - 1); state slot i takes the SDL button at s_aSDLButton[i], so slot
    // 1 reads button 3.
    for (int i = 0; i < 8; ++i)
        if (tmp_uiMask & SDL_BUTTON(s_aSDLButton[i]))
            fp_State.rgbButtons[i] = 0x80;
}

// Actual window size and the logical (requested) size; equal when windowed.
void GetSizes(PlatWindow* fp_pWindow, int& fp_iActualW, int& fp_iActualH, int& fp_iLogicalW,
              int& fp_iLogicalH)
{
    PlatGetClientSize(fp_pWindow, fp_iActualW, fp_iActualH);
    PlatGetLogicalSize(fp_pWindow, fp_iLogicalW, fp_iLogicalH);
    // The logical size is used only in full screen and only when positive; otherwise both pairs
    // are the actual size.
    if (!PlatIsFullScreen(fp_pWindow) || fp_iLogicalW <= 0 || fp_iLogicalH <= 0)
    {
        fp_iLogicalW = fp_iActualW;
        fp_iLogicalH = fp_iActualH;
    }
}

// C++ division truncates toward zero, so one is subtracted when there is a remainder and the signs
// differ: -7 / 2 gives -3, corrected to -4. The denominator must be nonzero.
int32_t FloorDiv(int64_t fp_iNum, int64_t fp_iDen)
{
    int64_t tmp_iQ = fp_iNum / fp_iDen;
    if ((fp_iNum % fp_iDen != 0) && ((fp_iNum < 0) != (fp_iDen < 0)))
        --tmp_iQ;
    return static_cast<int32_t>(tmp_iQ);
}

// Pointer relative to the window's top-left corner, in window pixels.
bool QueryPointer(SDL_Window* fp_pWin, int& fp_iX, int& fp_iY)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // Asks the X server through SDL's own connection; the result is relative to our window and is
    // not clipped to it, so it can be negative or beyond the window size.
    SDL_SysWMinfo tmp_Info;
    SDL_VERSION(&tmp_Info.version);
    if (SDL_GetWindowWMInfo(fp_pWin, &tmp_Info) && tmp_Info.subsystem == SDL_SYSWM_X11)
    {
        Window tmp_Root, tmp_Child;
        int tmp_iRootX, tmp_iRootY;
        unsigned int tmp_uiMask;
        // XQueryPointer returns false when the pointer is on another screen; then the SDL fallback
        // below is used.
        if (XQueryPointer(tmp_Info.info.x11.display, tmp_Info.info.x11.window, &tmp_Root,
                          &tmp_Child, &tmp_iRootX, &tmp_iRootY, &fp_iX, &fp_iY, &tmp_uiMask))
            return true;
    }
#endif
    // Other video drivers: SDL's global position (may lag while the pointer is outside).
    int tmp_iGX = 0, tmp_iGY = 0, tmp_iWX = 0, tmp_iWY = 0;
    // Global position minus window position; this path always reports success.
    SDL_GetGlobalMouseState(&tmp_iGX, &tmp_iGY);
    SDL_GetWindowPosition(fp_pWin, &tmp_iWX, &tmp_iWY);
    fp_iX = tmp_iGX - tmp_iWX;
    fp_iY = tmp_iGY - tmp_iWY;
    return true;
}

} // namespace

// Order: null check, clear the output, injected result, SDL video check, one-time listener, raw
// motion open.
int32_t PlatInputCreate(PlatInput** fp_ppInput)
{
    if (!fp_ppInput)
        return PLATINP_ERR_INVALIDPARAM;
    *fp_ppInput = nullptr;
    int32_t tmp_iInjected = 0;
    if (Injected(PlatInputOp::Create, tmp_iInjected))
        return tmp_iInjected;
    // SDL video must already be initialised, since the devices read SDL's state and window flags.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return PLATINP_ERR_NOTINITIALIZED;
    if (!g_bListenerAdded)
    {
        PlatAddEventListener(&OnEvent);
        g_bListenerAdded = true;
    }
    RawMotionOpen();
    *fp_ppInput = new PlatInput;
    return PLATINP_OK;
}

// Closes the raw motion connection, which the next PlatInputCreate may open again; devices and the
// listener stay registered.
void PlatInputRelease(PlatInput* fp_pInput)
{
    delete fp_pInput;
    RawMotionClose();
}

// An injected result is taken before the input pointer is checked, so a queued failure is returned
// even for a null input.
int32_t PlatInputCreateDevice(PlatInput* fp_pInput, PlatInputDeviceKind fp_Kind,
                              PlatInputDevice** fp_ppDevice)
{
    if (!fp_ppDevice)
        return PLATINP_ERR_INVALIDPARAM;
    *fp_ppDevice = nullptr;
    int32_t tmp_iInjected = 0;
    if (Injected(PlatInputOp::CreateDevice, tmp_iInjected))
        return tmp_iInjected;
    if (!fp_pInput)
        return PLATINP_ERR_INVALIDPARAM;
    if (fp_Kind != PLATINP_DEVICE_KEYBOARD && fp_Kind != PLATINP_DEVICE_MOUSE)
        return PLATINP_ERR_NOINPUT;
    // Only the kind is given; all other fields take their defaults.
    PlatInputDevice* tmp_pDev = new PlatInputDevice{fp_Kind};
    // Registering the device lets the listener and the raw motion pump add to its sums.
    g_Devices.push_back(tmp_pDev);
    *fp_ppDevice = tmp_pDev;
    return PLATINP_OK;
}

int32_t PlatInputSetDataFormat(PlatInputDevice* fp_pDevice, PlatInputDataFormat fp_Format)
{
    if (!fp_pDevice)
        return PLATINP_ERR_INVALIDPARAM;
    int32_t tmp_iInjected = 0;
    if (Injected(PlatInputOp::SetDataFormat, tmp_iInjected))
        return tmp_iInjected;
    // A keyboard takes only the keyboard format, a mouse only the mouse format.
    const bool tmp_bFits =
        (fp_pDevice->m_Kind == PLATINP_DEVICE_KEYBOARD && fp_Format == PLATINP_FORMAT_KEYBOARD) ||
        (fp_pDevice->m_Kind == PLATINP_DEVICE_MOUSE && fp_Format == PLATINP_FORMAT_MOUSE2);
    if (!tmp_bFits)
        return PLATINP_ERR_INVALIDPARAM;
    if (fp_pDevice->m_bAcquired)
        return PLATINP_ERR_INVALIDPARAM; // the format cannot change under a reader
    fp_pDevice->m_Format = fp_Format;
    return PLATINP_OK;
}

int32_t PlatInputSetCooperativeLevel(PlatInputDevice* fp_pDevice, PlatWindow* fp_pWindow,
                                     uint32_t fp_uiFlags)
{
    if (!fp_pDevice)
        return PLATINP_ERR_INVALIDPARAM;
    int32_t tmp_iInjected = 0;
    if (Injected(PlatInputOp::SetCooperativeLevel, tmp_iInjected))
        return tmp_iInjected;
    // Exactly one access flag and exactly one of foreground and background must be given;
    // FOREGROUND | BACKGROUND masks to a value equal to neither and is rejected.
    const uint32_t tmp_uiAccess = fp_uiFlags & (PLATINP_COOP_EXCLUSIVE | PLATINP_COOP_NONEXCLUSIVE);
    const uint32_t tmp_uiWhen = fp_uiFlags & (PLATINP_COOP_FOREGROUND | PLATINP_COOP_BACKGROUND);
    const uint32_t tmp_uiKnown = PLATINP_COOP_EXCLUSIVE | PLATINP_COOP_NONEXCLUSIVE |
                                 PLATINP_COOP_FOREGROUND | PLATINP_COOP_BACKGROUND |
                                 PLATINP_COOP_NOWINKEY;
    // NOWINKEY is accepted and otherwise has no effect here.
    if ((fp_uiFlags & ~tmp_uiKnown) != 0 ||
        (tmp_uiAccess != PLATINP_COOP_EXCLUSIVE && tmp_uiAccess != PLATINP_COOP_NONEXCLUSIVE) ||
        (tmp_uiWhen != PLATINP_COOP_FOREGROUND && tmp_uiWhen != PLATINP_COOP_BACKGROUND))
        return PLATINP_ERR_INVALIDPARAM;
    // Exclusive access is reported unsupported only for otherwise valid flags.
    if (tmp_uiAccess == PLATINP_COOP_EXCLUSIVE)
        return PLATINP_ERR_UNSUPPORTED;
    if (!fp_pWindow || !PlatGetSDLWindow(fp_pWindow))
        return PLATINP_ERR_INVALIDPARAM;
    // The window and flags cannot change while the device is acquired.
    if (fp_pDevice->m_bAcquired)
        return PLATINP_ERR_INVALIDPARAM;
    fp_pDevice->m_pWindow = fp_pWindow;
    fp_pDevice->m_uiCoopFlags = fp_uiFlags;
    return PLATINP_OK;
}

// A device needs a data format first; acquiring an already acquired device succeeds without
// clearing its sums.
int32_t PlatInputAcquire(PlatInputDevice* fp_pDevice)
{
    if (!fp_pDevice || fp_pDevice->m_Format == 0)
        return PLATINP_ERR_INVALIDPARAM;
    int32_t tmp_iInjected = 0;
    if (Injected(PlatInputOp::Acquire, tmp_iInjected))
        return tmp_iInjected;
    if (fp_pDevice->m_bAcquired)
        return PLATINP_OK;
    // A foreground device can be acquired only while its window has the input focus.
    if (IsForeground(fp_pDevice) && !WindowHasFocus(fp_pDevice->m_pWindow))
        return PLATINP_ERR_OTHERAPPHASPRIO;
    RawMotionPump(); // motion from before the acquire is not this device's
    fp_pDevice->m_bAcquired = true;
    fp_pDevice->m_bLost = false;
    // Motion and wheel summed before the acquire are dropped, so the first read starts from zero.
    fp_pDevice->m_iSumX = fp_pDevice->m_iSumY = fp_pDevice->m_iSumZ = 0;
    return PLATINP_OK;
}

// Also drops a pending lost report; the sums are left as they are, and the next Acquire clears
// them.
int32_t PlatInputUnacquire(PlatInputDevice* fp_pDevice)
{
    if (!fp_pDevice)
        return PLATINP_ERR_INVALIDPARAM;
    fp_pDevice->m_bAcquired = false;
    fp_pDevice->m_bLost = false;
    return PLATINP_OK;
}

// Order: parameter and size checks, injected result, a fresh focus check, the one-time lost
// report, then the read.
int32_t PlatInputGetDeviceState(PlatInputDevice* fp_pDevice, uint32_t fp_uiSize, void* fp_pData)
{
    if (!fp_pDevice || !fp_pData || fp_pDevice->m_Format == 0 ||
        fp_uiSize != FormatSize(fp_pDevice->m_Format))
        return PLATINP_ERR_INVALIDPARAM;
    int32_t tmp_iInjected = 0;
    if (Injected(PlatInputOp::GetDeviceState, tmp_iInjected))
    {
        // An injected input loss unacquires the device as a real loss would, but sets no pending
        // lost report.
        if (tmp_iInjected == PLATINP_ERR_INPUTLOST)
            fp_pDevice->m_bAcquired = false;
        return tmp_iInjected;
    }
    // The focus may have gone in events not yet removed from the queue.
    if (fp_pDevice->m_bAcquired && IsForeground(fp_pDevice) &&
        !WindowHasFocus(fp_pDevice->m_pWindow))
    {
        fp_pDevice->m_bAcquired = false;
        fp_pDevice->m_bLost = true;
    }
    // Lost is reported once; later reads return NOTACQUIRED until the device is acquired again.
    if (fp_pDevice->m_bLost)
    {
        fp_pDevice->m_bLost = false;
        return PLATINP_ERR_INPUTLOST;
    }
    if (!fp_pDevice->m_bAcquired)
        return PLATINP_ERR_NOTACQUIRED;
    if (fp_pDevice->m_Kind == PLATINP_DEVICE_KEYBOARD)
        ReadKeyboard(static_cast<uint8_t*>(fp_pData));
    else
        ReadMouse(fp_pDevice, *static_cast<PlatMouseState2*>(fp_pData));
    return PLATINP_OK;
}

void PlatInputReleaseDevice(PlatInputDevice* fp_pDevice)
{
    if (!fp_pDevice)
        return;
    // Removed from the list before deletion, so neither the listener nor the pump reaches the
    // freed device.
    g_Devices.erase(std::remove(g_Devices.begin(), g_Devices.end(), fp_pDevice), g_Devices.end());
    delete fp_pDevice;
}

// Out-of-range and unmapped scancodes both give 0.
uint8_t PlatKeyCodeFromScancode(int fp_iScancode)
{
    if (fp_iScancode < 0 || fp_iScancode >= SDL_NUM_SCANCODES)
        return 0;
    return ScanTable()[fp_iScancode];
}

// Outputs are zeroed first, so a failed call reports (0, 0).
bool PlatGetCursorClientPos(PlatWindow* fp_pWindow, int32_t& fp_iX, int32_t& fp_iY)
{
    fp_iX = fp_iY = 0;
    SDL_Window* tmp_pWin = fp_pWindow ? PlatGetSDLWindow(fp_pWindow) : nullptr;
    if (!tmp_pWin)
        return false;
    int tmp_iX = 0, tmp_iY = 0;
    QueryPointer(tmp_pWin, tmp_iX, tmp_iY);
    int tmp_iAW, tmp_iAH, tmp_iLW, tmp_iLH;
    GetSizes(fp_pWindow, tmp_iAW, tmp_iAH, tmp_iLW, tmp_iLH);
    // Windowed or unscaled: window pixels are client coordinates as they are.
    if ((tmp_iAW == tmp_iLW && tmp_iAH == tmp_iLH) || tmp_iLW <= 0 || tmp_iLH <= 0)
    {
        fp_iX = tmp_iX;
        fp_iY = tmp_iY;
        return true;
    }
    // Full screen: the logical picture is scaled to fit, keeping its aspect ratio, and centred
    // between black bars (the same integer rule as the graphics device's present).
    int tmp_iVW = tmp_iAW, tmp_iVH = tmp_iAH;
    // Compares aspect ratios by cross-multiplying in 64 bits: actual 1920x1080 with logical
    // 640x480 gives 921600 > 691200, so VW = 1080 * 640 / 480 = 1440, VH = 1080 and OX = 240.
    if (static_cast<int64_t>(tmp_iAW) * tmp_iLH > static_cast<int64_t>(tmp_iAH) * tmp_iLW)
        tmp_iVW = static_cast<int>(static_cast<int64_t>(tmp_iAH) * tmp_iLW / tmp_iLH);
    else
        tmp_iVH = static_cast<int>(static_cast<int64_t>(tmp_iAW) * tmp_iLH / tmp_iLW);
    const int tmp_iOX = (tmp_iAW - tmp_iVW) / 2;
    const int tmp_iOY = (tmp_iAH - tmp_iVH) / 2;
    // A zero-sized picture leaves the outputs at 0 but still reports success.
    if (tmp_iVW <= 0 || tmp_iVH <= 0)
        return true;
    // Continuing the example, x = 960 gives (960 - 240) * 640 / 1440 = 320; x = 239 in the left
    // bar gives -640 / 1440, floored to -1 where truncation would give 0, a point inside the
    // picture.
    fp_iX = FloorDiv(static_cast<int64_t>(tmp_iX - tmp_iOX) * tmp_iLW, tmp_iVW);
    fp_iY = FloorDiv(static_cast<int64_t>(tmp_iY - tmp_iOY) * tmp_iLH, tmp_iVH);
    return true;
}

// Reports the logical size, so in full screen it matches the coordinates of
// PlatGetCursorClientPos; a null window gives 0 by 0.
void PlatGetClientRect(PlatWindow* fp_pWindow, int32_t& fp_iRight, int32_t& fp_iBottom)
{
    int tmp_iAW = 0, tmp_iAH = 0, tmp_iLW = 0, tmp_iLH = 0;
    if (fp_pWindow)
        GetSizes(fp_pWindow, tmp_iAW, tmp_iAH, tmp_iLW, tmp_iLH);
    fp_iRight = tmp_iLW;
    fp_iBottom = tmp_iLH;
}

// The counter changes even before SDL video is up: two hides from 0 give -2, and one show then
// gives -1, still hidden.
int PlatShowCursor(bool fp_bShow)
{
    g_iCursorCounter += fp_bShow ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(g_iCursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_iCursorCounter;
}

// Asks SDL when video is initialised, otherwise answers from the counter.
bool PlatIsCursorShown()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    return g_iCursorCounter >= 0;
}

// Results are taken in order, one per call of that operation, until the queue is empty.
void PlatInputInjectResult(PlatInputOp fp_Op, int32_t fp_iResult)
{
    g_Injected[static_cast<int>(fp_Op)].push_back(fp_iResult);
}

// Drops every queued result of every operation.
void PlatInputClearInjected()
{
    for (std::deque<int32_t>& tmp_Queue : g_Injected)
        tmp_Queue.clear();
}
