// CGUICheckBox: see vlagui_checkbox.h.
#include "CVeloraGUI/vlagui_checkbox.h"

CGUICheckBox::CGUICheckBox(const std::string& fp_strID) : CGUIButton(fp_strID) {}
