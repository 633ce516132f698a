// The table of element classes and parameters the manager registers at construction: one row
// per class (made by one factory template) and one per parameter, in registration order.
#include "CVeloraGUI/vlagui_main.h"

#include "CVelora/cvelora_ehs.h"
#include "CVeloraGUI/vlagui_advtile.h"
#include "CVeloraGUI/vlagui_animtile.h"
#include "CVeloraGUI/vlagui_button.h"
#include "CVeloraGUI/vlagui_checkbox.h"
#include "CVeloraGUI/vlagui_desktop.h"
#include "CVeloraGUI/vlagui_flex.h"
#include "CVeloraGUI/vlagui_horscroll.h"
#include "CVeloraGUI/vlagui_label.h"
#include "CVeloraGUI/vlagui_listbox.h"
#include "CVeloraGUI/vlagui_scrollbox.h"
#include "CVeloraGUI/vlagui_textbox.h"
#include "CVeloraGUI/vlagui_tile.h"
#include "CVeloraGUI/vlagui_timer.h"
#include "CVeloraGUI/vlagui_tip.h"
#include "CVeloraGUI/vlagui_verscroll.h"
#include "CVeloraGUI/vlagui_window.h"

namespace
{
constexpr int kFileID = 305;

struct ClassRow
{
    const char* m_pszName;
    GUIElementFactory m_pfnFactory;
};

const ClassRow kClasses[] = {
    {"desktop", GUIFactory<CGUIDesktop>},
    {"tile", GUIFactory<CGUITile>},
    {"tip", GUIFactory<CGUITip>},
    {"advtile", GUIFactory<CGUIAdvTile>},
    {"window", GUIFactory<CGUIWindow>},
    {"animtile", GUIFactory<CGUIAnimTile>},
    {"label", GUIFactory<CGUILabel>},
    {"textbox", GUIFactory<CGUITextBox>},
    {"button", GUIFactory<CGUIButton>},
    {"checkbox", GUIFactory<CGUICheckBox>},
    {"verscroll", GUIFactory<CGUIVerScroll>},
    {"horscroll", GUIFactory<CGUIHorScroll>},
    {"listbox", GUIFactory<CGUIListBox>},
    {"scrollbox", GUIFactory<CGUIScrollBox>},
    {"flex", GUIFactory<CGUIFlex>},
    {"timer", GUIFactory<CGUITimer>},
};

struct ParamRow
{
    const char* m_pszName;
    int m_iID;
    int m_iType;
};

// Types: 1 float, 2 bool, 3 string, 4 action, 5 point, 6 rectangle, 7 enumeration.
const ParamRow kParams[] = {
    {"zorder", 1, 1},
    {"coords", 2, 6},
    {"technique", 3, 3},
    {"texture", 4, 3},
    {"color", 5, 6},
    {"visible", 6, 2},
    {"enabled", 7, 2},
    {"tip", 8, 3},
    {"tag", 123, 1},
    {"drawscheme", 9, 1},
    {"drawparams", 10, 6},
    {"texcoords", 11, 6},
    {"tipappeartime", 12, 1},
    {"on_gotfocus", 13, 4},
    {"on_lostfocus", 14, 4},
    {"on_click", 15, 4},
    {"on_hotkey", 16, 4},
    {"hotkey", 17, 3},
    {"color_hidden", 18, 6},
    {"color_middle", 19, 6},
    {"color_shown", 20, 6},
    {"location_hidden", 21, 5},
    {"location_middle", 22, 5},
    {"location_shown", 23, 5},
    {"time_showhide", 24, 1},
    {"on_hide", 25, 4},
    {"on_show", 26, 4},
    {"on_enable", 27, 4},
    {"on_disable", 28, 4},
    {"sound_hide", 29, 3},
    {"sound_show", 30, 3},
    {"color_begin", 31, 6},
    {"color_end", 32, 6},
    {"location_begin", 33, 5},
    {"location_end", 34, 5},
    {"location_center", 35, 5},
    {"scale_begin", 36, 1},
    {"scale_middle", 37, 1},
    {"scale_end", 38, 1},
    {"angle_begin", 39, 1},
    {"angle_middle", 40, 1},
    {"angle_end", 41, 1},
    {"enum_frames", 42, 7},
    {"time_animcycle", 43, 1},
    {"looped", 44, 2},
    {"noparentenabled", 45, 2},
    {"font", 46, 3},
    {"font_color", 47, 1},
    {"font_alpha", 48, 1},
    {"font_setdefaulttechnique", 49, 2},
    {"font_scale", 50, 1},
    {"font_shiftx", 51, 1},
    {"font_shifty", 52, 1},
    {"text", 53, 3},
    {"alignment", 54, 1},
    {"limitviewport", 55, 2},
    {"activerect", 56, 6},
    {"on_input", 57, 4},
    {"blink_time", 58, 1},
    {"blink_char", 59, 3},
    {"maxchars", 60, 1},
    {"language", 61, 1},
    {"sound_input", 62, 3},
    {"texture_normal", 63, 3},
    {"texture_disabled", 64, 3},
    {"texture_selected", 65, 3},
    {"texture_pressed", 66, 3},
    {"childscolor_normal", 67, 6},
    {"childscolor_disabled", 68, 6},
    {"childscolor_selected", 69, 6},
    {"childscolor_pressed", 70, 6},
    {"on_press", 71, 4},
    {"on_hold", 72, 4},
    {"sound_press", 73, 3},
    {"sound_click", 74, 3},
    {"sound_gotfocus", 75, 3},
    {"sound_lostfocus", 76, 3},
    {"sound_hotkey", 77, 3},
    {"holdtime_start", 78, 1},
    {"holdtime_interval", 79, 1},
    {"checked", 80, 2},
    {"radiobutton", 81, 2},
    {"texture_checked_normal", 82, 3},
    {"texture_checked_disabled", 83, 3},
    {"texture_checked_selected", 84, 3},
    {"texture_checked_pressed", 85, 3},
    {"childscolor_checked_normal", 86, 6},
    {"childscolor_checked_disabled", 87, 6},
    {"childscolor_checked_selected", 88, 6},
    {"childscolor_checked_pressed", 89, 6},
    {"on_check", 90, 4},
    {"on_uncheck", 91, 4},
    {"sound_check", 92, 3},
    {"sound_uncheck", 93, 3},
    {"minvalue", 94, 1},
    {"maxvalue", 95, 1},
    {"curvalue", 96, 1},
    {"pagesize", 97, 1},
    {"scrollspeed", 98, 1},
    {"slider", 99, 2},
    {"slidersize", 100, 1},
    {"on_scroll", 101, 4},
    {"cellheight", 102, 1},
    {"cellscount", 103, 1},
    {"selectedcell", 104, 1},
    {"checkedcell", 105, 1},
    {"scrolly", 106, 1},
    {"on_selectcell", 107, 4},
    {"on_checkcell", 108, 4},
    {"on_redrawcell", 109, 4},
    {"on_prepareframe", 110, 4},
    {"sound_selectcell", 111, 3},
    {"sound_checkcell", 112, 3},
    {"on_scrollshift", 124, 4},
    {"scroll_enabled", 125, 2},
    {"scrollx", 113, 1},
    {"on_update", 114, 4},
    {"on_redraw", 115, 4},
    {"factoraction_time", 116, 1},
    {"factoraction_looped", 117, 2},
    {"randomaction_mintime", 118, 1},
    {"randomaction_maxtime", 119, 1},
    {"on_permanentaction", 120, 4},
    {"on_factoraction", 121, 4},
    {"on_randomaction", 122, 4},
};
} // namespace

void CVeloraGUI::RegisterClassesAndParams()
{
    Checkpoint(kFileID);
    for (const ClassRow& tmp_Row : kClasses)
        RegisterElementClass(tmp_Row.m_pfnFactory, tmp_Row.m_pszName);
    for (const ParamRow& tmp_Row : kParams)
        RegisterElementParam(tmp_Row.m_pszName, tmp_Row.m_iID, tmp_Row.m_iType);
}
