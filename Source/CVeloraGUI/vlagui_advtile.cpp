// CGUIAdvTile: see vlagui_advtile.h.
#include "CVeloraGUI/vlagui_advtile.h"

CGUIAdvTile::CGUIAdvTile(const std::string& fp_strID) : CGUITile(fp_strID) {}
