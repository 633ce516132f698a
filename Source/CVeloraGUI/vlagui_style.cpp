// CGUIStyle and the style loader: see vlagui_style.h.
#include "CVeloraGUI/vlagui_style.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_utils_xml.h"
#include "CVeloraGUI/vlagui_data.h"
#include "CVeloraGUI/vlagui_main.h"

namespace
{
constexpr int kFileID = 349;
}

void CGUIStyle::Add(int fp_iID, const CGUIValue& fp_Value)
{
    // Duplicate IDs are kept, and Apply sets them in the order they were added.
    m_Params.emplace_back(fp_iID, fp_Value);
}

void CGUIStyle::Apply(int fp_iElement) const
{
    Checkpoint(kFileID);
    if (m_Params.empty())
    {
        GetEngine()->LogAddEntry("Warning: an empty GUI style!", 5);
        return;
    }
    CVeloraGUI* tmp_pGUI = GetGUI();
    for (const auto& [tmp_iID, tmp_Value] : m_Params)
        tmp_pGUI->SetElementParam(fp_iElement, tmp_iID, tmp_Value);
}

void LoadGUIStyle(CXMLNode* fp_pRoot, const std::string& fp_strID)
{
    Checkpoint(kFileID);
    // Only a root named "guistyle" is accepted; any other root throws before the store is touched.
    if (fp_pRoot->GetNameView() != "guistyle")
        ThrowGame("Cannot load GUISTYLE data from XML file: invalid root node name!");
    TItemsManager<CGUIStyle>* tmp_pStore = GetGUI()->m_pStyles;
    // A style already stored under this ID returns at once without reading the node. The first
    // load of an ID is the one kept.
    if (tmp_pStore->FindItem(fp_strID) != -1)
        return;
    auto* tmp_pStyle = new CGUIStyle();
    try
    {
        // Each attribute of the root becomes one pair: ProcessParam turns its name and text into a
        // parameter ID and a value.
        for (fp_pRoot->FirstAttribute(); fp_pRoot->CurrentAttributeName() != nullptr;
             fp_pRoot->NextAttribute())
        {
            const std::string tmp_strName = fp_pRoot->CurrentAttributeName();
            int tmp_iID = 0;
            CGUIValue tmp_Value;
            ProcessParam(tmp_strName, fp_pRoot->GetAttribute(tmp_strName), tmp_iID, tmp_Value);
            tmp_pStyle->Add(tmp_iID, tmp_Value);
        }
    }
    catch (...)
    {
        delete tmp_pStyle;
        throw;
    }
    tmp_pStore->AddItem(tmp_pStyle, fp_strID, 0);
}
