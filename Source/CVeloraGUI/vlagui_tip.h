// CGUITip (class "tip"): the tool-tip element the manager shows near the pointer.
#pragma once

#include "CVeloraGUI/vlagui_tile.h"

class CGUITip : public CGUITile
{
public:
    explicit CGUITip(const std::string& fp_strID);
};
