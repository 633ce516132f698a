// CGUICheckBox (class "checkbox"): a check box or radio button.
#pragma once

#include "CVeloraGUI/vlagui_button.h"

class CGUICheckBox : public CGUIButton
{
public:
    explicit CGUICheckBox(const std::string& fp_strID);
};
