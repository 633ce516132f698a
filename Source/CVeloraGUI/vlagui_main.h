// CVeloraGUI: the one GUI manager. Owns every element (the element list, numbered from the root
// "DESKTOP" = 0), the registries of program actions, element classes and parameters, the stores
// of enumerations and styles, the delayed commands, the tool-tip state and the action
// arguments; runs the per-frame update and drawing of the element tree.
#pragma once

#include "CVelora/cvelora_itemsmanager.h"
#include "CVelora/cvelora_res_main.h"
#include "CVeloraGUI/vlagui_value.h"

#include <map>
#include <string>
#include <vector>

class CGUIElement;
class CGUIStyle;
class CVelora;

using GUIElementFactory = CGUIElement* (*)(const std::string& fp_strID);

// The factory of every class: new of the class with the text ID.
template <typename T> CGUIElement* GUIFactory(const std::string& fp_strID)
{
    return new T(fp_strID);
}

class CVeloraGUI
{
public:
    // Levels of nesting below the root an element may have: far more than any screen needs,
    // and few enough that the recursive update and drawing of the tree fit the stack.
    static constexpr int kMaxDepth = 1000;

    CVeloraGUI();
    ~CVeloraGUI();
    CVeloraGUI(const CVeloraGUI&) = delete;
    CVeloraGUI& operator=(const CVeloraGUI&) = delete;

    // ---- registries ----
    void RegisterAction(GUIActionFunc fp_pfnFunc, const std::string& fp_strName);
    void RegisterElementClass(GUIElementFactory fp_pfnFactory, const std::string& fp_strName);
    void RegisterElementParam(const std::string& fp_strName, int fp_iID, int fp_iType);
    GUIActionFunc FindAction(const std::string& fp_strName) const;
    // False when the name is not registered.
    bool FindParam(const std::string& fp_strName, int& fp_iID, int& fp_iType) const;

    // ---- elements ----
    int GetElementID(const std::string& fp_strID) const;
    int AddElement(const std::string& fp_strClass, const std::string& fp_strID, int fp_iParent);
    int AddElement(const std::string& fp_strClass, const std::string& fp_strID,
                   const std::string& fp_strParent);
    int GetElementCount() const { return static_cast<int>(m_Elements.size()); }
    // Null when the number is out of range.
    CGUIElement* GetElement(int fp_iElement) const;

    void SetElementParam(const std::string& fp_strElement, const std::string& fp_strParam,
                         const CGUIValue& fp_Value);
    void SetElementParam(const std::string& fp_strElement, int fp_iParam,
                         const CGUIValue& fp_Value);
    void SetElementParam(int fp_iElement, const std::string& fp_strParam,
                         const CGUIValue& fp_Value);
    void SetElementParam(int fp_iElement, int fp_iParam, const CGUIValue& fp_Value);
    void GetElementParam(const std::string& fp_strElement, const std::string& fp_strParam,
                         CGUIValue& fp_Value);
    void GetElementParam(const std::string& fp_strElement, int fp_iParam, CGUIValue& fp_Value);
    void GetElementParam(int fp_iElement, const std::string& fp_strParam, CGUIValue& fp_Value);
    void GetElementParam(int fp_iElement, int fp_iParam, CGUIValue& fp_Value);

    // A positive delay queues the command for a later Update; otherwise it runs at once.
    void ExecuteElementCommand(const std::string& fp_strElement, int fp_iCommand, float fp_fDelay);
    void ExecuteElementCommand(int fp_iElement, int fp_iCommand, float fp_fDelay);

    // Makes the element the tip asked for in this frame; unknown IDs are ignored.
    void SetCurTip(const std::string& fp_strElement);
    void SetCurTip(int fp_iElement);

    // ---- per frame ----
    void Update();
    void Render();

    // ---- action arguments, filled around program-action calls ----
    void PushActionArg(float fp_fValue);
    void PushActionArg(bool fp_bValue);
    void PushActionArg(const GUIPOINT& fp_Value);
    void PushActionArg(const GUIRECT& fp_Value);
    void ClearActionArgs();
    // What the current program action was given (empty outside such a call).
    const std::vector<CGUIValue>& GetActionArgs() const { return m_ActionArgs; }

    // ---- stores, named by the resource text ID each item came from ----
    TItemsManager<CGUIEnum>* m_pEnums = nullptr;
    TItemsManager<CGUIStyle>* m_pStyles = nullptr;

    // ---- tool-tip state ----
    int m_iCurTip = -1;
    int m_iPrevTip = -1;
    float m_fTipDelay = 0.0f;
    float m_fPrevTipDelay = 0.0f;
    float m_fTipDelayStart = 1.0f;

    // Names of the registered classes in registration order (tools list them).
    const std::vector<std::string>& GetClassNames() const { return m_ClassOrder; }
    // Registered parameter names and their numbers.
    const std::map<std::string, int>& GetParamIDs() const { return m_ParamIDs; }

private:
    struct DelayedCommand
    {
        int m_iElement;
        int m_iCommand;
        float m_fTimeLeft;
    };

    friend class CGUIActionArgsScope;

    void RegisterLoader(CVelora* fp_pVLA, VLALoadResFunc fp_pfnLoader,
                        const std::string& fp_strTypeID);
    void RegisterClassesAndParams();
    void RegisterScriptFunctions();
    void FreeEverything();
    int ElementForSet(const std::string& fp_strElement) const;
    int ParamForSet(const std::string& fp_strParam) const;
    void CheckElementForSet(int fp_iElement) const;
    int ElementForGet(const std::string& fp_strElement) const;
    int ParamForGet(const std::string& fp_strParam) const;
    void CheckElementForGet(int fp_iElement) const;
    void UpdateTip();

    std::vector<CGUIElement*> m_Elements;
    std::map<std::string, GUIActionFunc> m_Actions;
    std::map<std::string, GUIElementFactory> m_Classes;
    std::vector<std::string> m_ClassOrder;
    std::map<std::string, int> m_ParamIDs;
    std::map<int, int> m_ParamTypes;
    std::vector<DelayedCommand> m_DelayedCommands;
    std::vector<CGUIValue> m_ActionArgs;
    std::vector<std::string> m_Loaders; // resource types this manager registered
};

// One program-action call's own action arguments: the list starts empty for the call, and the
// enclosing call's list comes back when the scope ends, so an action that causes another never
// sees, nor clears, the arguments of the other.
class CGUIActionArgsScope
{
public:
    explicit CGUIActionArgsScope(CVeloraGUI& fp_GUI);
    ~CGUIActionArgsScope();
    CGUIActionArgsScope(const CGUIActionArgsScope&) = delete;
    CGUIActionArgsScope& operator=(const CGUIActionArgsScope&) = delete;

private:
    CVeloraGUI& m_GUI;
    std::vector<CGUIValue> m_Outer;
};

// The one manager, null before construction and after destruction.
CVeloraGUI* GetGUI();

// Process-wide values every element class reads: the frame time in seconds (0.1 until the first
// Update), and the screen size read when the manager was made.
float GetGUIFrameTime();
int GetGUIScreenWidth();
int GetGUIScreenHeight();
