// CGUITextBox: see vlagui_textbox.h.
#include "CVeloraGUI/vlagui_textbox.h"

CGUITextBox::CGUITextBox(const std::string& fp_strID) : CGUILabel(fp_strID) {}
