// The tables of element classes, parameters and commands: the manager registers classes and
// parameters from them at construction, in row order; tools and the reference read them too.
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
// Identifier passed to Checkpoint at the start of RegisterClassesAndParams; the scroll bar file
// passes its own value in the same way.
constexpr int kFileID = 305;

// Type test for one class table row: true when the element's dynamic type is T or a class derived
// from T. A null element gives false, because dynamic_cast of a null pointer yields null. The cast
// needs CGUIElement to have at least one virtual function, since the language allows a downcasting
// dynamic_cast only from a polymorphic type. RegisterClassesAndParams does not pass these tests
// on; they reach other code only through GetGUIClassTable.
template <typename T> bool GUIIsA(const CGUIElement* fp_pElement)
{
    // Only the null check matters. The cast result is discarded, so the const pointer is never
    // written through.
    return dynamic_cast<const T*>(fp_pElement) != nullptr;
}

// One row per element class, 16 in all: the class name, a factory that builds an element of that
// class, the GUIIsA test for it, and free text for tools and the reference. The names are the
// words that the class lists in kParams and kCommands below are made of. For example, "advtile
// verscroll horscroll" on on_gotfocus names three rows of this table. A parameter or command is
// meant for a class only if its name appears in such a list or the list is "*". Renaming a row
// therefore also means editing every list that mentions it. Only the factory and the name are
// registered.
const GUIClassInfo kClasses[] = {
    {"desktop", GUIFactory<CGUIDesktop>, GUIIsA<CGUIDesktop>,
     "The root element \"DESKTOP\" (number 0), the whole screen; visible and enabled from the "
     "start. GUI data documents describe its children."},
    {"tile", GUIFactory<CGUITile>, GUIIsA<CGUITile>,
     "A textured rectangle, drawn stretched or in three or nine pieces that keep their borders."},
    {"tip", GUIFactory<CGUITip>, GUIIsA<CGUITip>,
     "A tile shown, fading in, while the pointer rests on the element that names it as its tip."},
    {"advtile", GUIFactory<CGUIAdvTile>, GUIIsA<CGUIAdvTile>,
     "A tile that reports the pointer entering, leaving and clicking, and a hot key."},
    {"window", GUIFactory<CGUIWindow>, GUIIsA<CGUIWindow>,
     "An invisible container that shows and hides its children with a colour and position "
     "transition."},
    {"animtile", GUIFactory<CGUIAnimTile>, GUIIsA<CGUIAnimTile>,
     "A tile animated along a begin, middle, end curve of colour, position, scale and angle, "
     "optionally through a sequence of texture frames."},
    {"label", GUIFactory<CGUILabel>, GUIIsA<CGUILabel>,
     "A line of text in a font, aligned in its rectangle."},
    {"textbox", GUIFactory<CGUITextBox>, GUIIsA<CGUITextBox>,
     "A label the player types into: a click starts editing, Enter or a click outside ends it."},
    {"button", GUIFactory<CGUIButton>, GUIIsA<CGUIButton>,
     "A tile with normal, selected, pressed and disabled looks that runs actions when clicked or "
     "held."},
    {"checkbox", GUIFactory<CGUICheckBox>, GUIIsA<CGUICheckBox>,
     "A button that toggles between checked and unchecked, or a radio button that stays checked."},
    {"verscroll", GUIFactory<CGUIVerScroll>, GUIIsA<CGUIVerScroll>,
     "A vertical scroll bar: a value between a minimum and a maximum set with a slider, the wheel "
     "and Page keys."},
    {"horscroll", GUIFactory<CGUIHorScroll>, GUIIsA<CGUIHorScroll>,
     "A horizontal scroll bar, otherwise as the vertical one."},
    {"listbox", GUIFactory<CGUIListBox>, GUIIsA<CGUIListBox>,
     "A scrolled column of cells drawn by an action, one of which can be selected and one "
     "checked."},
    {"scrollbox", GUIFactory<CGUIScrollBox>, GUIIsA<CGUIScrollBox>,
     "A container that shifts and clips its children by a scroll offset."},
    {"flex", GUIFactory<CGUIFlex>, GUIIsA<CGUIFlex>,
     "An element that is updated and drawn by the program or a script through its actions."},
    {"timer", GUIFactory<CGUITimer>, GUIIsA<CGUITimer>,
     "An invisible element that runs actions every frame, periodically and at random times."},
};

// Ranges say how a setter clamps or replaces values outside them; "*" names every class.
const GUIParamInfo kParams[] = {
    {"zorder", GUIPARAM_ZORDER, GUIVAL_FLOAT, "*", "",
     "Drawing and update order among siblings: higher is drawn later, on top. Setting it re-sorts "
     "the parent's children."},
    {"coords", GUIPARAM_COORDS, GUIVAL_RECT, "*", "",
     "Position (x, y, relative to the parent's effective position) and size (w, h) in screen "
     "pixels."},
    {"technique", GUIPARAM_TECHNIQUE, GUIVAL_STRING, "*", "",
     "Technique to draw with: a technique name (unknown names warn and draw with none) or an iID."},
    {"texture", GUIPARAM_TEXTURE, GUIVAL_STRING, "*", "",
     "Texture to draw with: a texture ID (loaded on demand) or an iID; -1 none. Buttons and scroll "
     "bars take it as their normal-state texture."},
    {"color", GUIPARAM_COLOR, GUIVAL_RECT, "*", "",
     "Colour r, g, b, a (0 to 1), multiplied into the element's and its children's drawing."},
    {"visible", GUIPARAM_VISIBLE, GUIVAL_BOOL, "*", "",
     "Whether the element and its children are drawn and updated. New elements are hidden."},
    {"enabled", GUIPARAM_ENABLED, GUIVAL_BOOL, "*", "",
     "Whether the element reacts to input. New elements are disabled."},
    {"tip", GUIPARAM_TIP, GUIVAL_STRING, "*", "",
     "The tip element shown while the pointer rests on this one: an element ID (a tip element of "
     "that ID is made when none exists) or an element number; it must be of class tip."},
    {"tag", GUIPARAM_TAG, GUIVAL_FLOAT, "*", "",
     "A number free for the data's own use; the engine never reads it."},
    {"drawscheme", GUIPARAM_DRAWSCHEME, GUIVAL_FLOAT, "tile",
     "1 to 8; another value fails when the tile is drawn",
     "How the texture covers the rectangle: 1 stretched; 2 a row of three (fixed ends, stretched "
     "middle); 3 a column of three; 4 nine cells (fixed corners and borders); 5 the nine cells "
     "without the middle; 6 nothing; 7 and 8 as 2 and 3 from the texture's middle band. Borders "
     "come from drawparams."},
    {"drawparams", GUIPARAM_DRAWPARAMS, GUIVAL_RECT, "tile", "texture width and height > 0",
     "Texture width, texture height, border width, border height in pixels: the borders the "
     "drawing schemes 2 to 5, 7 and 8 keep unstretched."},
    {"texcoords", GUIPARAM_TEXCOORDS, GUIVAL_RECT, "tile", "",
     "Texture coordinates: left u, top v, right u, bottom v."},
    {"tipappeartime", GUIPARAM_TIPAPPEARTIME, GUIVAL_FLOAT, "tip", "> 0 (0.01 otherwise)",
     "Fade-in time of the tip in seconds."},
    {"on_gotfocus", GUIPARAM_ON_GOTFOCUS, GUIVAL_FUNCTION, "advtile verscroll horscroll", "",
     "Event: the pointer entered the element."},
    {"on_lostfocus", GUIPARAM_ON_LOSTFOCUS, GUIVAL_FUNCTION, "advtile verscroll horscroll", "",
     "Event: the pointer left the element."},
    {"on_click", GUIPARAM_ON_CLICK, GUIVAL_FUNCTION, "advtile", "",
     "Event: a click on the element (for buttons: the button released over it)."},
    {"on_hotkey", GUIPARAM_ON_HOTKEY, GUIVAL_FUNCTION, "advtile", "",
     "Event: the hot key was pressed while the element is enabled."},
    {"hotkey", GUIPARAM_HOTKEY, GUIVAL_STRING, "advtile", "a key name or code 0 to 255",
     "The hot key, by key name (see the script reference) or key code; 0 none."},
    {"color_hidden", GUIPARAM_COLOR_HIDDEN, GUIVAL_RECT, "window", "",
     "Colour of the window when hidden, reached at the end of a hide transition."},
    {"color_middle", GUIPARAM_COLOR_MIDDLE, GUIVAL_RECT, "window animtile", "",
     "Colour half-way through a window's transition, or the middle colour of an animated tile's "
     "curve."},
    {"color_shown", GUIPARAM_COLOR_SHOWN, GUIVAL_RECT, "window", "",
     "Colour of the window when shown."},
    {"location_hidden", GUIPARAM_LOCATION_HIDDEN, GUIVAL_POINT, "window", "",
     "Position of the window when hidden, relative to the parent."},
    {"location_middle", GUIPARAM_LOCATION_MIDDLE, GUIVAL_POINT, "window animtile", "",
     "Position half-way through a window's transition, or the middle point of an animated tile's "
     "path."},
    {"location_shown", GUIPARAM_LOCATION_SHOWN, GUIVAL_POINT, "window", "",
     "Position of the window when shown, relative to the parent."},
    {"time_showhide", GUIPARAM_TIME_SHOWHIDE, GUIVAL_FLOAT, "window", "> 0 (0.001 otherwise)",
     "Duration of the show and hide transitions in seconds."},
    {"on_hide", GUIPARAM_ON_HIDE, GUIVAL_FUNCTION, "window", "",
     "Event: the window finished hiding."},
    {"on_show", GUIPARAM_ON_SHOW, GUIVAL_FUNCTION, "window tip", "",
     "Event: the window finished showing; for a tip, the tip appeared."},
    {"on_enable", GUIPARAM_ON_ENABLE, GUIVAL_FUNCTION, "window textbox button", "",
     "Event: the element was enabled (a text box: editing started)."},
    {"on_disable", GUIPARAM_ON_DISABLE, GUIVAL_FUNCTION, "window textbox button", "",
     "Event: the element was disabled (a text box: editing ended)."},
    {"sound_hide", GUIPARAM_SOUND_HIDE, GUIVAL_STRING, "window", "",
     "Sound played when the window starts hiding: a sound ID or iID, -1 none."},
    {"sound_show", GUIPARAM_SOUND_SHOW, GUIVAL_STRING, "window", "",
     "Sound played when the window starts showing: a sound ID or iID, -1 none."},
    {"color_begin", GUIPARAM_COLOR_BEGIN, GUIVAL_RECT, "animtile", "",
     "Colour at the start of the animation cycle."},
    {"color_end", GUIPARAM_COLOR_END, GUIVAL_RECT, "animtile", "",
     "Colour at the end of the animation cycle."},
    {"location_begin", GUIPARAM_LOCATION_BEGIN, GUIVAL_POINT, "animtile", "",
     "Position at the start of the cycle, relative to the parent."},
    {"location_end", GUIPARAM_LOCATION_END, GUIVAL_POINT, "animtile", "",
     "Position at the end of the cycle, relative to the parent."},
    {"location_center", GUIPARAM_LOCATION_CENTER, GUIVAL_POINT, "animtile", "",
     "Centre of rotation and scaling, relative to the tile's position."},
    {"scale_begin", GUIPARAM_SCALE_BEGIN, GUIVAL_FLOAT, "animtile", "",
     "Scale at the start of the cycle."},
    {"scale_middle", GUIPARAM_SCALE_MIDDLE, GUIVAL_FLOAT, "animtile", "",
     "Scale half-way through the cycle."},
    {"scale_end", GUIPARAM_SCALE_END, GUIVAL_FLOAT, "animtile", "",
     "Scale at the end of the cycle."},
    {"angle_begin", GUIPARAM_ANGLE_BEGIN, GUIVAL_FLOAT, "animtile", "",
     "Rotation in degrees at the start of the cycle."},
    {"angle_middle", GUIPARAM_ANGLE_MIDDLE, GUIVAL_FLOAT, "animtile", "",
     "Rotation in degrees half-way through the cycle."},
    {"angle_end", GUIPARAM_ANGLE_END, GUIVAL_FLOAT, "animtile", "",
     "Rotation in degrees at the end of the cycle."},
    {"enum_frames", GUIPARAM_ENUM_FRAMES, GUIVAL_ENUM, "animtile", "",
     "An enumeration of texture IDs shown one after the other over the cycle; each setting appends "
     "its frames."},
    {"time_animcycle", GUIPARAM_TIME_ANIMCYCLE, GUIVAL_FLOAT, "animtile",
     "tiny or negative times act as the smallest cycle",
     "Length of one animation cycle in seconds."},
    {"looped", GUIPARAM_LOOPED, GUIVAL_BOOL, "animtile", "",
     "Whether the animation repeats; otherwise it plays once and rests on its last frame."},
    {"noparentenabled", GUIPARAM_NOPARENTENABLED, GUIVAL_BOOL, "animtile", "",
     "Whether the tile animates regardless of its parent's enabled state."},
    {"font", GUIPARAM_FONT, GUIVAL_STRING, "label", "",
     "Font of the text: a font ID (loaded on demand) or an iID."},
    {"font_color", GUIPARAM_FONT_COLOR, GUIVAL_FLOAT, "label",
     "0 to 9, other values use the element colour",
     "One of the font's own colours, or the element's colour for any other value."},
    {"font_alpha", GUIPARAM_FONT_ALPHA, GUIVAL_FLOAT, "label", "", "Alpha of the text."},
    {"font_setdefaulttechnique", GUIPARAM_FONT_SETDEFAULTTECHNIQUE, GUIVAL_BOOL, "label", "",
     "Whether the font applies its own technique before drawing."},
    {"font_scale", GUIPARAM_FONT_SCALE, GUIVAL_FLOAT, "label", "", "Scale of the text."},
    {"font_shiftx", GUIPARAM_FONT_SHIFTX, GUIVAL_FLOAT, "label", "",
     "Extra horizontal spacing between characters, in pixels."},
    {"font_shifty", GUIPARAM_FONT_SHIFTY, GUIVAL_FLOAT, "label", "",
     "Extra vertical spacing between lines, in pixels."},
    {"text", GUIPARAM_TEXT, GUIVAL_STRING, "label", "a text box cuts it to maxchars",
     "The text shown."},
    {"alignment", GUIPARAM_ALIGNMENT, GUIVAL_FLOAT, "label", "1 to 3 (1 otherwise)",
     "Horizontal alignment in the rectangle: 1 left, 2 centre, 3 right."},
    {"limitviewport", GUIPARAM_LIMITVIEWPORT, GUIVAL_BOOL, "label", "",
     "Whether the text is clipped to the element's rectangle."},
    {"activerect", GUIPARAM_ACTIVERECT, GUIVAL_RECT, "textbox button verscroll horscroll", "",
     "The rectangle that reacts to the pointer, relative to the parent like coords; empty means "
     "coords."},
    {"on_input", GUIPARAM_ON_INPUT, GUIVAL_FUNCTION, "textbox", "",
     "Event: Enter ended editing with the typed text."},
    {"blink_time", GUIPARAM_BLINK_TIME, GUIVAL_FLOAT, "textbox", "> 0 (0.1 otherwise)",
     "Half period of the caret's blinking in seconds."},
    {"blink_char", GUIPARAM_BLINK_CHAR, GUIVAL_STRING, "textbox", "",
     "Text shown as the caret while it is on."},
    {"maxchars", GUIPARAM_MAXCHARS, GUIVAL_FLOAT, "textbox", "negative keeps no text",
     "Maximum number of characters."},
    {"language", GUIPARAM_LANGUAGE, GUIVAL_FLOAT, "textbox", "1 or 2 (1 otherwise)",
     "Keyboard layout of typed characters."},
    {"sound_input", GUIPARAM_SOUND_INPUT, GUIVAL_STRING, "textbox", "",
     "Sound played for each typed character: a sound ID or iID, -1 none."},
    {"texture_normal", GUIPARAM_TEXTURE_NORMAL, GUIVAL_STRING, "button verscroll horscroll", "",
     "Texture in the normal state; it stands in for the states without one."},
    {"texture_disabled", GUIPARAM_TEXTURE_DISABLED, GUIVAL_STRING, "button verscroll horscroll", "",
     "Texture while disabled."},
    {"texture_selected", GUIPARAM_TEXTURE_SELECTED, GUIVAL_STRING, "button verscroll horscroll", "",
     "Texture while the pointer is over it."},
    {"texture_pressed", GUIPARAM_TEXTURE_PRESSED, GUIVAL_STRING, "button verscroll horscroll", "",
     "Texture while pressed."},
    {"childscolor_normal", GUIPARAM_CHILDSCOLOR_NORMAL, GUIVAL_RECT, "button", "",
     "Colour given to the children in the normal state."},
    {"childscolor_disabled", GUIPARAM_CHILDSCOLOR_DISABLED, GUIVAL_RECT, "button", "",
     "Colour given to the children while disabled."},
    {"childscolor_selected", GUIPARAM_CHILDSCOLOR_SELECTED, GUIVAL_RECT, "button", "",
     "Colour given to the children while the pointer is over the button."},
    {"childscolor_pressed", GUIPARAM_CHILDSCOLOR_PRESSED, GUIVAL_RECT, "button", "",
     "Colour given to the children while pressed."},
    {"on_press", GUIPARAM_ON_PRESS, GUIVAL_FUNCTION, "button", "",
     "Event: the left button went down over the button."},
    {"on_hold", GUIPARAM_ON_HOLD, GUIVAL_FUNCTION, "button", "",
     "Event: repeated while the button is held, after holdtime_start every holdtime_interval."},
    {"sound_press", GUIPARAM_SOUND_PRESS, GUIVAL_STRING, "button", "",
     "Sound of a press: a sound ID or iID, -1 none."},
    {"sound_click", GUIPARAM_SOUND_CLICK, GUIVAL_STRING, "button", "",
     "Sound of a click: a sound ID or iID, -1 none."},
    {"sound_gotfocus", GUIPARAM_SOUND_GOTFOCUS, GUIVAL_STRING, "button", "",
     "Sound when the pointer enters: a sound ID or iID, -1 none."},
    {"sound_lostfocus", GUIPARAM_SOUND_LOSTFOCUS, GUIVAL_STRING, "button", "",
     "Sound when the pointer leaves: a sound ID or iID, -1 none."},
    {"sound_hotkey", GUIPARAM_SOUND_HOTKEY, GUIVAL_STRING, "button", "",
     "Sound of the hot key: a sound ID or iID, -1 none."},
    {"holdtime_start", GUIPARAM_HOLDTIME_START, GUIVAL_FLOAT, "button", "",
     "Seconds held before on_hold first runs; 0 never."},
    {"holdtime_interval", GUIPARAM_HOLDTIME_INTERVAL, GUIVAL_FLOAT, "button", "",
     "Seconds between on_hold calls while held."},
    {"checked", GUIPARAM_CHECKED, GUIVAL_BOOL, "checkbox", "", "Whether the box is checked."},
    {"radiobutton", GUIPARAM_RADIOBUTTON, GUIVAL_BOOL, "checkbox", "",
     "Whether the box is a radio button: once checked it ignores the pointer, so a click never "
     "unchecks it (the check command or a script does)."},
    {"texture_checked_normal", GUIPARAM_TEXTURE_CHECKED_NORMAL, GUIVAL_STRING, "checkbox", "",
     "Texture of the checked box in the normal state."},
    {"texture_checked_disabled", GUIPARAM_TEXTURE_CHECKED_DISABLED, GUIVAL_STRING, "checkbox", "",
     "Texture of the checked box while disabled."},
    {"texture_checked_selected", GUIPARAM_TEXTURE_CHECKED_SELECTED, GUIVAL_STRING, "checkbox", "",
     "Texture of the checked box while the pointer is over it."},
    {"texture_checked_pressed", GUIPARAM_TEXTURE_CHECKED_PRESSED, GUIVAL_STRING, "checkbox", "",
     "Texture of the checked box while pressed."},
    {"childscolor_checked_normal", GUIPARAM_CHILDSCOLOR_CHECKED_NORMAL, GUIVAL_RECT, "checkbox", "",
     "Children's colour of the checked box in the normal state."},
    {"childscolor_checked_disabled", GUIPARAM_CHILDSCOLOR_CHECKED_DISABLED, GUIVAL_RECT, "checkbox",
     "", "Children's colour of the checked box while disabled."},
    {"childscolor_checked_selected", GUIPARAM_CHILDSCOLOR_CHECKED_SELECTED, GUIVAL_RECT, "checkbox",
     "", "Children's colour of the checked box while the pointer is over it."},
    {"childscolor_checked_pressed", GUIPARAM_CHILDSCOLOR_CHECKED_PRESSED, GUIVAL_RECT, "checkbox",
     "", "Children's colour of the checked box while pressed."},
    {"on_check", GUIPARAM_ON_CHECK, GUIVAL_FUNCTION, "checkbox", "",
     "Event: the box was checked; passes the box's tag."},
    {"on_uncheck", GUIPARAM_ON_UNCHECK, GUIVAL_FUNCTION, "checkbox", "",
     "Event: the box was unchecked; passes the box's tag."},
    {"sound_check", GUIPARAM_SOUND_CHECK, GUIVAL_STRING, "checkbox", "",
     "Sound when checked: a sound ID or iID, -1 none."},
    {"sound_uncheck", GUIPARAM_SOUND_UNCHECK, GUIVAL_STRING, "checkbox", "",
     "Sound when unchecked: a sound ID or iID, -1 none."},
    {"minvalue", GUIPARAM_MINVALUE, GUIVAL_FLOAT, "verscroll horscroll",
     "raises maxvalue and curvalue to it", "Smallest value."},
    {"maxvalue", GUIPARAM_MAXVALUE, GUIVAL_FLOAT, "verscroll horscroll",
     "at least minvalue; lowers curvalue to it", "Largest value."},
    {"curvalue", GUIPARAM_CURVALUE, GUIVAL_FLOAT, "verscroll horscroll", "minvalue to maxvalue",
     "Current value; setting it runs on_scroll."},
    {"pagesize", GUIPARAM_PAGESIZE, GUIVAL_FLOAT, "verscroll horscroll", "at least 1",
     "Step of a page (a click beside the slider, Page Up or Page Down); also sets the slider's "
     "length."},
    {"scrollspeed", GUIPARAM_SCROLLSPEED, GUIVAL_FLOAT, "verscroll horscroll", "",
     "Value units per second while an arrow is held."},
    {"slider", GUIPARAM_SLIDER, GUIVAL_BOOL, "verscroll horscroll", "",
     "Whether the slider has the fixed length slidersize."},
    {"slidersize", GUIPARAM_SLIDERSIZE, GUIVAL_FLOAT, "verscroll horscroll", "",
     "Length of a fixed slider in pixels."},
    {"on_scroll", GUIPARAM_ON_SCROLL, GUIVAL_FUNCTION, "verscroll horscroll", "",
     "Event: the value changed (also when set)."},
    {"cellheight", GUIPARAM_CELLHEIGHT, GUIVAL_FLOAT, "listbox", "at least 1",
     "Height of a cell in pixels."},
    {"cellscount", GUIPARAM_CELLSCOUNT, GUIVAL_FLOAT, "listbox",
     "at least 0; drops a selection or check beyond it", "Number of cells."},
    {"selectedcell", GUIPARAM_SELECTEDCELL, GUIVAL_FLOAT, "listbox", "-1 none",
     "The selected cell (under the pointer)."},
    {"checkedcell", GUIPARAM_CHECKEDCELL, GUIVAL_FLOAT, "listbox", "-1 none",
     "The checked (clicked) cell."},
    {"scrolly", GUIPARAM_SCROLLY, GUIVAL_FLOAT, "listbox scrollbox",
     "list box: 0 to the content height less its own", "Vertical scroll offset in pixels."},
    {"on_selectcell", GUIPARAM_ON_SELECTCELL, GUIVAL_FUNCTION, "listbox", "",
     "Event: the selected cell changed."},
    {"on_checkcell", GUIPARAM_ON_CHECKCELL, GUIVAL_FUNCTION, "listbox", "",
     "Event: the checked cell changed."},
    {"on_redrawcell", GUIPARAM_ON_REDRAWCELL, GUIVAL_FUNCTION, "listbox", "",
     "Event: draw one visible cell, per cell every frame; passes the cell number and its top-left "
     "corner x, y."},
    {"on_prepareframe", GUIPARAM_ON_PREPAREFRAME, GUIVAL_FUNCTION, "listbox", "",
     "Event: every frame before the cells are drawn; passes the selected cell, the checked cell, "
     "the colour r, g, b, a and enabled."},
    {"sound_selectcell", GUIPARAM_SOUND_SELECTCELL, GUIVAL_STRING, "listbox", "",
     "Sound when the selected cell changes: a sound ID or iID, -1 none."},
    {"sound_checkcell", GUIPARAM_SOUND_CHECKCELL, GUIVAL_STRING, "listbox", "",
     "Sound when the checked cell changes: a sound ID or iID, -1 none."},
    {"on_scrollshift", GUIPARAM_ON_SCROLLSHIFT, GUIVAL_FUNCTION, "listbox", "",
     "Event: the scroll offset changed by the arrow keys; passes the new scrolly."},
    {"scroll_enabled", GUIPARAM_SCROLL_ENABLED, GUIVAL_BOOL, "listbox", "",
     "Whether the Up and Down keys move the checked cell."},
    {"scrollx", GUIPARAM_SCROLLX, GUIVAL_FLOAT, "scrollbox", "",
     "Horizontal scroll offset of the children in pixels."},
    {"on_update", GUIPARAM_ON_UPDATE, GUIVAL_FUNCTION, "flex", "",
     "Event: every frame, visible or not; passes the effective rectangle x, y, w, h, colour r, g, "
     "b, a, visible and enabled."},
    {"on_redraw", GUIPARAM_ON_REDRAW, GUIVAL_FUNCTION, "flex", "",
     "Event: the element's drawing, every frame; the program or script draws it."},
    {"factoraction_time", GUIPARAM_FACTORACTION_TIME, GUIVAL_FLOAT, "timer", "",
     "Length of the period on_factoraction follows, in seconds."},
    {"factoraction_looped", GUIPARAM_FACTORACTION_LOOPED, GUIVAL_BOOL, "timer", "",
     "Whether the period starts again when it ends; otherwise on_factoraction stops after one "
     "period."},
    {"randomaction_mintime", GUIPARAM_RANDOMACTION_MINTIME, GUIVAL_FLOAT, "timer",
     "at least 0; raises the maximum above it", "Shortest random wait before on_randomaction."},
    {"randomaction_maxtime", GUIPARAM_RANDOMACTION_MAXTIME, GUIVAL_FLOAT, "timer",
     "above the minimum (minimum + 1 otherwise)", "Longest random wait before on_randomaction."},
    {"on_permanentaction", GUIPARAM_ON_PERMANENTACTION, GUIVAL_FUNCTION, "timer", "",
     "Event: every frame while enabled."},
    {"on_factoraction", GUIPARAM_ON_FACTORACTION, GUIVAL_FUNCTION, "timer", "",
     "Event: every frame while the period runs; passes the part of it elapsed, 0 to 1."},
    {"on_randomaction", GUIPARAM_ON_RANDOMACTION, GUIVAL_FUNCTION, "timer", "",
     "Event: after a random wait between the two times, then again."},
};

// One row per command, 13 in all, with the command constant first and its name second. That is the
// reverse of kParams, where the name comes before the constant. The class list uses the same names
// and "*" as kParams. RegisterClassesAndParams never reads this table; it is reachable only
// through GetGUICommandTable. For the scroll bar rows, CGUIScrollBar::ExecuteCommand does the
// work. scroll_inc and scroll_dec move by scrollspeed times the frame time, at least 1, and three
// times as far for a wheel notch. scroll_pageinc and scroll_pagedec move by pagesize. Every other
// command goes on to CGUITile::ExecuteCommand.
const GUICommandInfo kCommands[] = {
    {GUICMD_SHOW, "show", "*", "Shows the element (a window starts its show transition)."},
    {GUICMD_HIDE, "hide", "*", "Hides the element (a window starts its hide transition)."},
    {GUICMD_ENABLE, "enable", "*", "Enables the element (a text box starts editing)."},
    {GUICMD_DISABLE, "disable", "*", "Disables the element (a text box stops editing)."},
    {GUICMD_PLAYONCE, "playonce", "animtile", "Plays the animation once from its beginning."},
    {GUICMD_PLAYONCE_UNLESS_PLAYING, "playonce_unless_playing", "animtile",
     "Plays the animation once unless it is already playing."},
    {GUICMD_CHECK, "check", "checkbox", "Checks the box."},
    {GUICMD_UNCHECK, "uncheck", "checkbox", "Unchecks the box."},
    {GUICMD_SCROLL_INC, "scroll_inc", "verscroll horscroll", "Raises the value by one step."},
    {GUICMD_SCROLL_DEC, "scroll_dec", "verscroll horscroll", "Lowers the value by one step."},
    {GUICMD_SCROLL_PAGEINC, "scroll_pageinc", "verscroll horscroll", "Raises the value by a page."},
    {GUICMD_SCROLL_PAGEDEC, "scroll_pagedec", "verscroll horscroll", "Lowers the value by a page."},
    {GUICMD_RESTART, "restart", "timer", "Starts the timer's clocks again from zero."},
};
} // namespace

// Registers every class first and every parameter after it, each group in its table's order. Of
// each row, only the columns needed to build elements and to map parameter names to IDs and value
// types are passed on. The descriptions, the class lists, the range notes and the type tests stay
// in the tables for readers of the getters below. Editing those text columns therefore changes no
// behaviour.
void CVeloraGUI::RegisterClassesAndParams()
{
    Checkpoint(kFileID);
    // Each class is registered by its factory and name. The GUIIsA member and the description are
    // not passed here.
    for (const GUIClassInfo& tmp_Row : kClasses)
        RegisterElementClass(tmp_Row.m_pfnFactory, tmp_Row.m_pszName);
    // Only the name, the parameter constant and the value type reach the manager. The range column
    // documents what each class's SetParam does; it enforces nothing itself. For example,
    // "pagesize" says "at least 1", and CGUIScrollBar::SetParam does that with std::max(value, 1).
    // "curvalue" says "minvalue to maxvalue", and the same function uses std::clamp. Likewise,
    // "texture" on buttons and scroll bars acting as the normal texture matches the scroll bar's
    // SetParam, where GUIPARAM_TEXTURE falls through to GUIPARAM_TEXTURE_NORMAL. A new range note
    // must be backed by a matching change in the setter.
    for (const GUIParamInfo& tmp_Row : kParams)
        RegisterElementParam(tmp_Row.m_pszName, tmp_Row.m_iID, tmp_Row.m_iType);
}

// Read-only view of the class table for tools and the reference. It covers the same rows, in the
// same order, that RegisterClassesAndParams registered.
std::span<const GUIClassInfo> GetGUIClassTable()
{
    // The array converts to a span over the whole array, so the size always follows the table
    // without a separate count. The span points into a namespace-scope array, so it stays valid
    // for the life of the program. No rows are copied.
    return kClasses;
}

// Read-only view of the parameter table. It includes the class list, range and description columns
// that registration skips.
std::span<const GUIParamInfo> GetGUIParamTable()
{
    return kParams;
}

// Read-only view of the command table, the only way this file makes it available.
std::span<const GUICommandInfo> GetGUICommandTable()
{
    // Like the other getters, this views the static array directly, and the span's length is the
    // row count.
    return kCommands;
}
