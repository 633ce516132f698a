// CGUIHorScroll (class "horscroll"): the horizontal scroll bar.
#pragma once

#include "CVeloraGUI/vlagui_scrollbar.h"

class CGUIHorScroll : public CGUIScrollBar
{
public:
    explicit CGUIHorScroll(const std::string& fp_strID);
};
