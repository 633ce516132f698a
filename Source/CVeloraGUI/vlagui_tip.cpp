// CGUITip: see vlagui_tip.h.
#include "CVeloraGUI/vlagui_tip.h"

CGUITip::CGUITip(const std::string& fp_strID) : CGUITile(fp_strID) {}
