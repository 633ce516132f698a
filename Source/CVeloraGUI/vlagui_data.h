// GUI data loading: the three resource loaders (GUI data, enumerations, styles) and the routine
// that turns an attribute text into a typed value for a parameter. The only GUI code that
// knows XML.
#pragma once

#include "CVeloraGUI/vlagui_value.h"

#include <cstdint>
#include <string>

class CXMLNode;

void RESLOAD_GUIData(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                     int fp_iData1, int fp_iData2, int fp_iData3);
void RESLOAD_GUIEnumData(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                         int fp_iData1, int fp_iData2, int fp_iData3);
void RESLOAD_GUIStyleData(const uint8_t* fp_pData, int fp_iSize, const char* fp_pszID, int fp_iTag,
                          int fp_iData1, int fp_iData2, int fp_iData3);

// Creates or updates the elements of a "desktop" root.
void LoadGUIData(CXMLNode* fp_pRoot);
void ProcessElementNode(CXMLNode* fp_pNode, int fp_iParent);
// The parameter number of fp_strName and the value its text gives.
void ProcessParam(const std::string& fp_strName, const std::string& fp_strText, int& fp_iID,
                  CGUIValue& fp_Value);
// Stores the enumeration of a "guienum" root under fp_strID (once per ID).
void LoadGUIEnum(CXMLNode* fp_pRoot, const std::string& fp_strID);
