// CGUIButton: see vlagui_button.h.
#include "CVeloraGUI/vlagui_button.h"

CGUIButton::CGUIButton(const std::string& fp_strID) : CGUIAdvTile(fp_strID) {}
