// CGUIVerScroll: see vlagui_verscroll.h.
#include "CVeloraGUI/vlagui_verscroll.h"

CGUIVerScroll::CGUIVerScroll(const std::string& fp_strID) : CGUIScrollBar(fp_strID) {}
