// The reference's coverage checks: an item the engine registers without a description, and a
// description of an item the engine does not register, each fail; so do error and warning texts
// of the sources without a description, and hand-written pages that link to missing anchors.
#include "vla_doc.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_element.h"
#include "CVeloraGUI/vlagui_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Does nothing and returns 0, so Lua gets no results; it exists only to be registered under a name
// the description tables lack.
int NoScriptFunction(lua_State*)
{
    return 0;
}
// A resource loader that ignores its input, with the signature RegisterLoadRes takes, so a
// resource type can be registered without a description.
void NoLoader(const uint8_t*, int, const char*, int, int, int, int) {}

// True when any problem contains fp_strText as a substring, so a test can check one expected
// problem without depending on the order or number of the others.
bool Mentions(const std::vector<std::string>& fp_Problems, const std::string& fp_strText)
{
    return std::any_of(fp_Problems.begin(), fp_Problems.end(),
                       [&](const std::string& p)
                       { return p.find(fp_strText) != std::string::npos; });
}

// Compares what the running engine registers now with the built-in description tables, so
// registrations a test has just made are included.
std::vector<std::string> LiveProblems()
{
    return DocCoverageProblems(ReadDocLive(), GetDocFunctions(), GetDocResourceTypes(),
                               GetGUIClassTable(), GetGUIParamTable());
}

// A scratch folder removed at the end of the test.
struct SScratch
{
    fs::path m_Path;
    SScratch()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array
        // and not a string literal.
        char tmp_aTemplate[] = "/tmp/vla-doc-test-XXXXXX";
        m_Path = mkdtemp(tmp_aTemplate);
    }
    ~SScratch()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code tmp_Ec;
        fs::remove_all(m_Path, tmp_Ec);
    }
    void Write(const std::string& fp_strName, const std::string& fp_strText) const
    {
        // Creating the parent folders first lets names with a subfolder, such as "CVelora/a.cpp",
        // be written in one call.
        fs::create_directories((m_Path / fp_strName).parent_path());
        std::ofstream(m_Path / fp_strName, std::ios::binary) << fp_strText;
    }
};
} // namespace

TEST(VlaDoc, EverythingTheEngineRegistersIsDescribed)
{
    CDocEngine tmp_Engine;
    const SDocLive tmp_Live = ReadDocLive();
    // The live lists are read from the engine, not from the description tables.
    EXPECT_TRUE(std::count(tmp_Live.m_Functions.begin(), tmp_Live.m_Functions.end(),
                           "VLAGUI_SetCurTip") == 1);
    EXPECT_TRUE(std::count(tmp_Live.m_ResourceTypes.begin(), tmp_Live.m_ResourceTypes.end(),
                           "GUISTYLEDATA") == 1);
    EXPECT_EQ(tmp_Live.m_GuiParams.size(), GetGUIParamTable().size());
    const std::vector<std::string> tmp_Problems = LiveProblems();
    // The streamed message is evaluated only when the expectation fails, that is when the list is
    // non-empty, so front() always has an element.
    EXPECT_TRUE(tmp_Problems.empty()) << tmp_Problems.front();
}

TEST(VlaDoc, AnItemRegisteredWithoutDescriptionFails)
{
    // Each case registers one item that has no description and expects that item to be the only
    // problem reported.
    struct SCase
    {
        const char* m_pszWhat;
        std::function<void()> m_Register;
        const char* m_pszExpected;
    };
    const SCase kCases[] = {
        {"script function",
         [] { GetEngine()->RegisterScriptFunction("VLA_SYS_Undescribed", NoScriptFunction); },
         "script function VLA_SYS_Undescribed has no description"},
        {"resource type", [] { GetEngine()->RegisterLoadRes(NoLoader, "UNDESCRIBED"); },
         "resource type UNDESCRIBED has no description"},
        {"GUI parameter", [] { GetGUI()->RegisterElementParam("undescribed", 900, 1); },
         "GUI parameter undescribed has no description"},
        {"GUI class", [] { GetGUI()->RegisterElementClass(GUIFactory<CGUIElement>, "plain"); },
         "GUI class plain has no description"},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.m_pszWhat);
        // The check for exactly one problem relies on each case's registration not outlasting this
        // case's CDocEngine; otherwise the second case would see two problems.
        CDocEngine tmp_Engine;
        c.m_Register();
        const std::vector<std::string> tmp_Problems = LiveProblems();
        ASSERT_EQ(tmp_Problems.size(), 1u);
        EXPECT_EQ(tmp_Problems[0], c.m_pszExpected);
    }
}

TEST(VlaDoc, ADescriptionOfNothingRegisteredFails)
{
    CDocEngine tmp_Engine;
    const SDocLive tmp_Live = ReadDocLive();
    // The real tables are copied and extended with entries the engine never registers, so the
    // checker is tested in the direction opposite to the previous test.
    std::vector<SDocFunction> tmp_Functions(GetDocFunctions().begin(), GetDocFunctions().end());
    tmp_Functions.push_back({"VLA_SYS_Removed", "", "", "Gone."});
    std::vector<SDocResourceType> tmp_Types(GetDocResourceTypes().begin(),
                                            GetDocResourceTypes().end());
    tmp_Types.push_back({"REMOVED", "", "Gone."});
    std::vector<GUIParamInfo> tmp_Params(GetGUIParamTable().begin(), GetGUIParamTable().end());
    tmp_Params.push_back({"removed", 901, GUIVAL_FLOAT, "tile", "", "Gone."});
    // Unlike "removed", this entry names a class that does not exist, which is reported as its own
    // problem.
    tmp_Params.push_back({"orphan", 902, GUIVAL_FLOAT, "nosuchclass", "", "Gone."});
    // A parameter a class lets read but the table does not list for it.
    for (GUIParamInfo& p : tmp_Params)
        if (std::string(p.m_pszName) == "checked")
            p.m_pszClasses = "listbox";

    const std::vector<std::string> tmp_Problems =
        DocCoverageProblems(tmp_Live, tmp_Functions, tmp_Types, GetGUIClassTable(), tmp_Params);
    for (const char* tmp_pszExpected :
         {"described script function VLA_SYS_Removed is not registered",
          "described resource type REMOVED is not registered",
          "described GUI parameter removed is not registered",
          "GUI parameter orphan names class nosuchclass, which is not registered",
          "GUI parameter checked is read by checkbox but not listed for it"})
        EXPECT_TRUE(Mentions(tmp_Problems, tmp_pszExpected)) << tmp_pszExpected;
}

TEST(VlaDoc, MessagesOfTheSourcesMustBeDescribed)
{
    SScratch tmp_Src;
    // The fake source covers each rule: a constant prefix before a non-literal part, literals
    // split by a variable and joined across adjacent literals, log levels 5 and 2, a member-call
    // form, and a non-literal ThrowGame.
    tmp_Src.Write("CVelora/a.cpp", "void f(int x)\n{\n"
                                   "    ThrowGame(\"Known error! ID = \" + std::to_string(x));\n"
                                   "    ThrowGame(\"New error \" + std::to_string(x) +\n"
                                   "              \" at \" \"the end\");\n"
                                   "    LogAddEntry(\"Known warning!\", 5);\n"
                                   "    LogAddEntry(\"Not a warning\", 2);\n"
                                   "    GetEngine()->LogAddEntry(\"New warning: \" + s, 5);\n"
                                   "    ThrowGame(s);\n"
                                   "}\n");
    std::string tmp_strAll;
    const std::vector<SSourceMessage> tmp_Found =
        ScanSourceMessages({tmp_Src.m_Path / "CVelora"}, tmp_strAll);
    std::vector<std::string> tmp_Texts;
    for (const SSourceMessage& m : tmp_Found)
        tmp_Texts.push_back(m.m_strKind + ": " + m.m_strText);
    // Only the literal start is kept, as in "Known error! ID ="; a gap becomes "…"; the level-2
    // entry is not a warning; ThrowGame(s) yields nothing.
    EXPECT_EQ(tmp_Texts,
              (std::vector<std::string>{"error: Known error! ID =", "error: New error … at the end",
                                        "warning: Known warning!", "warning: New warning:"}));

    // Two of these match the scan; "Removed error!" appears nowhere in the sources and must be
    // reported as stale.
    const SDocMessage kDescribed[] = {
        {"error", "Known error! ID =", "Cause.", "Fix."},
        {"warning", "Known warning!", "Cause.", "Fix."},
        {"error", "Removed error!", "Cause.", "Fix."},
    };
    const std::vector<std::string> tmp_Problems =
        DocMessageProblems(tmp_Found, tmp_strAll, kDescribed);
    // Undescribed messages are listed first, in source order, and stale descriptions after them.
    EXPECT_EQ(tmp_Problems, (std::vector<std::string>{
                                "error \"New error … at the end\" has no description",
                                "warning \"New warning:\" has no description",
                                "described error \"Removed error!\" is not in the sources"}));
}

TEST(VlaDoc, HandWrittenPagesNameOnlyWhatTheTablesHave)
{
    CDocEngine tmp_Engine;
    const std::map<std::string, std::string> tmp_Pages = RenderReference();
    SScratch tmp_Dir;
    // The curvalue anchor and VLAGUI_SetCurTip exist, and the bare prefix `VLA_` is not counted as
    // a name, so only the gone anchor and VLA_GFX_Gone should be reported.
    tmp_Dir.Write("gui.md", "[curvalue](gui-tables.md#param-curvalue) and "
                            "[gone](gui-tables.md#param-gone); `VLAGUI_SetCurTip`, "
                            "`VLA_GFX_Gone` and the prefix `VLA_`.\n");
    const std::vector<std::string> tmp_Problems =
        DocPageProblems(tmp_Dir.m_Path, tmp_Pages, ReadDocLive());
    EXPECT_EQ(tmp_Problems, (std::vector<std::string>{
                                "gui.md links to gui-tables.md#param-gone, which the tables lack",
                                "gui.md names VLA_GFX_Gone, which is not registered"}));
}
