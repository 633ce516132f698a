// CGUITextBox (class "textbox"): a label the player types into, with a caret.
#pragma once

#include "CVeloraGUI/vlagui_label.h"

class CGUITextBox : public CGUILabel
{
public:
    explicit CGUITextBox(const std::string& fp_strID);
};
