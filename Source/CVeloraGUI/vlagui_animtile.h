// CGUIAnimTile (class "animtile"): a tile that plays frame animations with colour, position, scale
// and angle curves.
#pragma once

#include "CVeloraGUI/vlagui_tile.h"

class CGUIAnimTile : public CGUITile
{
public:
    explicit CGUIAnimTile(const std::string& fp_strID);
};
