// CGUIStyle: a stored list of (parameter, value) pairs applied to elements by name, and the
// loader of "guistyle" documents. The manager's style store owns the styles.
#pragma once

#include "CVeloraGUI/vlagui_value.h"

#include <string>
#include <utility>
#include <vector>

class CXMLNode;

class CGUIStyle
{
public:
    void Add(int fp_iID, const CGUIValue& fp_Value);
    // Sets every pair on the element in order; an empty style only warns.
    void Apply(int fp_iElement) const;
    int GetCount() const { return static_cast<int>(m_Params.size()); }

private:
    std::vector<std::pair<int, CGUIValue>> m_Params;
};

// Stores the style of a "guistyle" root under fp_strID (once per ID).
void LoadGUIStyle(CXMLNode* fp_pRoot, const std::string& fp_strID);
