// CGUIButton (class "button"): a pressable button with three states, events and hold repeat.
#pragma once

#include "CVeloraGUI/vlagui_advtile.h"

class CGUIButton : public CGUIAdvTile
{
public:
    explicit CGUIButton(const std::string& fp_strID);
};
