// CGUIValue, CGUIAction and CGUIEnum: see vlagui_value.h.
#include "CVeloraGUI/vlagui_value.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_ehs.h"
#include "CVelora/cvelora_scr_func.h"
#include "CVeloraGUI/vlagui_main.h"

namespace
{
constexpr int kFileID = 302;

// The default argument is evaluated at each call site, so the raised error carries the location of
// the getter that asked, not of this helper.
void CheckType(int fp_iType, int fp_iWanted, const char* fp_pszError,
               std::source_location fp_Loc = std::source_location::current())
{
    if (fp_iType != fp_iWanted)
        ThrowGeneral(fp_pszError, 0, fp_Loc);
}
} // namespace

// Clears every slot, not only the current one, so no text or pointer from an earlier type lingers.
// The enum pointer is dropped here without being deleted.
void CGUIValue::Reset()
{
    m_iType = GUIVAL_NONE;
    m_fValue = 0.0f;
    m_bValue = false;
    m_strValue.clear();
    m_pfnValue = nullptr;
    m_Point = GUIPOINT{};
    m_Rect = GUIRECT{};
    m_pEnum = nullptr;
}

void CGUIValue::SetFloat(float fp_fValue)
{
    Reset();
    m_fValue = fp_fValue;
    m_iType = GUIVAL_FLOAT;
}

void CGUIValue::SetBool(bool fp_bValue)
{
    Reset();
    m_bValue = fp_bValue;
    m_iType = GUIVAL_BOOL;
}

void CGUIValue::SetString(const std::string& fp_strValue)
{
    // Copy first: the argument may be this value's own text.
    std::string tmp_strValue = fp_strValue;
    Reset();
    m_strValue = std::move(tmp_strValue);
    m_iType = GUIVAL_STRING;
}

void CGUIValue::SetFunction(GUIActionFunc fp_pfnValue)
{
    Reset();
    m_pfnValue = fp_pfnValue;
    m_iType = GUIVAL_FUNCTION;
}

void CGUIValue::SetPoint(const GUIPOINT& fp_Value)
{
    // Copied before Reset for the same reason as the text: the argument may be this value's own
    // point, which Reset zeroes.
    const GUIPOINT tmp_Value = fp_Value;
    Reset();
    m_Point = tmp_Value;
    m_iType = GUIVAL_POINT;
}

void CGUIValue::SetRect(const GUIRECT& fp_Value)
{
    // Same copy-first order as SetPoint, for a rectangle that may be this value's own.
    const GUIRECT tmp_Value = fp_Value;
    Reset();
    m_Rect = tmp_Value;
    m_iType = GUIVAL_RECT;
}

void CGUIValue::SetEnum(CGUIEnum* fp_pValue)
{
    Reset();
    m_pEnum = fp_pValue;
    m_iType = GUIVAL_ENUM;
}

float CGUIValue::GetFloat() const
{
    CheckType(m_iType, GUIVAL_FLOAT, "CGUIValue error: current type is not float!");
    return m_fValue;
}

bool CGUIValue::GetBool() const
{
    CheckType(m_iType, GUIVAL_BOOL, "CGUIValue error: current type is not boolean!");
    return m_bValue;
}

const std::string& CGUIValue::GetString() const
{
    CheckType(m_iType, GUIVAL_STRING, "CGUIValue error: current type is not string!");
    return m_strValue;
}

GUIActionFunc CGUIValue::GetFunction() const
{
    CheckType(m_iType, GUIVAL_FUNCTION, "CGUIValue error: current type is not function pointer!");
    return m_pfnValue;
}

const GUIPOINT& CGUIValue::GetPoint() const
{
    CheckType(m_iType, GUIVAL_POINT, "CGUIValue error: current type is not GUIPOINT!");
    return m_Point;
}

const GUIRECT& CGUIValue::GetRect() const
{
    CheckType(m_iType, GUIVAL_RECT, "CGUIValue error: current type is not GUIRECT!");
    return m_Rect;
}

CGUIEnum* CGUIValue::GetEnum() const
{
    CheckType(m_iType, GUIVAL_ENUM, "CGUIValue error: current type is not CGUIEnum*!");
    return m_pEnum;
}

// Only the kind decides what runs. Rebinding a program action to a script keeps the old function
// pointer, but InvokeWithArgs then no longer reads it.
void CGUIAction::Set(const CGUIValue& fp_Value)
{
    if (fp_Value.GetType() == GUIVAL_STRING)
    {
        m_strName = fp_Value.GetString();
        m_iKind = GUIACT_SCRIPT;
    }
    if (fp_Value.GetType() == GUIVAL_FUNCTION)
    {
        m_pfnFunction = fp_Value.GetFunction();
        m_iKind = GUIACT_PROGRAM;
    }
}

// The destructor clears the flag even when the call raises; without that, one failed call would
// leave the action refusing every later invocation.
CGUIAction::CRunGuard::CRunGuard(CGUIAction& fp_Action) : m_Action(fp_Action)
{
    m_Action.m_bRunning = true;
}

CGUIAction::CRunGuard::~CRunGuard()
{
    m_Action.m_bRunning = false;
}

void CGUIAction::Invoke()
{
    Checkpoint(kFileID);
    // Only Invoke treats an unset action as an error; InvokeWithArgs on its own silently does
    // nothing.
    if (m_iKind == GUIACT_NONE)
        ThrowGame("Unknown action type!");
    InvokeWithArgs({});
}

void CGUIAction::InvokeWithArgs(std::initializer_list<CGUIValue> fp_Args)
{
    Checkpoint(kFileID);
    // An action that re-issues the command or change that invoked it would recurse without
    // end: the change applies, its action does not run again.
    if (m_bRunning)
        return;
    if (m_iKind == GUIACT_SCRIPT)
        InvokeScript(fp_Args);
    else if (m_iKind == GUIACT_PROGRAM)
        InvokeProgram(fp_Args);
}

// Arguments are queued with AddScriptParam before the call, in list order, each float widened to
// double. A point gives x then y; a rectangle gives x, y, w, h. Strings, functions and enums are
// skipped, so the script may receive fewer parameters than the list holds.
void CGUIAction::InvokeScript(std::initializer_list<CGUIValue> fp_Args)
{
    CVelora* tmp_pVLA = GetEngine();
    auto tmp_Number = [tmp_pVLA](float fp_fValue)
    { tmp_pVLA->AddScriptParam(CLuaValue(static_cast<double>(fp_fValue))); };
    for (const CGUIValue& tmp_Arg : fp_Args)
    {
        switch (tmp_Arg.GetType())
        {
        case GUIVAL_FLOAT:
            tmp_Number(tmp_Arg.GetFloat());
            break;
        case GUIVAL_BOOL:
            tmp_pVLA->AddScriptParam(CLuaValue(tmp_Arg.GetBool()));
            break;
        case GUIVAL_POINT:
            tmp_Number(tmp_Arg.GetPoint().x);
            tmp_Number(tmp_Arg.GetPoint().y);
            break;
        case GUIVAL_RECT:
            tmp_Number(tmp_Arg.GetRect().x);
            tmp_Number(tmp_Arg.GetRect().y);
            tmp_Number(tmp_Arg.GetRect().w);
            tmp_Number(tmp_Arg.GetRect().h);
            break;
        default:
            break; // actions receive numbers, booleans, points and rectangles only
        }
    }
    // A copy: the function may bind this event to another name while it runs.
    const std::string tmp_strName = m_strName;
    // The guard is raised only after the parameters are queued, so the running flag covers just
    // the script call.
    const CRunGuard tmp_Guard(*this);
    tmp_pVLA->CallScriptFunction(tmp_strName, kScriptAllResults);
}

void CGUIAction::InvokeProgram(std::initializer_list<CGUIValue> fp_Args)
{
    // Arguments go to the manager's list for this call, in list order, and the function reads them
    // from there while it runs.
    CVeloraGUI* tmp_pGUI = GetGUI();
    // This call's own list, empty at the start and cleared after the call even when the action
    // raises; an enclosing call's list waits aside.
    const CGUIActionArgsScope tmp_Scope(*tmp_pGUI);
    for (const CGUIValue& tmp_Arg : fp_Args)
    {
        switch (tmp_Arg.GetType())
        {
        case GUIVAL_FLOAT:
            tmp_pGUI->PushActionArg(tmp_Arg.GetFloat());
            break;
        case GUIVAL_BOOL:
            tmp_pGUI->PushActionArg(tmp_Arg.GetBool());
            break;
        case GUIVAL_POINT:
            tmp_pGUI->PushActionArg(tmp_Arg.GetPoint());
            break;
        case GUIVAL_RECT:
            tmp_pGUI->PushActionArg(tmp_Arg.GetRect());
            break;
        default:
            break;
        }
    }
    const GUIActionFunc tmp_pfnFunction = m_pfnFunction;
    // As for scripts, the running flag is raised only around the call itself.
    const CRunGuard tmp_Guard(*this);
    tmp_pfnFunction();
    tmp_pGUI->ClearActionArgs();
}

// Both lists grow together, so index i always pairs a name with its value; the count is taken from
// the value list.
void CGUIEnum::Add(const std::string& fp_strName, const std::string& fp_strValue)
{
    m_Names.push_back(fp_strName);
    m_Values.push_back(fp_strValue);
}

const std::string& CGUIEnum::GetValue(int fp_iIndex) const
{
    // A static empty text keeps the returned reference valid after the return, where a local would
    // dangle.
    static const std::string s_strEmpty;
    // For example, with 3 entries, index 3 or -1 gives the empty text.
    if (fp_iIndex < 0 || fp_iIndex >= GetCount())
        return s_strEmpty;
    return m_Values[static_cast<size_t>(fp_iIndex)];
}

const std::string& CGUIEnum::GetName(int fp_iIndex) const
{
    static const std::string s_strEmpty;
    if (fp_iIndex < 0 || fp_iIndex >= GetCount())
        return s_strEmpty;
    return m_Names[static_cast<size_t>(fp_iIndex)];
}
