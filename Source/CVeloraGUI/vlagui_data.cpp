// GUI data loading: see vlagui_data.h.
#include "CVeloraGUI/vlagui_data.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_res_cres.h"
#include "CVelora/cvelora_utils_xml.h"
#include "CVeloraGUI/vlagui_main.h"
#include "CVeloraGUI/vlagui_style.h"

#include <locale>
#include <sstream>
#include <vector>

namespace
{
constexpr int kFileID = 313;

// A float as stream extraction reads it; text that is no number gives 0.
float ReadFloat(const std::string& fp_strText)
{
    std::istringstream tmp_Stream(fp_strText);
    tmp_Stream.imbue(std::locale::classic());
    float tmp_fValue = 0.0f;
    tmp_Stream >> tmp_fValue;
    return tmp_Stream.fail() ? 0.0f : tmp_fValue;
}

// Splits at blanks: a blank moves to the next field only when the byte after it is not a blank,
// so a run of blanks separates two fields and a leading blank leaves the first field empty.
// Fields beyond fp_iCount are dropped.
void SplitFields(const std::string& fp_strText, int fp_iCount, float* fp_pOut)
{
    std::string tmp_Fields[4];
    int tmp_iField = 0;
    for (size_t i = 0; i < fp_strText.size(); ++i)
    {
        const char c = fp_strText[i];
        if (c != ' ')
        {
            if (tmp_iField < fp_iCount)
                tmp_Fields[tmp_iField] += c;
        }
        else if (i + 1 >= fp_strText.size() || fp_strText[i + 1] != ' ')
            ++tmp_iField;
    }
    for (int i = 0; i < fp_iCount; ++i)
        fp_pOut[i] = ReadFloat(tmp_Fields[i]);
}

// Parses fp_iSize bytes as an XML document (decoded in the XML encrypt mode) and hands the root
// to fp_Load.
template <typename F>
void WithDocument(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, F fp_Load)
{
    // The loaders stay registered with the engine after the manager is gone.
    EHSAssert(GetGUI() != nullptr);
    CXMLDocument tmp_Doc;
    tmp_Doc.LoadFromBuffer(fp_pData, fp_iSize, GetEngine()->m_bXMLEncryption,
                           fp_pszID != nullptr ? fp_pszID : "");
    tmp_Doc.Parse();
    fp_Load(tmp_Doc.GetRoot());
}

// Loads the resource a style or enumeration name gives, but only when it is of fp_strType:
// a name in GUI data must not run a script or load other GUI data, so a resource of another
// type is left alone and the caller reports it as it reports a missing one. A name with no
// resource still goes to LoadResource, which logs it.
void LoadGUIResourceOfType(const std::string& fp_strID, const std::string& fp_strType)
{
    CVelora* tmp_pVLA = GetEngine();
    if (tmp_pVLA->m_bResInitialised && tmp_pVLA->m_pResources != nullptr)
    {
        const int tmp_iSlot = tmp_pVLA->m_pResources->FindItem(fp_strID);
        const CVLAResource* tmp_pRecord =
            tmp_iSlot != -1 ? tmp_pVLA->m_pResources->GetItem(tmp_iSlot) : nullptr;
        if (tmp_pRecord != nullptr && tmp_pRecord->GetTypeID() != fp_strType)
            return;
    }
    tmp_pVLA->LoadResource(fp_strID);
}
} // namespace

void RESLOAD_GUIData(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int, int, int,
                     int)
{
    Checkpoint(kFileID);
    WithDocument(fp_pData, fp_iSize, fp_pszID, [](CXMLNode* fp_pRoot) { LoadGUIData(fp_pRoot); });
}

void RESLOAD_GUIEnumData(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int, int, int,
                         int)
{
    Checkpoint(kFileID);
    const std::string tmp_strID = fp_pszID != nullptr ? fp_pszID : "";
    WithDocument(fp_pData, fp_iSize, fp_pszID,
                 [&tmp_strID](CXMLNode* fp_pRoot) { LoadGUIEnum(fp_pRoot, tmp_strID); });
}

void RESLOAD_GUIStyleData(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int, int,
                          int, int)
{
    Checkpoint(kFileID);
    const std::string tmp_strID = fp_pszID != nullptr ? fp_pszID : "";
    WithDocument(fp_pData, fp_iSize, fp_pszID,
                 [&tmp_strID](CXMLNode* fp_pRoot) { LoadGUIStyle(fp_pRoot, tmp_strID); });
}

void LoadGUIData(CXMLNode* fp_pRoot)
{
    Checkpoint(kFileID);
    if (fp_pRoot->GetNameView() != "desktop")
        ThrowGame("Cannot load GUI data from XML file: invalid root node name!");
    for (int i = 0; i < fp_pRoot->GetChildCount(); ++i)
        ProcessElementNode(fp_pRoot->GetChild(i), 0);
}

namespace
{
// Finds or adds the element of one node and sets its parameters (not its children's); returns
// the element's number.
int ApplyElementNode(CXMLNode* fp_pNode, int fp_iParent)
{
    CVeloraGUI* tmp_pGUI = GetGUI();
    const std::string tmp_strID = fp_pNode->GetAttribute("id");
    int tmp_iElement = tmp_pGUI->GetElementID(tmp_strID);
    if (tmp_iElement == -1)
        tmp_iElement = tmp_pGUI->AddElement(fp_pNode->GetName(), tmp_strID, fp_iParent);

    for (fp_pNode->FirstAttribute(); fp_pNode->CurrentAttributeName() != nullptr;
         fp_pNode->NextAttribute())
    {
        const std::string tmp_strName = fp_pNode->CurrentAttributeName();
        const std::string tmp_strValue = fp_pNode->GetAttribute(tmp_strName);
        if (tmp_strName == "id")
            continue;
        if (tmp_strName == "style")
        {
            TItemsManager<CGUIStyle>* tmp_pStyles = tmp_pGUI->m_pStyles;
            int tmp_iStyle = tmp_pStyles->FindItem(tmp_strValue);
            if (tmp_iStyle == -1)
            {
                LoadGUIResourceOfType(tmp_strValue, "GUISTYLEDATA");
                tmp_iStyle = tmp_pStyles->FindItem(tmp_strValue);
            }
            if (tmp_iStyle == -1)
                ThrowGame("Cannot find GUISTYLE data! ID = " + tmp_strValue);
            tmp_pStyles->GetItem(tmp_iStyle)->Apply(tmp_iElement);
            continue;
        }
        int tmp_iID = 0;
        CGUIValue tmp_Value;
        ProcessParam(tmp_strName, tmp_strValue, tmp_iID, tmp_Value);
        tmp_pGUI->SetElementParam(tmp_iElement, tmp_iID, tmp_Value);
    }
    return tmp_iElement;
}
} // namespace

void ProcessElementNode(CXMLNode* fp_pNode, int fp_iParent)
{
    Checkpoint(kFileID);
    // Depth first in document order with a stack of its own: the nesting of a document is not
    // bounded by the program's stack (the manager refuses elements nested too deep).
    struct SPending
    {
        CXMLNode* m_pNode;
        int m_iParent;
    };
    std::vector<SPending> tmp_Stack{{fp_pNode, fp_iParent}};
    while (!tmp_Stack.empty())
    {
        const SPending tmp_Pending = tmp_Stack.back();
        tmp_Stack.pop_back();
        const int tmp_iElement = ApplyElementNode(tmp_Pending.m_pNode, tmp_Pending.m_iParent);
        for (int i = tmp_Pending.m_pNode->GetChildCount() - 1; i >= 0; --i)
            tmp_Stack.push_back({tmp_Pending.m_pNode->GetChild(i), tmp_iElement});
    }
}

void ProcessParam(const std::string& fp_strName, const std::string& fp_strText, int& fp_iID,
                  CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    CVeloraGUI* tmp_pGUI = GetGUI();
    int tmp_iType = 0;
    if (!tmp_pGUI->FindParam(fp_strName, fp_iID, tmp_iType))
        ThrowGame("Cannot process GUI element param: invalid param name! Param name = " +
                  fp_strName);
    fp_Value = CGUIValue();
    if (fp_strText.empty())
    {
        GetEngine()->LogAddEntry("Cannot process GUI element param: value string is empty!", 5);
        return;
    }
    switch (tmp_iType)
    {
    case GUIVAL_FLOAT:
        fp_Value.SetFloat(ReadFloat(fp_strText));
        break;
    case GUIVAL_BOOL:
        fp_Value.SetBool(fp_strText == "1" || fp_strText == "true");
        break;
    case GUIVAL_STRING:
        fp_Value.SetString(fp_strText);
        break;
    case GUIVAL_FUNCTION:
        if (GUIActionFunc tmp_pfnAction = tmp_pGUI->FindAction(fp_strText))
            fp_Value.SetFunction(tmp_pfnAction);
        else
            fp_Value.SetString(fp_strText);
        break;
    case GUIVAL_POINT:
    {
        float tmp_f[2];
        SplitFields(fp_strText, 2, tmp_f);
        fp_Value.SetPoint({tmp_f[0], tmp_f[1]});
        break;
    }
    case GUIVAL_RECT:
    {
        float tmp_f[4];
        SplitFields(fp_strText, 4, tmp_f);
        fp_Value.SetRect({tmp_f[0], tmp_f[1], tmp_f[2], tmp_f[3]});
        break;
    }
    case GUIVAL_ENUM:
    {
        TItemsManager<CGUIEnum>* tmp_pEnums = tmp_pGUI->m_pEnums;
        int tmp_iEnum = tmp_pEnums->FindItem(fp_strText);
        if (tmp_iEnum == -1)
        {
            LoadGUIResourceOfType(fp_strText, "GUIENUMDATA");
            tmp_iEnum = tmp_pEnums->FindItem(fp_strText);
        }
        if (tmp_iEnum == -1)
            ThrowGame("Cannot find GUIENUM data! ID = " + fp_strText);
        fp_Value.SetEnum(tmp_pEnums->GetItem(tmp_iEnum));
        break;
    }
    default:
        ThrowGame("Cannot process GUI element param: invalid param type id!");
    }
}

void LoadGUIEnum(CXMLNode* fp_pRoot, const std::string& fp_strID)
{
    Checkpoint(kFileID);
    if (fp_pRoot->GetNameView() != "guienum")
        ThrowGame("Cannot load GUIENUM data from XML file: invalid root node name!");
    TItemsManager<CGUIEnum>* tmp_pStore = GetGUI()->m_pEnums;
    if (tmp_pStore->FindItem(fp_strID) != -1)
        return;
    auto* tmp_pEnum = new CGUIEnum();
    for (fp_pRoot->FirstAttribute(); fp_pRoot->CurrentAttributeName() != nullptr;
         fp_pRoot->NextAttribute())
    {
        const std::string tmp_strName = fp_pRoot->CurrentAttributeName();
        tmp_pEnum->Add(tmp_strName, fp_pRoot->GetAttribute(tmp_strName));
    }
    tmp_pStore->AddItem(tmp_pEnum, fp_strID, 0);
}
