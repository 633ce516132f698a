// Typed GUI values: GUIPOINT, GUIRECT, the tagged CGUIValue every element parameter travels in,
// the GUI action (a script function or a program action bound to an element event) and the
// enumeration CGUIEnum (a named list of texts). Owns no element and knows no XML.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// A program action: a function of the game with no arguments and no result.
using GUIActionFunc = void (*)();

struct GUIPOINT
{
    float x = 0.0f;
    float y = 0.0f;
};

// Left, top, width, height in screen pixels; colours use the same four fields as r, g, b, a.
struct GUIRECT
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

class CGUIEnum;

enum GUIValueType
{
    GUIVAL_NONE = 0,
    GUIVAL_FLOAT = 1,
    GUIVAL_BOOL = 2,
    GUIVAL_STRING = 3,
    GUIVAL_FUNCTION = 4,
    GUIVAL_POINT = 5,
    GUIVAL_RECT = 6,
    GUIVAL_ENUM = 7,
};

class CGUIValue
{
public:
    CGUIValue() = default;
    explicit CGUIValue(float fp_fValue) { SetFloat(fp_fValue); }
    explicit CGUIValue(bool fp_bValue) { SetBool(fp_bValue); }
    explicit CGUIValue(const std::string& fp_strValue) { SetString(fp_strValue); }
    explicit CGUIValue(const char* fp_pszValue) { SetString(fp_pszValue); }
    explicit CGUIValue(GUIActionFunc fp_pfnValue) { SetFunction(fp_pfnValue); }
    explicit CGUIValue(const GUIPOINT& fp_Value) { SetPoint(fp_Value); }
    explicit CGUIValue(const GUIRECT& fp_Value) { SetRect(fp_Value); }

    // Each setter first resets every slot, then stores the value and its type.
    void SetFloat(float fp_fValue);
    void SetBool(bool fp_bValue);
    void SetString(const std::string& fp_strValue);
    void SetFunction(GUIActionFunc fp_pfnValue);
    void SetPoint(const GUIPOINT& fp_Value);
    void SetRect(const GUIRECT& fp_Value);
    void SetEnum(CGUIEnum* fp_pValue);

    // Reading another type than the stored one raises a General error.
    float GetFloat() const;
    bool GetBool() const;
    const std::string& GetString() const;
    GUIActionFunc GetFunction() const;
    const GUIPOINT& GetPoint() const;
    const GUIRECT& GetRect() const;
    CGUIEnum* GetEnum() const;

    int GetType() const { return m_iType; }

private:
    void Reset();

    int m_iType = GUIVAL_NONE;
    float m_fValue = 0.0f;
    bool m_bValue = false;
    std::string m_strValue;
    GUIActionFunc m_pfnValue = nullptr;
    GUIPOINT m_Point;
    GUIRECT m_Rect;
    CGUIEnum* m_pEnum = nullptr;
};

enum GUIActionKind
{
    GUIACT_NONE = 0,
    GUIACT_SCRIPT = 1,
    GUIACT_PROGRAM = 2,
};

// One event binding of an element.
class CGUIAction
{
public:
    // A string binds a script function, a function pointer a program action; other types leave
    // the binding unchanged.
    void Set(const CGUIValue& fp_Value);
    bool IsSet() const { return m_iKind != GUIACT_NONE; }
    // Calls the script function or the program action; an unset action raises "Unknown action
    // type!". While the action runs, invoking it again (its element's same event, caused by the
    // action itself) does nothing.
    void Invoke();
    // The same handing values to the action: script actions get them as script parameters (a
    // point as two numbers, a rectangle as four), program actions find them in the manager's
    // action arguments during the call (each call its own). Does nothing when unset.
    void InvokeWithArgs(std::initializer_list<CGUIValue> fp_Args);

    int GetKind() const { return m_iKind; }
    const std::string& GetName() const { return m_strName; }
    GUIActionFunc GetFunction() const { return m_pfnFunction; }

private:
    // Marks the action as running for the scope of one call.
    class CRunGuard
    {
    public:
        explicit CRunGuard(CGUIAction& fp_Action);
        ~CRunGuard();
        CRunGuard(const CRunGuard&) = delete;
        CRunGuard& operator=(const CRunGuard&) = delete;

    private:
        CGUIAction& m_Action;
    };

    void InvokeScript(std::initializer_list<CGUIValue> fp_Args);
    void InvokeProgram(std::initializer_list<CGUIValue> fp_Args);

    std::string m_strName;
    GUIActionFunc m_pfnFunction = nullptr;
    int m_iKind = GUIACT_NONE;
    bool m_bRunning = false;
};

// Two parallel lists of texts, appended together.
class CGUIEnum
{
public:
    void Add(const std::string& fp_strName, const std::string& fp_strValue);
    int GetCount() const { return static_cast<int>(m_Values.size()); }
    // fp_iIndex outside 0..count-1 gives the empty text.
    const std::string& GetValue(int fp_iIndex) const;
    const std::string& GetName(int fp_iIndex) const;

private:
    std::vector<std::string> m_Names;
    std::vector<std::string> m_Values;
};
