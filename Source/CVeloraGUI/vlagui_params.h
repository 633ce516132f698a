// The parameter and command numbers of every GUI element class, each listed once, and the
// tables that name and describe them (registration, `vla gui check` and the generated reference
// all read these). Numbers are part of the data format: never renumber.
#pragma once

#include "CVeloraGUI/vlagui_value.h"

#include <span>
#include <string>

class CGUIElement;

enum GUIParam
{
    GUIPARAM_ZORDER = 1,
    GUIPARAM_COORDS = 2,
    GUIPARAM_TECHNIQUE = 3,
    GUIPARAM_TEXTURE = 4,
    GUIPARAM_COLOR = 5,
    GUIPARAM_VISIBLE = 6,
    GUIPARAM_ENABLED = 7,
    GUIPARAM_TIP = 8,
    GUIPARAM_DRAWSCHEME = 9,
    GUIPARAM_DRAWPARAMS = 10,
    GUIPARAM_TEXCOORDS = 11,
    GUIPARAM_TIPAPPEARTIME = 12,
    GUIPARAM_ON_GOTFOCUS = 13,
    GUIPARAM_ON_LOSTFOCUS = 14,
    GUIPARAM_ON_CLICK = 15,
    GUIPARAM_ON_HOTKEY = 16,
    GUIPARAM_HOTKEY = 17,
    GUIPARAM_COLOR_HIDDEN = 18,
    GUIPARAM_COLOR_MIDDLE = 19,
    GUIPARAM_COLOR_SHOWN = 20,
    GUIPARAM_LOCATION_HIDDEN = 21,
    GUIPARAM_LOCATION_MIDDLE = 22,
    GUIPARAM_LOCATION_SHOWN = 23,
    GUIPARAM_TIME_SHOWHIDE = 24,
    GUIPARAM_ON_HIDE = 25,
    GUIPARAM_ON_SHOW = 26,
    GUIPARAM_ON_ENABLE = 27,
    GUIPARAM_ON_DISABLE = 28,
    GUIPARAM_SOUND_HIDE = 29,
    GUIPARAM_SOUND_SHOW = 30,
    GUIPARAM_COLOR_BEGIN = 31,
    GUIPARAM_COLOR_END = 32,
    GUIPARAM_LOCATION_BEGIN = 33,
    GUIPARAM_LOCATION_END = 34,
    GUIPARAM_LOCATION_CENTER = 35,
    GUIPARAM_SCALE_BEGIN = 36,
    GUIPARAM_SCALE_MIDDLE = 37,
    GUIPARAM_SCALE_END = 38,
    GUIPARAM_ANGLE_BEGIN = 39,
    GUIPARAM_ANGLE_MIDDLE = 40,
    GUIPARAM_ANGLE_END = 41,
    GUIPARAM_ENUM_FRAMES = 42,
    GUIPARAM_TIME_ANIMCYCLE = 43,
    GUIPARAM_LOOPED = 44,
    GUIPARAM_NOPARENTENABLED = 45,
    GUIPARAM_FONT = 46,
    GUIPARAM_FONT_COLOR = 47,
    GUIPARAM_FONT_ALPHA = 48,
    GUIPARAM_FONT_SETDEFAULTTECHNIQUE = 49,
    GUIPARAM_FONT_SCALE = 50,
    GUIPARAM_FONT_SHIFTX = 51,
    GUIPARAM_FONT_SHIFTY = 52,
    GUIPARAM_TEXT = 53,
    GUIPARAM_ALIGNMENT = 54,
    GUIPARAM_LIMITVIEWPORT = 55,
    GUIPARAM_ACTIVERECT = 56,
    GUIPARAM_ON_INPUT = 57,
    GUIPARAM_BLINK_TIME = 58,
    GUIPARAM_BLINK_CHAR = 59,
    GUIPARAM_MAXCHARS = 60,
    GUIPARAM_LANGUAGE = 61,
    GUIPARAM_SOUND_INPUT = 62,
    GUIPARAM_TEXTURE_NORMAL = 63,
    GUIPARAM_TEXTURE_DISABLED = 64,
    GUIPARAM_TEXTURE_SELECTED = 65,
    GUIPARAM_TEXTURE_PRESSED = 66,
    GUIPARAM_CHILDSCOLOR_NORMAL = 67,
    GUIPARAM_CHILDSCOLOR_DISABLED = 68,
    GUIPARAM_CHILDSCOLOR_SELECTED = 69,
    GUIPARAM_CHILDSCOLOR_PRESSED = 70,
    GUIPARAM_ON_PRESS = 71,
    GUIPARAM_ON_HOLD = 72,
    GUIPARAM_SOUND_PRESS = 73,
    GUIPARAM_SOUND_CLICK = 74,
    GUIPARAM_SOUND_GOTFOCUS = 75,
    GUIPARAM_SOUND_LOSTFOCUS = 76,
    GUIPARAM_SOUND_HOTKEY = 77,
    GUIPARAM_HOLDTIME_START = 78,
    GUIPARAM_HOLDTIME_INTERVAL = 79,
    GUIPARAM_CHECKED = 80,
    GUIPARAM_RADIOBUTTON = 81,
    GUIPARAM_TEXTURE_CHECKED_NORMAL = 82,
    GUIPARAM_TEXTURE_CHECKED_DISABLED = 83,
    GUIPARAM_TEXTURE_CHECKED_SELECTED = 84,
    GUIPARAM_TEXTURE_CHECKED_PRESSED = 85,
    GUIPARAM_CHILDSCOLOR_CHECKED_NORMAL = 86,
    GUIPARAM_CHILDSCOLOR_CHECKED_DISABLED = 87,
    GUIPARAM_CHILDSCOLOR_CHECKED_SELECTED = 88,
    GUIPARAM_CHILDSCOLOR_CHECKED_PRESSED = 89,
    GUIPARAM_ON_CHECK = 90,
    GUIPARAM_ON_UNCHECK = 91,
    GUIPARAM_SOUND_CHECK = 92,
    GUIPARAM_SOUND_UNCHECK = 93,
    GUIPARAM_MINVALUE = 94,
    GUIPARAM_MAXVALUE = 95,
    GUIPARAM_CURVALUE = 96,
    GUIPARAM_PAGESIZE = 97,
    GUIPARAM_SCROLLSPEED = 98,
    GUIPARAM_SLIDER = 99,
    GUIPARAM_SLIDERSIZE = 100,
    GUIPARAM_ON_SCROLL = 101,
    GUIPARAM_CELLHEIGHT = 102,
    GUIPARAM_CELLSCOUNT = 103,
    GUIPARAM_SELECTEDCELL = 104,
    GUIPARAM_CHECKEDCELL = 105,
    GUIPARAM_SCROLLY = 106,
    GUIPARAM_ON_SELECTCELL = 107,
    GUIPARAM_ON_CHECKCELL = 108,
    GUIPARAM_ON_REDRAWCELL = 109,
    GUIPARAM_ON_PREPAREFRAME = 110,
    GUIPARAM_SOUND_SELECTCELL = 111,
    GUIPARAM_SOUND_CHECKCELL = 112,
    GUIPARAM_SCROLLX = 113,
    GUIPARAM_ON_UPDATE = 114,
    GUIPARAM_ON_REDRAW = 115,
    GUIPARAM_FACTORACTION_TIME = 116,
    GUIPARAM_FACTORACTION_LOOPED = 117,
    GUIPARAM_RANDOMACTION_MINTIME = 118,
    GUIPARAM_RANDOMACTION_MAXTIME = 119,
    GUIPARAM_ON_PERMANENTACTION = 120,
    GUIPARAM_ON_FACTORACTION = 121,
    GUIPARAM_ON_RANDOMACTION = 122,
    GUIPARAM_TAG = 123,
    GUIPARAM_ON_SCROLLSHIFT = 124,
    GUIPARAM_SCROLL_ENABLED = 125,
};

enum GUICommand
{
    GUICMD_SHOW = 1,
    GUICMD_HIDE = 2,
    GUICMD_ENABLE = 3,
    GUICMD_DISABLE = 4,
    GUICMD_PLAYONCE = 5,
    GUICMD_PLAYONCE_UNLESS_PLAYING = 6,
    GUICMD_CHECK = 7,
    GUICMD_UNCHECK = 8,
    GUICMD_SCROLL_INC = 9,      // by the scroll speed
    GUICMD_SCROLL_DEC = 10,     // by the scroll speed
    GUICMD_SCROLL_PAGEINC = 11, // by a page
    GUICMD_SCROLL_PAGEDEC = 12, // by a page
    GUICMD_RESTART = 13,
};

// One registered parameter: its name and number in GUI data and scripts, its value type, the
// classes that handle it (theirs and every class derived from them), the range it is clamped to,
// and what it does.
struct GUIParamInfo
{
    const char* m_pszName;
    int m_iID;
    GUIValueType m_iType;
    const char* m_pszClasses; // class names separated by blanks
    const char* m_pszRange;   // empty when every value of the type is taken as it is
    const char* m_pszDesc;
};

// One registered element class with its factory, a test of whether an element is of this class
// or one derived from it, and what it is for.
struct GUIClassInfo
{
    const char* m_pszName;
    CGUIElement* (*m_pfnFactory)(const std::string& fp_strID);
    bool (*m_pfnIsA)(const CGUIElement* fp_pElement);
    const char* m_pszDesc;
};

struct GUICommandInfo
{
    int m_iID;
    const char* m_pszName;
    const char* m_pszClasses; // class names separated by blanks
    const char* m_pszDesc;
};

// The tables, in registration order (the manager registers classes, then parameters).
std::span<const GUIClassInfo> GetGUIClassTable();
std::span<const GUIParamInfo> GetGUIParamTable();
std::span<const GUICommandInfo> GetGUICommandTable();
