// CVeloraGUI: see vlagui_main.h.
#include "CVeloraGUI/vlagui_main.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_data.h"
#include "CVeloraGUI/vlagui_desktop.h"
#include "CVeloraGUI/vlagui_element.h"
#include "CVeloraGUI/vlagui_glue.h"
#include "CVeloraGUI/vlagui_style.h"
#include "CVeloraGUI/vlagui_tip.h"

namespace
{
// Passed to Checkpoint on entry to most methods of this file.
constexpr int kFileID = 304;

// Set by the constructor and cleared when construction fails or the manager is destroyed; the
// constructor asserts it is null first, so only one manager can be registered at a time.
CVeloraGUI* g_pGUI = nullptr;
// Saved only after the loaders are registered; Update and UpdateTip read the timer and mouse
// through it.
CVelora* g_pGUIEngine = nullptr;
int g_iScreenWidth = 0;
int g_iScreenHeight = 0;
// The constructor resets it to 0.1, and each Update overwrites it with the engine's timer delta.
float g_fGUIFrameTime = 0.1f;
} // namespace

CVeloraGUI* GetGUI()
{
    Checkpoint(kFileID);
    return g_pGUI;
}

float GetGUIFrameTime()
{
    return g_fGUIFrameTime;
}

int GetGUIScreenWidth()
{
    return g_iScreenWidth;
}

int GetGUIScreenHeight()
{
    return g_iScreenHeight;
}

CVeloraGUI::CVeloraGUI()
{
    Checkpoint(kFileID);
    // The global is set before the try block, so the catch below must clear it again.
    EHSAssert(g_pGUI == nullptr);
    g_pGUI = this;
    // A constructor that raises runs no destructor: undo what was built so far.
    try
    {
        CVelora* tmp_pVLA = GetEngine();
        EHSAssert(tmp_pVLA != nullptr);
        // RegisterLoader records each type ID in m_Loaders, so FreeEverything erases exactly the
        // resource types this manager added to the engine.
        RegisterLoader(tmp_pVLA, RESLOAD_GUIData, "GUIDATA");
        RegisterLoader(tmp_pVLA, RESLOAD_GUIEnumData, "GUIENUMDATA");
        RegisterLoader(tmp_pVLA, RESLOAD_GUIStyleData, "GUISTYLEDATA");

        g_pGUIEngine = tmp_pVLA;
        tmp_pVLA->GfxGetScreenSize(g_iScreenWidth, g_iScreenHeight);
        g_fGUIFrameTime = 0.1f;

        // Must run before the root is made: m_Classes.at("desktop") throws std::out_of_range if no
        // class of that name is registered, and the catch then frees what exists.
        RegisterClassesAndParams();

        m_Elements.clear();
        // The root takes index 0: Update and Render start from m_Elements[0], and AddElement needs
        // an existing parent, so the first added element must name 0 or "DESKTOP" as its parent.
        m_Elements.push_back(m_Classes.at("desktop")("DESKTOP"));
        m_Elements.back()->m_strClassName = "desktop";

        m_fTipDelayStart = 1.0f;

        // FreeEverything tests both stores for null, so a failure before these lines frees only
        // what was built.
        m_pEnums = new TItemsManager<CGUIEnum>();
        m_pStyles = new TItemsManager<CGUIStyle>();

        RegisterScriptFunctions();
    }
    catch (...)
    {
        // Undo, forget the global, and rethrow the same exception to the caller.
        FreeEverything();
        g_pGUI = nullptr;
        throw;
    }
}

CVeloraGUI::~CVeloraGUI()
{
    Checkpoint(kFileID);
    FreeEverything();
    // The global is cleared only if it still points at this manager.
    if (g_pGUI == this)
        g_pGUI = nullptr;
}

void CVeloraGUI::RegisterLoader(CVelora* fp_pVLA, VLALoadResFunc fp_pfnLoader,
                                const std::string& fp_strTypeID)
{
    fp_pVLA->RegisterLoadRes(fp_pfnLoader, fp_strTypeID);
    m_Loaders.push_back(fp_strTypeID);
}

void CVeloraGUI::FreeEverything()
{
    // The loaders need this manager; a later manager registers them again.
    if (CVelora* tmp_pVLA = GetEngine(); tmp_pVLA != nullptr)
        for (const std::string& tmp_strTypeID : m_Loaders)
            tmp_pVLA->m_LoadResFuncs.erase(tmp_strTypeID);
    m_Loaders.clear();
    for (CGUIElement* tmp_pElement : m_Elements)
        delete tmp_pElement;
    m_Elements.clear();
    m_DelayedCommands.clear();
    m_ActionArgs.clear();
    if (m_pEnums != nullptr)
    {
        // Items are freed before their store is deleted, and the pointer is nulled so a second
        // call skips it.
        m_pEnums->FreeAllItems();
        delete m_pEnums;
        m_pEnums = nullptr;
    }
    if (m_pStyles != nullptr)
    {
        m_pStyles->FreeAllItems();
        delete m_pStyles;
        m_pStyles = nullptr;
    }
    m_Actions.clear();
    m_Classes.clear();
    m_ClassOrder.clear();
    m_ParamIDs.clear();
    m_ParamTypes.clear();
}

// ---- registries ----

void CVeloraGUI::RegisterAction(GUIActionFunc fp_pfnFunc, const std::string& fp_strName)
{
    Checkpoint(kFileID);
    // A duplicate name raises and leaves the earlier function registered.
    if (m_Actions.count(fp_strName) != 0)
        ThrowGame("Dublicated C++ Action function! ID = " + fp_strName);
    m_Actions[fp_strName] = fp_pfnFunc;
}

void CVeloraGUI::RegisterElementClass(GUIElementFactory fp_pfnFactory,
                                      const std::string& fp_strName)
{
    Checkpoint(kFileID);
    if (m_Classes.count(fp_strName) != 0)
        ThrowGame("Dublicated GUI Element class !ID = " + fp_strName);
    m_Classes[fp_strName] = fp_pfnFactory;
    // The order list is appended only after the duplicate check, so it holds each class name once.
    m_ClassOrder.push_back(fp_strName);
}

void CVeloraGUI::RegisterElementParam(const std::string& fp_strName, int fp_iID, int fp_iType)
{
    Checkpoint(kFileID);
    // One insertion attempt per map settles the usual case, a new name with a new number; a
    // clash undoes the first and leaves it to the scan in name order, which decides which of
    // the two errors is raised.
    const auto [tmp_It, tmp_bNewName] = m_ParamIDs.try_emplace(fp_strName, fp_iID);
    if (tmp_bNewName)
    {
        // On success both maps hold the pair, which is what lets FindParam use at() without a
        // miss.
        if (m_ParamTypes.try_emplace(fp_iID, fp_iType).second)
            return;
        m_ParamIDs.erase(tmp_It);
    }
    // Example: registering ("B", 1) while "A"->1 and "B"->2 exist: the name insert fails, and the
    // scan reaches "A" first, so the number error is raised, not the name error. Registering ("Y",
    // 5) while "Z"->5 exists: "Y" is inserted, the number insert fails, "Y" is erased, and the
    // scan finds "Z" with 5.
    for (const auto& [tmp_strName, tmp_iID] : m_ParamIDs)
    {
        if (tmp_strName == fp_strName)
            ThrowGame("Dublicated GUI Element parameter(strID)! strID = " + fp_strName +
                      " iID = " + std::to_string(fp_iID));
        if (tmp_iID == fp_iID)
            ThrowGame("Dublicated GUI Element parameter(iID)! strID = " + fp_strName +
                      " iID = " + std::to_string(fp_iID));
    }
}

GUIActionFunc CVeloraGUI::FindAction(const std::string& fp_strName) const
{
    const auto tmp_It = m_Actions.find(fp_strName);
    // Unknown names give nullptr rather than raising.
    return tmp_It == m_Actions.end() ? nullptr : tmp_It->second;
}

bool CVeloraGUI::FindParam(const std::string& fp_strName, int& fp_iID, int& fp_iType) const
{
    const auto tmp_It = m_ParamIDs.find(fp_strName);
    if (tmp_It == m_ParamIDs.end())
        return false;
    fp_iID = tmp_It->second;
    // Cannot miss: RegisterElementParam keeps a name in m_ParamIDs only when its number is also in
    // m_ParamTypes.
    fp_iType = m_ParamTypes.at(fp_iID);
    return true;
}

// ---- elements ----

int CVeloraGUI::GetElementID(const std::string& fp_strID) const
{
    // Linear scan by text ID; AddElement rejects duplicates, so the first match is the only one,
    // and "DESKTOP" is found at 0.
    for (size_t i = 0; i < m_Elements.size(); ++i)
        if (m_Elements[i]->m_strID == fp_strID)
            return static_cast<int>(i);
    return -1;
}

CGUIElement* CVeloraGUI::GetElement(int fp_iElement) const
{
    if (fp_iElement < 0 || fp_iElement >= GetElementCount())
        return nullptr;
    return m_Elements[static_cast<size_t>(fp_iElement)];
}

int CVeloraGUI::AddElement(const std::string& fp_strClass, const std::string& fp_strID,
                           int fp_iParent)
{
    Checkpoint(kFileID);
    // An unknown parent name from the string overload arrives here as -1 and raises this parent
    // error.
    if (fp_iParent < 0 || fp_iParent >= GetElementCount())
        ThrowGame("Cannot add GUI element: invalid parent ID! Parent ID = " +
                  std::to_string(fp_iParent) + " Element ID = " + fp_strID);
    const auto tmp_It = m_Classes.find(fp_strClass);
    if (tmp_It == m_Classes.end())
        ThrowGame("Cannot add GUI element: invalid class! Class ID = " + fp_strClass +
                  " Element ID = " + fp_strID);
    if (GetElementID(fp_strID) != -1)
        ThrowGame("Cannot add GUI element: dublicated element ID! Element ID = " + fp_strID);
    // An empty ID is tested after the duplicate test; it passes that test because AddElement never
    // stores an empty ID.
    if (fp_strID.empty())
        ThrowGame("Cannot add GUI element: element ID is null string!");
    // Updating and drawing recurse once per level: a bound keeps data from exhausting the stack.
    const int tmp_iDepth = m_Elements[static_cast<size_t>(fp_iParent)]->m_iDepth + 1;
    // Example: a child of an element at depth 999 gets 1000 and is accepted; a child of that one
    // would get 1001 and is refused.
    if (tmp_iDepth > kMaxDepth)
        ThrowGame("Cannot add GUI element: nested deeper than " + std::to_string(kMaxDepth) +
                  " levels! Element ID = " + fp_strID);
    // The factory is called only after every check passes, so a refused add creates nothing; the
    // element is in the list before SetParent runs, and its index is the last one.
    CGUIElement* tmp_pElement = tmp_It->second(fp_strID);
    tmp_pElement->m_strClassName = fp_strClass;
    tmp_pElement->m_iDepth = tmp_iDepth;
    m_Elements.push_back(tmp_pElement);
    tmp_pElement->SetParent(m_Elements[static_cast<size_t>(fp_iParent)]);
    return GetElementCount() - 1;
}

int CVeloraGUI::AddElement(const std::string& fp_strClass, const std::string& fp_strID,
                           const std::string& fp_strParent)
{
    return AddElement(fp_strClass, fp_strID, GetElementID(fp_strParent));
}

// ---- parameters ----

int CVeloraGUI::ElementForSet(const std::string& fp_strElement) const
{
    // The Set and Get helpers differ only in the text of their errors.
    const int tmp_iElement = GetElementID(fp_strElement);
    if (tmp_iElement == -1)
        ThrowGame("Cannot set element param: invalid element ID! Element ID = " + fp_strElement);
    return tmp_iElement;
}

int CVeloraGUI::ParamForSet(const std::string& fp_strParam) const
{
    int tmp_iID = 0;
    int tmp_iType = 0;
    if (!FindParam(fp_strParam, tmp_iID, tmp_iType))
        ThrowGame("Cannot set element param: invalid param ID! Param ID = " + fp_strParam);
    return tmp_iID;
}

void CVeloraGUI::CheckElementForSet(int fp_iElement) const
{
    if (fp_iElement < 0 || fp_iElement >= GetElementCount())
        ThrowGame("Cannot set element param: invalid element ID! Element ID = " +
                  std::to_string(fp_iElement));
}

int CVeloraGUI::ElementForGet(const std::string& fp_strElement) const
{
    const int tmp_iElement = GetElementID(fp_strElement);
    if (tmp_iElement == -1)
        ThrowGame("Cannot get element param: invalid element ID! Element ID = " + fp_strElement);
    return tmp_iElement;
}

int CVeloraGUI::ParamForGet(const std::string& fp_strParam) const
{
    int tmp_iID = 0;
    int tmp_iType = 0;
    if (!FindParam(fp_strParam, tmp_iID, tmp_iType))
        ThrowGame("Cannot get element param: invalid param ID! Param ID = " + fp_strParam);
    return tmp_iID;
}

void CVeloraGUI::CheckElementForGet(int fp_iElement) const
{
    if (fp_iElement < 0 || fp_iElement >= GetElementCount())
        ThrowGame("Cannot get element param: invalid element ID! Element ID = " +
                  std::to_string(fp_iElement));
}

void CVeloraGUI::SetElementParam(const std::string& fp_strElement, const std::string& fp_strParam,
                                 const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    // The element is resolved before the parameter, so when both names are unknown the element
    // error is the one raised.
    const int tmp_iElement = ElementForSet(fp_strElement);
    SetElementParam(tmp_iElement, ParamForSet(fp_strParam), fp_Value);
}

void CVeloraGUI::SetElementParam(const std::string& fp_strElement, int fp_iParam,
                                 const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    SetElementParam(ElementForSet(fp_strElement), fp_iParam, fp_Value);
}

void CVeloraGUI::SetElementParam(int fp_iElement, const std::string& fp_strParam,
                                 const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    const int tmp_iParam = ParamForSet(fp_strParam);
    SetElementParam(fp_iElement, tmp_iParam, fp_Value);
}

void CVeloraGUI::SetElementParam(int fp_iElement, int fp_iParam, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    CheckElementForSet(fp_iElement);
    // The number-only overload does no name lookup: any parameter number reaches the element's
    // SetParam.
    m_Elements[static_cast<size_t>(fp_iElement)]->SetParam(fp_iParam, fp_Value);
}

void CVeloraGUI::GetElementParam(const std::string& fp_strElement, const std::string& fp_strParam,
                                 CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    const int tmp_iElement = ElementForGet(fp_strElement);
    GetElementParam(tmp_iElement, ParamForGet(fp_strParam), fp_Value);
}

void CVeloraGUI::GetElementParam(const std::string& fp_strElement, int fp_iParam,
                                 CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    GetElementParam(ElementForGet(fp_strElement), fp_iParam, fp_Value);
}

void CVeloraGUI::GetElementParam(int fp_iElement, const std::string& fp_strParam,
                                 CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    const int tmp_iParam = ParamForGet(fp_strParam);
    GetElementParam(fp_iElement, tmp_iParam, fp_Value);
}

void CVeloraGUI::GetElementParam(int fp_iElement, int fp_iParam, CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    CheckElementForGet(fp_iElement);
    // GetParam takes the value first and the number second, the reverse of SetParam.
    m_Elements[static_cast<size_t>(fp_iElement)]->GetParam(fp_Value, fp_iParam);
}

// ---- commands and tips ----

void CVeloraGUI::ExecuteElementCommand(const std::string& fp_strElement, int fp_iCommand,
                                       float fp_fDelay)
{
    Checkpoint(kFileID);
    const int tmp_iElement = GetElementID(fp_strElement);
    if (tmp_iElement == -1)
        ThrowGame("Cannot pass command to element: invalid element ID! Element ID = " +
                  fp_strElement);
    ExecuteElementCommand(tmp_iElement, fp_iCommand, fp_fDelay);
}

void CVeloraGUI::ExecuteElementCommand(int fp_iElement, int fp_iCommand, float fp_fDelay)
{
    Checkpoint(kFileID);
    if (fp_iElement < 0 || fp_iElement >= GetElementCount())
        ThrowGame("Cannot pass command to element: invalid element ID! Element ID = " +
                  std::to_string(fp_iElement));
    // A zero or negative delay runs the command at once; a positive one stores the element index
    // for Update to count down.
    if (fp_fDelay > 0.0f)
    {
        m_DelayedCommands.push_back({fp_iElement, fp_iCommand, fp_fDelay});
        return;
    }
    // Runs inside the caller, before this method returns.
    m_Elements[static_cast<size_t>(fp_iElement)]->ExecuteCommand(fp_iCommand);
}

void CVeloraGUI::SetCurTip(const std::string& fp_strElement)
{
    SetCurTip(GetElementID(fp_strElement));
}

void CVeloraGUI::SetCurTip(int fp_iElement)
{
    // Only a tip: the tip is updated and drawn once more on top of the tree.
    if (IsGUITip(GetElement(fp_iElement)))
        m_iCurTip = fp_iElement;
}

// ---- per frame ----

void CVeloraGUI::Update()
{
    Checkpoint(kFileID);
    // Stored for GetGUIFrameTime, so every element reads the same delta during this pass.
    const float tmp_fFrameTime = g_pGUIEngine->TimerGetDelta();
    g_fGUIFrameTime = tmp_fFrameTime;
    // Elements call SetCurTip while the tree updates below; if none does, no tip is current this
    // frame.
    m_iCurTip = -1;

    // Only the records queued before the pass: a command that queues another (itself, say)
    // appends it behind them, and it waits for the next Update. Otherwise a delay shorter than
    // the frame would come due again and again within one pass.
    size_t i = 0;
    // Example with [A 0.05, B 0.5] and a 0.1 s frame: A comes due, is erased and run, and i stays
    // 0, so the second step handles B (now 0.4 left). If A queued itself again, that record sits
    // behind B and is not reached until the next Update.
    for (size_t tmp_uLeft = m_DelayedCommands.size(); tmp_uLeft > 0; --tmp_uLeft)
    {
        m_DelayedCommands[i].m_fTimeLeft -= tmp_fFrameTime;
        if (m_DelayedCommands[i].m_fTimeLeft <= 0.0f)
        {
            // A copy is taken before the erase because ExecuteCommand may push onto the same
            // vector and move its contents.
            const DelayedCommand tmp_Command = m_DelayedCommands[i];
            m_DelayedCommands.erase(m_DelayedCommands.begin() + static_cast<std::ptrdiff_t>(i));
            m_Elements[static_cast<size_t>(tmp_Command.m_iElement)]->ExecuteCommand(
                tmp_Command.m_iCommand);
        }
        else
            ++i;
    }

    // The root gets a zero parent rectangle, full white colour, visible and enabled parents and no
    // shift.
    m_Elements[0]->Update(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true, true, 0.0f, 0.0f);

    UpdateTip();
    // Saved after UpdateTip, so the next frame can tell a changed tip and the frame on which the
    // delay reached zero.
    m_fPrevTipDelay = m_fTipDelay;
    m_iPrevTip = m_iCurTip;
}

void CVeloraGUI::UpdateTip()
{
    // A different tip from last frame starts its delay over.
    if (m_iCurTip != m_iPrevTip)
        m_fTipDelay = m_fTipDelayStart;
    if (m_iCurTip == -1)
    {
        m_fTipDelay = m_fTipDelayStart;
        return;
    }
    if (g_pGUIEngine->MouseGetDeltaX() != 0 || g_pGUIEngine->MouseGetDeltaY() != 0)
        m_fTipDelay = m_fTipDelayStart;
    // Button 2 held shows the tip at once.
    if (g_pGUIEngine->MouseIsKeyPressed(2))
        m_fTipDelay = 0.0f;
    // Example: with a start of 1.0 and a still pointer at 60 frames a second, the delay reaches
    // zero after about 60 frames; the clamp makes the exact test below hold.
    m_fTipDelay -= g_pGUIEngine->TimerGetDelta();
    if (m_fTipDelay < 0.0f)
        m_fTipDelay = 0.0f;
    if (m_fTipDelay == 0.0f)
    {
        CGUIElement* tmp_pTip = m_Elements[static_cast<size_t>(m_iCurTip)];
        // SHOW is sent only on the frame the delay reaches zero, or when one tip replaces another
        // directly; later frames only update it.
        if (m_fPrevTipDelay > 0.0f || (m_iCurTip != m_iPrevTip && m_iPrevTip != -1))
            tmp_pTip->ExecuteCommand(GUICMD_SHOW);
        // The tip is updated from the root's frame, not its parent's, like the root itself.
        tmp_pTip->Update(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, true, true, 0.0f, 0.0f);
    }
}

void CVeloraGUI::Render()
{
    Checkpoint(kFileID);
    m_Elements[0]->Render();
    // Drawn after the whole tree, so the tip appears on top, and only once its delay has run out.
    if (m_iCurTip != -1 && m_fTipDelay == 0.0f)
        m_Elements[static_cast<size_t>(m_iCurTip)]->Render();
}

// ---- action arguments ----

void CVeloraGUI::PushActionArg(float fp_fValue)
{
    // Each push appends to the list of the current call only.
    m_ActionArgs.emplace_back(fp_fValue);
}

void CVeloraGUI::PushActionArg(bool fp_bValue)
{
    m_ActionArgs.emplace_back(fp_bValue);
}

void CVeloraGUI::PushActionArg(const GUIPOINT& fp_Value)
{
    m_ActionArgs.emplace_back(fp_Value);
}

void CVeloraGUI::PushActionArg(const GUIRECT& fp_Value)
{
    m_ActionArgs.emplace_back(fp_Value);
}

void CVeloraGUI::ClearActionArgs()
{
    m_ActionArgs.clear();
}

CGUIActionArgsScope::CGUIActionArgsScope(CVeloraGUI& fp_GUI)
    : m_GUI(fp_GUI), m_Outer(std::move(fp_GUI.m_ActionArgs))
{
    // A moved-from vector is valid but its contents are unspecified, so it is cleared to start the
    // call empty.
    m_GUI.m_ActionArgs.clear();
}

CGUIActionArgsScope::~CGUIActionArgsScope()
{
    // Restores the enclosing call's list and drops whatever this call pushed.
    m_GUI.m_ActionArgs = std::move(m_Outer);
}
