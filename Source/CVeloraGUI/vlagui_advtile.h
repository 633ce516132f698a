// CGUIAdvTile (class "advtile"): a tile that reports pointer enter and leave, clicks and a hot key.
#pragma once

#include "CVeloraGUI/vlagui_tile.h"

class CGUIAdvTile : public CGUITile
{
public:
    explicit CGUIAdvTile(const std::string& fp_strID);
};
