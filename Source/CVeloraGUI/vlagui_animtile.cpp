// CGUIAnimTile: see vlagui_animtile.h.
#include "CVeloraGUI/vlagui_animtile.h"

CGUIAnimTile::CGUIAnimTile(const std::string& fp_strID) : CGUITile(fp_strID) {}
