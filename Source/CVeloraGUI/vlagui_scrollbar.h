// CGUIScrollBar (not a registered class): the scroll-bar base: value range, slider, dragging,
// paging and the wheel.
#pragma once

#include "CVeloraGUI/vlagui_tile.h"

class CGUIScrollBar : public CGUITile
{
public:
    explicit CGUIScrollBar(const std::string& fp_strID);
};
