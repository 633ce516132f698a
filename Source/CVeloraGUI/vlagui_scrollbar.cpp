// CGUIScrollBar: see vlagui_scrollbar.h.
#include "CVeloraGUI/vlagui_scrollbar.h"

CGUIScrollBar::CGUIScrollBar(const std::string& fp_strID) : CGUITile(fp_strID) {}
