// `vla doc`: the author's reference. Reads what a running engine registers (script functions,
// resource types, GUI classes and parameters), joins it with the descriptions of
// vla_doc_text.cpp and the GUI tables, checks that neither side has an entry the other lacks,
// and writes the generated pages of docs/reference (or compares them with the folder).
#include "vla_doc.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_ehs.h"
#include "CVelora/cvelora_gfx_tech.h"
#include "CVelora/cvelora_inp_keynames.h"
#include "CVeloraGUI/vlagui_element.h"
#include "CVeloraGUI/vlagui_main.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <cctype>
#include <string_view>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Native functions with these prefixes are the engine's and the GUI's script functions.
const char* const kFunctionPrefixes[] = {"VLA_", "VLAUTIL_", "VLAGUI_"};

// rfind with position 0 only looks at the start of the name, so this is a prefix test: "VLAGUI_X"
// matches and "MyVLA_X" does not.
bool IsEngineFunctionName(const std::string& fp_strName)
{
    return std::any_of(std::begin(kFunctionPrefixes), std::end(kFunctionPrefixes),
                       [&](const char* p) { return fp_strName.rfind(p, 0) == 0; });
}

// The type number indexes kNames directly. Numbers outside 0..7 print "?" instead of reading past
// the array.
const char* TypeName(int fp_iType)
{
    static const char* const kNames[] = {"none",   "number", "bool",      "text",
                                         "action", "point",  "rectangle", "enumeration"};
    return (fp_iType >= 0 && fp_iType < 8) ? kNames[fp_iType] : "?";
}

// "%g" drops trailing zeros: 1.0f prints "1" and 0.5f prints "0.5".
std::string FormatNumber(float fp_fValue)
{
    char tmp_aText[32];
    std::snprintf(tmp_aText, sizeof(tmp_aText), "%g", static_cast<double>(fp_fValue));
    return tmp_aText;
}

// Markdown table cells may not hold a bar or a line break.
std::string Cell(const std::string& fp_strText)
{
    // A bar becomes "\|" and a line break becomes a space, so "a|b\nc" comes out as "a\|b c".
    std::string tmp_strOut;
    for (char c : fp_strText)
    {
        if (c == '|')
            tmp_strOut += "\\|";
        else if (c == '\n')
            tmp_strOut += ' ';
        else
            tmp_strOut += c;
    }
    // An empty cell is shown as a dash, so a missing description or range still fills its column.
    return tmp_strOut.empty() ? "—" : tmp_strOut;
}

// Splits at whitespace. The class lists of parameters and commands are read through this, so empty
// text gives no words and several blanks count as one.
std::vector<std::string> Words(const char* fp_pszText)
{
    std::istringstream tmp_In(fp_pszText);
    std::vector<std::string> tmp_Words;
    std::string tmp_strWord;
    while (tmp_In >> tmp_strWord)
        tmp_Words.push_back(tmp_strWord);
    return tmp_Words;
}

// A fresh element of each class, made outside the manager, to read bases and defaults from.
struct SProbe
{
    // Points into the class table. The probe does not own the class entry, only the element in
    // m_pElement.
    const GUIClassInfo* m_pClass = nullptr;
    std::unique_ptr<CGUIElement> m_pElement;
    std::vector<std::string> m_Ancestors; // registered classes it derives from
    std::string m_strBase;                // the nearest of them, "element" when none
};

// First makes every probe, then asks each other class's m_pfnIsA about this probe's element. Each
// class whose test passes is recorded as an ancestor, in class-table order. The loop runs over
// every pair.
std::vector<SProbe> MakeProbes()
{
    std::vector<SProbe> tmp_Probes;
    for (const GUIClassInfo& tmp_Class : GetGUIClassTable())
    {
        SProbe tmp_Probe;
        tmp_Probe.m_pClass = &tmp_Class;
        // The factory's element is owned by the unique_ptr and lives as long as the probe vector.
        tmp_Probe.m_pElement.reset(tmp_Class.m_pfnFactory("__vla_doc_probe"));
        tmp_Probes.push_back(std::move(tmp_Probe));
    }
    for (SProbe& tmp_Probe : tmp_Probes)
    {
        // The probe's own class is skipped, so a class never lists itself as an ancestor.
        for (const SProbe& tmp_Other : tmp_Probes)
            if (&tmp_Other != &tmp_Probe &&
                tmp_Other.m_pClass->m_pfnIsA(tmp_Probe.m_pElement.get()))
                tmp_Probe.m_Ancestors.push_back(tmp_Other.m_pClass->m_pszName);
    }
    // The nearest ancestor is the one with the most ancestors of its own.
    for (SProbe& tmp_Probe : tmp_Probes)
    {
        // A depth score: an ancestor with n ancestors of its own scores n + 1. If C derives from A
        // and B, and B derives from A, then A scores 1 and B scores 2, so B becomes C's base.
        // Because the comparison is strict, a tie keeps the ancestor found first.
        size_t tmp_uiDepth = 0;
        tmp_Probe.m_strBase = "element";
        for (const std::string& tmp_strAncestor : tmp_Probe.m_Ancestors)
            for (const SProbe& tmp_Other : tmp_Probes)
                if (tmp_Other.m_pClass->m_pszName == tmp_strAncestor &&
                    tmp_Other.m_Ancestors.size() + 1 > tmp_uiDepth)
                {
                    tmp_uiDepth = tmp_Other.m_Ancestors.size() + 1;
                    tmp_Probe.m_strBase = tmp_strAncestor;
                }
    }
    // Probes come back in class-table order, which is the order the GUI page lists the classes.
    return tmp_Probes;
}

// The value a fresh element reports, or empty when the class does not let it be read.
std::string ReadDefault(CGUIElement* fp_pElement, int fp_iID)
{
    CGUIValue tmp_Value;
    try
    {
        // GetParam fills tmp_Value. A class that does not let the parameter be read throws
        // instead.
        fp_pElement->GetParam(tmp_Value, fp_iID);
    }
    catch (const CEHSException&)
    {
        // An empty string means "cannot be read" to ParamTable and to DocCoverageProblems. Every
        // readable value returns non-empty text.
        return {};
    }
    switch (tmp_Value.GetType())
    {
    case GUIVAL_FLOAT:
        return FormatNumber(tmp_Value.GetFloat());
    case GUIVAL_BOOL:
        return tmp_Value.GetBool() ? "true" : "false";
    case GUIVAL_STRING:
        // The quotes keep an empty string default ("") apart from the empty "unreadable" result.
        return "\"" + tmp_Value.GetString() + "\"";
    case GUIVAL_POINT:
        // Points and rectangles print as comma-separated numbers, for example "10, 20" or "0, 0,
        // 100, 20".
        return FormatNumber(tmp_Value.GetPoint().x) + ", " + FormatNumber(tmp_Value.GetPoint().y);
    case GUIVAL_RECT:
    {
        const GUIRECT& r = tmp_Value.GetRect();
        return FormatNumber(r.x) + ", " + FormatNumber(r.y) + ", " + FormatNumber(r.w) + ", " +
               FormatNumber(r.h);
    }
    default:
        // Other value types print "?", which is still non-empty, so they count as readable.
        return "?";
    }
}

bool ListsClass(const GUIParamInfo& fp_Param, const std::string& fp_strClass)
{
    // Whole-word match against the parameter's class list, so a class name never matches a longer
    // name that starts with it. "*" is looked up the same way for common parameters.
    const std::vector<std::string> tmp_Classes = Words(fp_Param.m_pszClasses);
    return std::find(tmp_Classes.begin(), tmp_Classes.end(), fp_strClass) != tmp_Classes.end();
}

std::string Anchor(const std::string& fp_strID)
{
    // DocPageProblems looks for exactly this text, `<a id="...">`, when it checks links of the
    // form page.md#id.
    return "<a id=\"" + fp_strID + "\"></a>";
}

const char* const kGeneratedNote =
    "<!-- Generated by `vla doc` from the engine's tables: edit the tables, not this file. -->\n\n";

void ParamTable(std::ostringstream& fp_Out, const std::vector<const GUIParamInfo*>& fp_Params,
                CGUIElement* fp_pElement, bool fp_bAnchors)
{
    // Writes one row per parameter in the order given. Defaults come from fp_pElement, and with
    // fp_bAnchors each name cell starts with a "param-" anchor.
    fp_Out << "| Parameter | Number | Type | Default | Range or clamping | What it does |\n"
           << "|---|---|---|---|---|---|\n";
    for (const GUIParamInfo* p : fp_Params)
    {
        std::string tmp_strDefault = ReadDefault(fp_pElement, p->m_iID);
        if (tmp_strDefault.empty())
            tmp_strDefault = p->m_iType == GUIVAL_FUNCTION ? "none" : "none (write-only)";
        fp_Out << "| " << (fp_bAnchors ? Anchor(std::string("param-") + p->m_pszName) : "") << "`"
               << p->m_pszName << "` | " << p->m_iID << " | " << TypeName(p->m_iType) << " | "
               << Cell(tmp_strDefault) << " | " << Cell(p->m_pszRange) << " | "
               << Cell(p->m_pszDesc) << " |\n";
    }
}

std::string RenderGui()
{
    // The probes are made once and serve both the class summary and the per-class sections below.
    std::vector<SProbe> tmp_Probes = MakeProbes();
    std::ostringstream o;
    o << kGeneratedNote << "# GUI tables\n\n"
      << "How the pieces fit: [gui.md](gui.md). Types: number, bool (true/false), text, action "
         "(the name of a program action or script function), point (x y), rectangle (x y w h, or "
         "r g b a for colours), enumeration (the ID of a GUI enumeration).\n\n";

    o << "## Classes\n\n| Class | Base | What it is |\n|---|---|---|\n";
    for (const SProbe& tmp_Probe : tmp_Probes)
        o << "| " << Anchor(std::string("class-") + tmp_Probe.m_pClass->m_pszName) << "`"
          << tmp_Probe.m_pClass->m_pszName << "` | " << tmp_Probe.m_strBase << " | "
          << Cell(tmp_Probe.m_pClass->m_pszDesc) << " |\n";

    o << "\n## Common parameters\n\nEvery class has these (defaults of a plain element; a class "
         "may start with others, shown in its own table).\n\n";
    // Common parameters are those whose class list holds "*". Their defaults come from a plain
    // CGUIElement, not from any class probe.
    std::vector<const GUIParamInfo*> tmp_Common;
    for (const GUIParamInfo& p : GetGUIParamTable())
        if (ListsClass(p, "*"))
            tmp_Common.push_back(&p);
    CGUIElement tmp_Plain("__vla_doc_probe");
    // Anchors are on here, so each common parameter's "param-" anchor sits in this table.
    ParamTable(o, tmp_Common, &tmp_Plain, true);

    o << "\n## Commands\n\nSent by number with `VLAGUI_ExecuteElementCommand` or program code.\n\n"
      << "| Number | Name | Classes | What it does |\n|---|---|---|---|\n";
    // A command list of exactly "*" reads "every class". Any other list is printed as written.
    for (const GUICommandInfo& c : GetGUICommandTable())
        o << "| " << c.m_iID << " | " << Anchor(std::string("command-") + c.m_pszName) << "`"
          << c.m_pszName << "` | "
          << (std::string(c.m_pszClasses) == "*" ? "every class" : c.m_pszClasses) << " | "
          << Cell(c.m_pszDesc) << " |\n";

    // IDs of parameters already anchored in a class section. A parameter listed for several
    // classes gets its anchor only in the first of them, in class-table order.
    std::set<int> tmp_Anchored;
    for (const SProbe& tmp_Probe : tmp_Probes)
    {
        const std::string tmp_strClass = tmp_Probe.m_pClass->m_pszName;
        o << "\n## " << tmp_strClass << "\n\n"
          << Cell(tmp_Probe.m_pClass->m_pszDesc) << " Base: " << tmp_Probe.m_strBase;
        if (!tmp_Probe.m_Ancestors.empty())
        {
            o << "; it also takes the parameters of";
            // Ancestors print in the order MakeProbes found them.
            for (const std::string& a : tmp_Probe.m_Ancestors)
                o << " `" << a << "`";
        }
        o << ".\n\n";
        std::vector<const GUIParamInfo*> tmp_Own;
        std::vector<std::string> tmp_Events;
        // Own parameters are those whose list names this class. The action-type ones among them
        // are also collected as events.
        for (const GUIParamInfo& p : GetGUIParamTable())
            if (ListsClass(p, tmp_strClass))
            {
                tmp_Own.push_back(&p);
                if (p.m_iType == GUIVAL_FUNCTION)
                    tmp_Events.push_back(p.m_pszName);
            }
        if (tmp_Own.empty())
            o << "No parameters of its own.\n";
        else
        {
            // Each parameter gets its anchor at its first table.
            std::vector<const GUIParamInfo*> tmp_New;
            // set::insert reports true only the first time an ID is added, so only first-seen
            // parameters go into tmp_New.
            for (const GUIParamInfo* p : tmp_Own)
                if (tmp_Anchored.insert(p->m_iID).second)
                    tmp_New.push_back(p);
            std::ostringstream tmp_Table;
            // The table is written without anchors and the anchors are spliced in afterwards,
            // because only some rows of this table may carry them.
            ParamTable(tmp_Table, tmp_Own, tmp_Probe.m_pElement.get(), false);
            std::string tmp_strTable = tmp_Table.str();
            for (const GUIParamInfo* p : tmp_New)
            {
                const std::string tmp_strCell = std::string("| `") + p->m_pszName + "` |";
                // Looks for the row's first cell. Inserting at offset + 2 puts the anchor just
                // after "| " and before the backticked name, the same layout ParamTable uses with
                // anchors on. For a match at 100 the anchor goes in at 102.
                const size_t tmp_uiAt = tmp_strTable.find(tmp_strCell);
                if (tmp_uiAt != std::string::npos)
                    tmp_strTable.insert(tmp_uiAt + 2, Anchor(std::string("param-") + p->m_pszName));
            }
            o << tmp_strTable;
        }
        if (!tmp_Events.empty())
        {
            o << "\nEvents:";
            for (const std::string& e : tmp_Events)
                o << " `" << e << "`";
            o << ".\n";
        }
        std::vector<std::string> tmp_Commands;
        // Commands are matched word by word against their class lists, so commands listed as "*"
        // do not repeat here.
        for (const GUICommandInfo& c : GetGUICommandTable())
            for (const std::string& w : Words(c.m_pszClasses))
                if (w == tmp_strClass)
                    tmp_Commands.push_back(std::to_string(c.m_iID) + " `" + c.m_pszName + "`");
        if (!tmp_Commands.empty())
        {
            o << "\nCommands of its own:";
            for (size_t i = 0; i < tmp_Commands.size(); ++i)
                o << (i == 0 ? " " : ", ") << tmp_Commands[i];
            o << ".\n";
        }
    }
    return o.str();
}

std::string RenderScripts()
{
    std::ostringstream o;
    o << kGeneratedNote << "# Script tables\n\n"
      << "How the pieces fit: [scripts.md](scripts.md). Argument kinds: text, bool, int and float "
         "take only that Lua type (a numeric string is not a number; int is truncated toward "
         "zero); ID takes a strID (string) or an iID (number); element and param take a text ID "
         "or a number. Optional arguments count only when every argument is given.\n\n"
      << "## Functions\n\n| Function | Arguments | Results | What it does | Errors |\n"
      << "|---|---|---|---|---|\n";
    for (const SDocFunction& f : GetDocFunctions())
    {
        // Every function that takes arguments checks their Lua types first.
        std::string tmp_strErrors = *f.m_pszArgs != '\0' ? "wrong argument type" : "";
        if (*f.m_pszErrors != '\0')
            tmp_strErrors += std::string(tmp_strErrors.empty() ? "" : "; ") + f.m_pszErrors;
        o << "| " << Anchor(std::string("fn-") + f.m_pszName) << "`" << f.m_pszName << "` | "
          << Cell(f.m_pszArgs) << " | " << Cell(f.m_pszResults) << " | " << Cell(f.m_pszDesc)
          << " | " << Cell(tmp_strErrors) << " |\n";
    }
    size_t tmp_uiCount = 0;
    const VLAKeyName* tmp_pKeys = GetKeyNameTable(tmp_uiCount);
    o << "\n## Key names\n\nNames for `hotkey` in GUI data, with the key codes the keyboard "
         "functions take.\n\n| Name | Code | Name | Code | Name | Code "
         "|\n|---|---|---|---|---|---|\n";
    // Three keys per row. With 7 keys the rows hold 3, 3 and 1, and the last row is padded with
    // two empty name and code pairs.
    for (size_t i = 0; i < tmp_uiCount; i += 3)
    {
        o << "|";
        for (size_t j = i; j < i + 3; ++j)
        {
            if (j < tmp_uiCount)
                o << " `" << tmp_pKeys[j].m_pszName << "` | " << int(tmp_pKeys[j].m_uiCode) << " |";
            else
                o << "  |  |";
        }
        o << "\n";
    }
    return o.str();
}

void KeywordList(std::ostringstream& o, const char* fp_pszWhat, VLAKeywordTable fp_Table)
{
    // One table row: the attribute label, then every keyword of the table in backticks,
    // comma-separated, in table order. The first one listed is the one the page text calls the
    // default.
    o << "| " << fp_pszWhat << " |";
    for (size_t i = 0; i < fp_Table.size(); ++i)
        o << (i == 0 ? " `" : ", `") << fp_Table[i].m_pszName << "`";
    o << " |\n";
}

// Every attribute name the technique reader asks for, with values that open each group.
std::vector<std::string> TechniqueAttributes()
{
    std::vector<std::string> tmp_Names;
    // The reader fills a throwaway technique. Only the names it asks the callback for are kept.
    VLATECHNIQUE tmp_Tech;
    TechReadAttributes(tmp_Tech,
                       [&](std::string_view fp_Name) -> std::string_view
                       {
                           const std::string tmp_strName(fp_Name);
                           // Each name is recorded once, however often the reader asks for it.
                           if (std::find(tmp_Names.begin(), tmp_Names.end(), tmp_strName) ==
                               tmp_Names.end())
                               tmp_Names.push_back(tmp_strName);
                           return "TRUE";
                       });
    // Sorted: the reader's order depends on how the compiler orders call arguments.
    std::sort(tmp_Names.begin(), tmp_Names.end());
    return tmp_Names;
}

std::string RenderResources()
{
    std::ostringstream o;
    o << kGeneratedNote << "# Resource tables\n\n"
      << "How the pieces fit: [resources.md](resources.md).\n\n"
      << "## Resource types\n\n| typeid | data1, data2, data3 | What it holds |\n|---|---|---|\n";
    for (const SDocResourceType& t : GetDocResourceTypes())
        o << "| " << Anchor(std::string("type-") + t.m_pszName) << "`" << t.m_pszName << "` | "
          << Cell(t.m_pszData) << " | " << Cell(t.m_pszDesc) << " |\n";
    o << "\n## Technique attributes\n\nAttributes of a technique element:";
    // Attributes print in the sorted order TechniqueAttributes returns.
    const std::vector<std::string> tmp_Attrs = TechniqueAttributes();
    for (size_t i = 0; i < tmp_Attrs.size(); ++i)
        o << (i == 0 ? " `" : ", `") << tmp_Attrs[i] << "`";
    o << ".\n\n## Technique keywords\n\nValues are matched exactly (upper case); an unknown or "
         "missing value means the first keyword of its row.\n\n| Attribute | Keywords "
         "|\n|---|---|\n";
    KeywordList(o, "`absrc`, `abdest`", kTechBlendKeywords);
    KeywordList(o, "`sN_colorop`, `sN_alphaop`", kTechTextureOpKeywords);
    KeywordList(o, "`sN_colorarg1/2`, `sN_alphaarg1/2`", kTechTextureArgKeywords);
    KeywordList(o, "`sN_address`", kTechAddressKeywords);
    KeywordList(o, "`sN_minfilter`, `sN_magfilter`, `sN_mipfilter`", kTechFilterKeywords);
    KeywordList(o, "`dynlightmode`", kTechLightModeKeywords);
    return o.str();
}

// The kind is printed as it stands and the text goes into a code span, so only the text, cause and
// remedy columns pass through Cell.
std::string RenderMessages()
{
    std::ostringstream o;
    o << kGeneratedNote << "# Message tables\n\n"
      << "How the pieces fit: [messages.md](messages.md). \"…\" stands for the name or number "
         "the engine inserts.\n\n| Kind | Text | Cause | Fix |\n|---|---|---|---|\n";
    for (const SDocMessage& m : GetDocMessages())
        o << "| " << m.m_pszKind << " | `" << Cell(m.m_pszText) << "` | " << Cell(m.m_pszCause)
          << " | " << Cell(m.m_pszFix) << " |\n";
    return o.str();
}

void AddMissing(std::vector<std::string>& fp_Out, const std::vector<std::string>& fp_Live,
                const std::vector<std::string>& fp_Described, const std::string& fp_strWhat)
{
    // Both lists become sets, so order and duplicates do not matter. With live {a, b} and
    // described {b, c} it reports "a has no description", then "described c is not registered".
    const std::set<std::string> tmp_Live(fp_Live.begin(), fp_Live.end());
    const std::set<std::string> tmp_Described(fp_Described.begin(), fp_Described.end());
    for (const std::string& n : tmp_Live)
        if (tmp_Described.count(n) == 0)
            fp_Out.push_back(fp_strWhat + " " + n + " has no description");
    for (const std::string& n : tmp_Described)
        if (tmp_Live.count(n) == 0)
            fp_Out.push_back("described " + fp_strWhat + " " + n + " is not registered");
}

// The argument text of a call that starts at fp_uiAt (just after its opening parenthesis).
std::string CallArguments(const std::string& fp_strText, size_t fp_uiAt)
{
    // Depth starts at 1 for the parenthesis already passed, and the loop stops just after its
    // matching ')'. Parentheses inside string literals do not count, and a backslash skips the
    // next character. Example: for "f(a, g(b))" with fp_uiAt 2, it returns "a, g(b)", without the
    // closing ')'.
    int tmp_iDepth = 1;
    bool tmp_bInString = false;
    size_t i = fp_uiAt;
    for (; i < fp_strText.size() && tmp_iDepth > 0; ++i)
    {
        const char c = fp_strText[i];
        if (tmp_bInString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                tmp_bInString = false;
        }
        else if (c == '"')
            tmp_bInString = true;
        else if (c == '(')
            ++tmp_iDepth;
        else if (c == ')')
            --tmp_iDepth;
    }
    return fp_strText.substr(fp_uiAt, i - fp_uiAt - 1);
}

bool IsBlank(char c)
{
    // Space, newline, tab and carriage return: the blanks that may surround or separate literals
    // in a call's argument text.
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// The text of an expression made only of string literals (adjacent, or one wrapped in
// std::string(...)); false for anything else.
bool ReadLiterals(std::string_view fp_Expr, std::string& fp_strOut)
{
    // Trims blanks at both ends of a view without copying.
    auto tmp_Trim = [](std::string_view s)
    {
        while (!s.empty() && IsBlank(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && IsBlank(s.back()))
            s.remove_suffix(1);
        return s;
    };
    std::string_view s = tmp_Trim(fp_Expr);
    constexpr std::string_view kWrap = "std::string(";
    // Only one outer std::string(...) is removed, so std::string("abc") is read as "abc".
    if (s.substr(0, kWrap.size()) == kWrap && !s.empty() && s.back() == ')')
        s = tmp_Trim(s.substr(kWrap.size(), s.size() - kWrap.size() - 1));
    if (s.empty())
        return false;
    // Every piece must open with a quote. Escapes are copied as written, a backslash and its next
    // character, so "a\"b" yields a\"b. Results are appended to fp_strOut rather than replacing
    // it.
    size_t i = 0;
    while (i < s.size())
    {
        if (s[i] != '"')
            return false;
        for (++i; i < s.size() && s[i] != '"'; ++i)
        {
            if (s[i] == '\\' && i + 1 < s.size())
                fp_strOut += s[i++];
            fp_strOut += s[i];
        }
        // A literal with no closing quote makes the whole expression unreadable.
        if (i >= s.size())
            return false;
        ++i;
        // Blanks between adjacent literals are skipped, so "ab" "cd" reads as abcd.
        while (i < s.size() && IsBlank(s[i]))
            ++i;
    }
    return true;
}

// Calls of fp_strName( in the text, as the offsets just after their opening parentheses.
std::vector<size_t> FindCalls(const std::string& fp_strText, const std::string& fp_strName)
{
    std::vector<size_t> tmp_At;
    const std::string tmp_strCall = fp_strName + "(";
    for (size_t i = fp_strText.find(tmp_strCall); i != std::string::npos;
         i = fp_strText.find(tmp_strCall, i + 1))
    {
        // A match preceded by a letter, digit or underscore is part of a longer name and is
        // skipped. So "MyThrowGame(" does not count, while "->ThrowGame(" and ".ThrowGame(" do.
        const char b = i == 0 ? ' ' : fp_strText[i - 1];
        if (!(std::isalnum(static_cast<unsigned char>(b)) || b == '_'))
            tmp_At.push_back(i + tmp_strCall.size());
    }
    return tmp_At;
}

// The text of a message expression: its string literals joined, "…" for what is computed.
std::string MessageText(const std::string& fp_strArgs)
{
    // Splits the argument text at each '+' outside strings and brackets. A '+' inside "a+b" or f(x
    // + 1) stays in its part.
    std::vector<std::string> tmp_Parts;
    std::string tmp_strCur;
    int tmp_iDepth = 0;
    bool tmp_bInString = false;
    for (size_t i = 0; i < fp_strArgs.size(); ++i)
    {
        const char c = fp_strArgs[i];
        if (tmp_bInString)
        {
            tmp_strCur += c;
            if (c == '\\' && i + 1 < fp_strArgs.size())
                tmp_strCur += fp_strArgs[++i];
            else if (c == '"')
                tmp_bInString = false;
            continue;
        }
        if (c == '"')
            tmp_bInString = true;
        else if (c == '(' || c == '[' || c == '{')
            ++tmp_iDepth;
        else if (c == ')' || c == ']' || c == '}')
            --tmp_iDepth;
        if (c == '+' && tmp_iDepth == 0)
        {
            tmp_Parts.push_back(tmp_strCur);
            tmp_strCur.clear();
        }
        else
            tmp_strCur += c;
    }
    tmp_Parts.push_back(tmp_strCur);

    std::string tmp_strOut;
    bool tmp_bGap = false;
    for (const std::string& p : tmp_Parts)
    {
        std::string tmp_strLiterals;
        if (ReadLiterals(p, tmp_strLiterals))
        {
            // A "…" appears only between literals, so a computed tail leaves no mark. For example,
            // "cannot open " + strName + " now" gives "cannot open … now".
            if (tmp_bGap && !tmp_strOut.empty())
                tmp_strOut += "…";
            tmp_bGap = false;
            tmp_strOut += tmp_strLiterals;
        }
        else
        {
            if (tmp_strOut.empty())
                return {}; // a text computed from its start is not a fixed message
            tmp_bGap = true;
        }
    }
    // Trailing spaces are cut, so "bad value " + x gives "bad value".
    while (!tmp_strOut.empty() && tmp_strOut.back() == ' ')
        tmp_strOut.pop_back();
    return tmp_strOut;
}
} // namespace

SDocLive ReadDocLive()
{
    SDocLive tmp_Live;
    CVelora* tmp_pVLA = GetEngine();
    // Uses the engine and GUI that GetEngine and GetGUI return.
    lua_State* L = tmp_pVLA->m_pLuaState;
    // Walks the globals table with lua_next. Only string keys whose values are C functions with an
    // engine prefix are kept.
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
        {
            const std::string tmp_strName = lua_tostring(L, -2);
            if (IsEngineFunctionName(tmp_strName))
                tmp_Live.m_Functions.push_back(tmp_strName);
        }
        // Pops only the value: lua_next needs the key left on the stack to find the next entry.
        lua_pop(L, 1);
    }
    // Both loader maps contribute type names. AddMissing later merges any name found in both.
    for (const auto& [tmp_strType, tmp_pfn] : tmp_pVLA->m_LoadResFuncs)
        tmp_Live.m_ResourceTypes.push_back(tmp_strType);
    for (const auto& [tmp_strType, tmp_pfn] : tmp_pVLA->m_LoadResExFuncs)
        tmp_Live.m_ResourceTypes.push_back(tmp_strType);
    tmp_Live.m_GuiClasses = GetGUI()->GetClassNames();
    // Only the names of the GUI's parameter map are kept, not their IDs.
    for (const auto& [tmp_strName, tmp_iID] : GetGUI()->GetParamIDs())
        tmp_Live.m_GuiParams.push_back(tmp_strName);
    return tmp_Live;
}

std::vector<std::string> DocCoverageProblems(const SDocLive& fp_Live,
                                             std::span<const SDocFunction> fp_Functions,
                                             std::span<const SDocResourceType> fp_Types,
                                             std::span<const GUIClassInfo> fp_Classes,
                                             std::span<const GUIParamInfo> fp_Params)
{
    std::vector<std::string> tmp_Out;
    std::vector<std::string> tmp_Names;
    // Entries with an empty description count as undescribed, so a live name whose entry has "" is
    // reported as having no description.
    for (const SDocFunction& f : fp_Functions)
        if (*f.m_pszDesc != '\0')
            tmp_Names.push_back(f.m_pszName);
    AddMissing(tmp_Out, fp_Live.m_Functions, tmp_Names, "script function");

    tmp_Names.clear();
    for (const SDocResourceType& t : fp_Types)
        if (*t.m_pszDesc != '\0')
            tmp_Names.push_back(t.m_pszName);
    AddMissing(tmp_Out, fp_Live.m_ResourceTypes, tmp_Names, "resource type");

    tmp_Names.clear();
    for (const GUIClassInfo& c : fp_Classes)
        if (*c.m_pszDesc != '\0')
            tmp_Names.push_back(c.m_pszName);
    AddMissing(tmp_Out, fp_Live.m_GuiClasses, tmp_Names, "GUI class");

    tmp_Names.clear();
    for (const GUIParamInfo& p : fp_Params)
    {
        if (*p.m_pszDesc != '\0')
            tmp_Names.push_back(p.m_pszName);
        // Each word of a parameter's class list, other than "*", must be a registered class.
        for (const std::string& c : Words(p.m_pszClasses))
            if (c != "*" && std::find(fp_Live.m_GuiClasses.begin(), fp_Live.m_GuiClasses.end(),
                                      c) == fp_Live.m_GuiClasses.end())
                tmp_Out.push_back(std::string("GUI parameter ") + p.m_pszName + " names class " +
                                  c + ", which is not registered");
    }
    AddMissing(tmp_Out, fp_Live.m_GuiParams, tmp_Names, "GUI parameter");

    // A parameter a class lets read must be listed for it or a class it derives from.
    for (const SProbe& tmp_Probe : MakeProbes())
        for (const GUIParamInfo& p : fp_Params)
        {
            // Skipped when the probe cannot read the parameter, when it is common, or when it is
            // listed for the probe's own class. Otherwise any ancestor's listing is enough.
            if (ReadDefault(tmp_Probe.m_pElement.get(), p.m_iID).empty() || ListsClass(p, "*") ||
                ListsClass(p, tmp_Probe.m_pClass->m_pszName))
                continue;
            const bool tmp_bInherited =
                std::any_of(tmp_Probe.m_Ancestors.begin(), tmp_Probe.m_Ancestors.end(),
                            [&](const std::string& a) { return ListsClass(p, a); });
            if (!tmp_bInherited)
                tmp_Out.push_back(std::string("GUI parameter ") + p.m_pszName + " is read by " +
                                  tmp_Probe.m_pClass->m_pszName + " but not listed for it");
        }
    return tmp_Out;
}

std::vector<SSourceMessage> ScanSourceMessages(const std::vector<fs::path>& fp_Dirs,
                                               std::string& fp_strAllSource)
{
    // Only .cpp files directly inside each folder, not in subfolders, are read. The paths are
    // sorted so the output order does not depend on directory order.
    std::vector<fs::path> tmp_Files;
    for (const fs::path& tmp_Dir : fp_Dirs)
        for (const fs::directory_entry& e : fs::directory_iterator(tmp_Dir))
            if (e.path().extension() == ".cpp")
                tmp_Files.push_back(e.path());
    std::sort(tmp_Files.begin(), tmp_Files.end());

    // Errors and warnings (log kind 5); a text computed from its start is not a fixed message.
    const char* const kErrorCalls[] = {"ThrowGame", "ThrowPlainText"};
    const char* const kLogCalls[] = {"LogAddEntry", "VLALogAddEntry"};
    std::vector<SSourceMessage> tmp_Found;
    std::set<std::string> tmp_Seen;
    // Removes duplicates by kind plus text, so a message raised in several places is listed once.
    // Texts MessageText rejects are dropped.
    auto tmp_Add = [&](const std::string& fp_strKind, const std::string& fp_strArgs)
    {
        const std::string tmp_strMessage = MessageText(fp_strArgs);
        if (!tmp_strMessage.empty() && tmp_Seen.insert(fp_strKind + tmp_strMessage).second)
            tmp_Found.push_back({fp_strKind, tmp_strMessage});
    };
    for (const fs::path& tmp_File : tmp_Files)
    {
        std::ifstream tmp_In(tmp_File, std::ios::binary);
        const std::string tmp_strText((std::istreambuf_iterator<char>(tmp_In)),
                                      std::istreambuf_iterator<char>());
        // Every file's text goes into fp_strAllSource, which DocMessageProblems searches for the
        // fixed pieces of described texts.
        fp_strAllSource += tmp_strText;
        // In source order, so the first file that raises a text decides its kind.
        std::vector<std::pair<size_t, bool>> tmp_Calls;
        for (const char* n : kErrorCalls)
            for (size_t at : FindCalls(tmp_strText, n))
                tmp_Calls.push_back({at, false});
        for (const char* n : kLogCalls)
            for (size_t at : FindCalls(tmp_strText, n))
                tmp_Calls.push_back({at, true});
        // Sorting by offset merges the error and log call lists into source order.
        std::sort(tmp_Calls.begin(), tmp_Calls.end());
        for (const auto& [tmp_uiAt, tmp_bLog] : tmp_Calls)
        {
            std::string tmp_strArgs = CallArguments(tmp_strText, tmp_uiAt);
            if (!tmp_bLog)
            {
                tmp_Add("error", tmp_strArgs);
                continue;
            }
            // The last comma in the argument text is taken as the start of the kind argument. For
            // LogAddEntry("x " + s, 5) the kind is "5" and the message part gives "x".
            const size_t tmp_uiComma = tmp_strArgs.rfind(',');
            if (tmp_uiComma == std::string::npos)
                continue;
            std::string tmp_strKind = tmp_strArgs.substr(tmp_uiComma + 1);
            // Blanks are removed so that " 5" and "5 " both match.
            tmp_strKind.erase(std::remove_if(tmp_strKind.begin(), tmp_strKind.end(), IsBlank),
                              tmp_strKind.end());
            if (tmp_strKind == "5")
                tmp_Add("warning", tmp_strArgs.substr(0, tmp_uiComma));
        }
    }
    return tmp_Found;
}

std::vector<std::string> DocMessageProblems(const std::vector<SSourceMessage>& fp_Found,
                                            const std::string& fp_strAllSource,
                                            std::span<const SDocMessage> fp_Messages)
{
    std::vector<std::string> tmp_Out;
    for (const SSourceMessage& f : fp_Found)
    {
        // A found message counts as described only when an entry has the same text and kind, and
        // both its cause and its remedy are filled in.
        const bool tmp_bDescribed =
            std::any_of(fp_Messages.begin(), fp_Messages.end(),
                        [&](const SDocMessage& m)
                        {
                            return f.m_strText == m.m_pszText && f.m_strKind == m.m_pszKind &&
                                   *m.m_pszCause != '\0' && *m.m_pszFix != '\0';
                        });
        if (!tmp_bDescribed)
            tmp_Out.push_back(f.m_strKind + " \"" + f.m_strText + "\" has no description");
    }
    // A described text must still be raised or logged, or (for texts built elsewhere) each of
    // its fixed pieces must still be in the sources.
    for (const SDocMessage& m : fp_Messages)
    {
        const std::string tmp_strText = m.m_pszText;
        // A text that the scan found anywhere, under either kind, needs no piece search.
        if (std::any_of(fp_Found.begin(), fp_Found.end(),
                        [&](const SSourceMessage& f) { return f.m_strText == tmp_strText; }))
            continue;
        size_t tmp_uiStart = 0;
        bool tmp_bFound = true;
        // Splits the text at each "…" and looks for each piece in the raw source. For "cannot open
        // … now" both "cannot open " and " now" must appear. The step past a marker uses the
        // marker's byte length, not one.
        while (tmp_uiStart <= tmp_strText.size())
        {
            size_t tmp_uiGap = tmp_strText.find("…", tmp_uiStart);
            const std::string tmp_strPiece = tmp_strText.substr(
                tmp_uiStart,
                tmp_uiGap == std::string::npos ? std::string::npos : tmp_uiGap - tmp_uiStart);
            // Empty pieces are ignored; they come from a marker at either end or from two markers
            // in a row.
            if (!tmp_strPiece.empty() && fp_strAllSource.find(tmp_strPiece) == std::string::npos)
                tmp_bFound = false;
            if (tmp_uiGap == std::string::npos)
                break;
            tmp_uiStart = tmp_uiGap + std::string("…").size();
        }
        if (!tmp_bFound)
            tmp_Out.push_back(std::string("described ") + m.m_pszKind + " \"" + tmp_strText +
                              "\" is not in the sources");
    }
    return tmp_Out;
}

std::map<std::string, std::string> RenderReference()
{
    // The keys are the page file names. DocPageProblems leaves pages with these names out of its
    // checks and resolves links against them.
    return {{"gui-tables.md", RenderGui()},
            {"scripts-tables.md", RenderScripts()},
            {"resources-tables.md", RenderResources()},
            {"messages-tables.md", RenderMessages()}};
}

std::vector<std::string> DocPageProblems(const fs::path& fp_Dir,
                                         const std::map<std::string, std::string>& fp_Generated,
                                         const SDocLive& fp_Live)
{
    std::vector<std::string> tmp_Out;
    std::vector<fs::path> tmp_Pages;
    // Checks every other .md file directly in fp_Dir, in sorted path order.
    for (const fs::directory_entry& e : fs::directory_iterator(fp_Dir))
        if (e.path().extension() == ".md" && fp_Generated.count(e.path().filename()) == 0)
            tmp_Pages.push_back(e.path());
    std::sort(tmp_Pages.begin(), tmp_Pages.end());
    for (const fs::path& tmp_Page : tmp_Pages)
    {
        std::ifstream tmp_In(tmp_Page, std::ios::binary);
        const std::string tmp_strText((std::istreambuf_iterator<char>(tmp_In)),
                                      std::istreambuf_iterator<char>());
        const std::string tmp_strName = tmp_Page.filename().string();
        // Links "](page.md#anchor)".
        for (size_t i = tmp_strText.find("]("); i != std::string::npos;
             i = tmp_strText.find("](", i + 1))
        {
            // Only links whose '#' comes before the next ')' are checked. For
            // "](gui-tables.md#param-x)" the page is "gui-tables.md" and the anchor is "param-x".
            // A page that is not one of the generated names is reported the same way.
            const size_t tmp_uiEnd = tmp_strText.find(')', i);
            const size_t tmp_uiHash = tmp_strText.find('#', i);
            if (tmp_uiEnd == std::string::npos || tmp_uiHash == std::string::npos ||
                tmp_uiHash > tmp_uiEnd)
                continue;
            const std::string tmp_strPage = tmp_strText.substr(i + 2, tmp_uiHash - i - 2);
            const std::string tmp_strAnchor =
                tmp_strText.substr(tmp_uiHash + 1, tmp_uiEnd - tmp_uiHash - 1);
            const auto tmp_Target = fp_Generated.find(tmp_strPage);
            if (tmp_Target == fp_Generated.end() ||
                tmp_Target->second.find("<a id=\"" + tmp_strAnchor + "\">") == std::string::npos)
                tmp_Out.push_back(tmp_strName + " links to " + tmp_strPage + "#" + tmp_strAnchor +
                                  ", which the tables lack");
        }
        // Function names in code spans.
        for (size_t i = tmp_strText.find("`VLA"); i != std::string::npos;
             i = tmp_strText.find("`VLA", i + 1))
        {
            // A code span counts only when the run of letters, digits and underscores after the
            // backtick ends on a closing backtick.
            size_t j = i + 1;
            while (
                j < tmp_strText.size() &&
                (std::isalnum(static_cast<unsigned char>(tmp_strText[j])) || tmp_strText[j] == '_'))
                ++j;
            if (j >= tmp_strText.size() || tmp_strText[j] != '`')
                continue;
            const std::string tmp_strFunction = tmp_strText.substr(i + 1, j - i - 1);
            // A span holding just a prefix, such as `VLA_`, names a group of functions and not a
            // single function.
            const bool tmp_bPrefixOnly =
                std::any_of(std::begin(kFunctionPrefixes), std::end(kFunctionPrefixes),
                            [&](const char* p) { return tmp_strFunction == p; });
            if (!tmp_bPrefixOnly && IsEngineFunctionName(tmp_strFunction) &&
                std::find(fp_Live.m_Functions.begin(), fp_Live.m_Functions.end(),
                          tmp_strFunction) == fp_Live.m_Functions.end())
                tmp_Out.push_back(tmp_strName + " names " + tmp_strFunction +
                                  ", which is not registered");
        }
    }
    return tmp_Out;
}

CDocEngine::CDocEngine()
{
    // mkdtemp replaces the XXXXXX in the array itself, so the array then holds the folder's name.
    char tmp_aTemplate[] = "/tmp/vla-doc-XXXXXX";
    if (mkdtemp(tmp_aTemplate) == nullptr)
        throw std::runtime_error("doc: cannot make a scratch folder in /tmp");
    m_Scratch = tmp_aTemplate;
    fs::create_directory(m_Scratch / "DATA");
    m_OldDir = fs::current_path();
    // The process's current folder stays the scratch folder until the destructor restores
    // m_OldDir.
    fs::current_path(m_Scratch);
    // The null graphics device and a silent sound device: nothing is shown or heard.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The engine and the GUI are not held by this object; the destructor and the catch below reach
    // them through GetEngine and GetGUI.
    CVelora* tmp_pVLA = new CVelora;
    try
    {
        // The subsystems start in this order, and the GUI is made last, after scripts.
        tmp_pVLA->InitResourcesSubsystem();
        tmp_pVLA->GfxPreinit(800, 600);
        tmp_pVLA->GfxInit(3, true);
        tmp_pVLA->InitSoundSubsystem(44100);
        tmp_pVLA->InitScriptsSubsystem();
        new CVeloraGUI();
    }
    catch (...)
    {
        // Undoes what the constructor did: deletes the GUI and the engine, returns to the old
        // folder, removes the scratch folder, and rethrows for main to report.
        delete GetGUI();
        delete tmp_pVLA;
        fs::current_path(m_OldDir);
        std::error_code tmp_Ec;
        fs::remove_all(m_Scratch, tmp_Ec);
        throw;
    }
}

CDocEngine::~CDocEngine()
{
    // Exceptions from teardown are swallowed so that none leaves the destructor.
    try
    {
        delete GetGUI();
        delete GetEngine();
    }
    catch (...)
    {
        // Nothing the reference reads depends on a clean teardown.
    }
    std::error_code tmp_Ec;
    // The error_code overloads report problems through tmp_Ec instead of throwing, so the folder
    // is restored and removed even when a step fails.
    fs::current_path(m_OldDir, tmp_Ec);
    fs::remove_all(m_Scratch, tmp_Ec);
}
