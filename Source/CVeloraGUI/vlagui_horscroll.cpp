// CGUIHorScroll: see vlagui_horscroll.h.
#include "CVeloraGUI/vlagui_horscroll.h"

CGUIHorScroll::CGUIHorScroll(const std::string& fp_strID) : CGUIScrollBar(fp_strID) {}
