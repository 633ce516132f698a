// CGUIVerScroll (class "verscroll"): the vertical scroll bar.
#pragma once

#include "CVeloraGUI/vlagui_scrollbar.h"

class CGUIVerScroll : public CGUIScrollBar
{
public:
    explicit CGUIVerScroll(const std::string& fp_strID);
};
