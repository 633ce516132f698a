// `vla gui`, run as a program: check names each deliberate fault of a data folder (warning,
// error with the resource's ID, unbound action) and is silent on a clean one; tree prints the
// absolute rectangles; bad input ends in a clear message and a non-zero status. Also the same
// folder built as a pack.
#include "test_support.h"

#include <filesystem>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

// Holds what one run of the tool left behind: the exit code (-1 when the process did not end
// through exit), and everything it wrote to standard output and to standard error.
struct RunResult
{
    int m_iStatus;
    std::string m_strOut;
    std::string m_strErr;
};

// Runs the tool through the shell with fp_strArgs appended unquoted, so the arguments split at
// spaces. Output goes to two files in the working folder, which are read back and removed so no
// output file is left beside the data folders between runs.
RunResult RunVla(const std::string& fp_strArgs)
{
    const std::string cmd = std::string(VLA_TOOL_PATH) + " " + fp_strArgs + " >vla.out 2>vla.err";
    // std::system returns a wait status, not the exit code, so it is decoded with WIFEXITED and
    // WEXITSTATUS.
    const int raw = std::system(cmd.c_str());
    RunResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("vla.out"), ReadFile("vla.err")};
    fs::remove("vla.out");
    fs::remove("vla.err");
    return r;
}

void Write(const std::string& fp_strPath, const std::string& fp_strBytes)
{
    // Creates the missing parent folders first, so a deep path such as game/DATA/gui/main.xml can
    // be written into an empty working folder.
    fs::create_directories(fs::path(fp_strPath).parent_path());
    WriteFile(fp_strPath, fp_strBytes);
}

// The clean folder's descriptor: the script and both styles carry tag 1 and the GUI document tag
// 2, all inside the tags check loads when no --tags is given.
const char* const kCleanPack = R"(<respack>
  <res id="SCR_MAIN" typeid="SCRIPT" filename="gui/main.lua" tag="1"/>
  <res id="STY_PANEL" typeid="GUISTYLEDATA" filename="gui/panel.xml" tag="1"/>
  <res id="STY_HANDLERS" typeid="GUISTYLEDATA" filename="gui/handlers.xml" tag="1"/>
  <res id="GUI_MAIN" typeid="GUIDATA" filename="gui/main.xml" tag="2"/>
</respack>)";

// The root's attributes and a style's child elements are ignored by the loaders: no unbound
// action is reported for them.
const char* const kCleanMain = R"(<desktop on_click="RootIsIgnored">
  <tile id="PANEL" coords="100 50 400 300" style="STY_PANEL">
    <tile id="INNER" coords="10 20 100 30" visible="1" enabled="1"/>
  </tile>
  <window id="DLG" coords="999 999 300 200" location_shown="200 100" enabled="1">
    <tile id="OK" coords="10 150 80 30" visible="1" enabled="1"/>
  </window>
</desktop>)";

class VlaGuiTest : public TempDirTest
{
protected:
    // Writes under fp_strDir a complete DATA folder that `gui check` passes with no output at all;
    // the fault tests add their resources beside it, so any line they get comes from those.
    void WriteClean(const std::string& fp_strDir)
    {
        Write(fp_strDir + "/DATA/pack.xml", kCleanPack);
        // OnStart is the only function handlers.xml binds; without it, check would report that
        // binding as an unbound action.
        Write(fp_strDir + "/DATA/gui/main.lua", "function OnStart() end\n");
        Write(fp_strDir + "/DATA/gui/panel.xml", R"(<guistyle visible="1" enabled="1">
  <tile id="IGNORED" on_click="ChildIsIgnored"/>
</guistyle>)");
        // Bound to a script function the folder defines: not reported.
        Write(fp_strDir + "/DATA/gui/handlers.xml", R"(<guistyle on_click="OnStart"/>)");
        Write(fp_strDir + "/DATA/gui/main.xml", kCleanMain);
    }
};
} // namespace

TEST_F(VlaGuiTest, CleanFolderPrintsNothing)
{
    WriteClean("game");
    const RunResult r = RunVla("gui check game");
    EXPECT_EQ(r.m_iStatus, 0) << r.m_strErr;
    EXPECT_EQ(r.m_strOut, "");
    // Check must not write the game's log, either in the folder itself or in its DATA folder.
    EXPECT_FALSE(FileExists("game/gamelog.txt")); // the folder is only read
    EXPECT_FALSE(FileExists("game/DATA/gamelog.txt"));
}

TEST_F(VlaGuiTest, CheckNamesEachFault)
{
    // Each fault gets a resource of its own under tags 3 and 4, so every reported line names the
    // resource that caused it.
    WriteClean("game");
    Write("game/DATA/faults.xml", R"(<respack>
  <res id="STY_EMPTY" typeid="GUISTYLEDATA" filename="gui/empty.xml" tag="3"/>
  <res id="STY_ACTIONS" typeid="GUISTYLEDATA" filename="gui/actions.xml" tag="3"/>
  <res id="GUI_EMPTYSTYLE" typeid="GUIDATA" filename="gui/usesempty.xml" tag="4"/>
  <res id="GUI_BADPARAM" typeid="GUIDATA" filename="gui/badparam.xml" tag="4"/>
</respack>)");
    Write("game/DATA/gui/empty.xml", "<guistyle/>");
    Write("game/DATA/gui/actions.xml",
          R"(<guistyle on_click="OnStart" on_hotkey="GameAction" on_gotfocus="Nowhere"/>)");
    Write("game/DATA/gui/usesempty.xml", R"(<desktop><tile id="E" style="STY_EMPTY"/></desktop>)");
    Write("game/DATA/gui/badparam.xml", R"(<desktop><tile id="B" colour="1 1 1 1"/></desktop>)");
    // Names given to --actions count as bound even when nothing binds them, as Other shows.
    const RunResult r = RunVla("gui check game --actions GameAction,Other");
    EXPECT_EQ(r.m_iStatus, 1);
    // The empty style itself is not reported; the warning goes to GUI_EMPTYSTYLE, the document
    // that uses it.
    EXPECT_EQ(r.m_strOut,
              "GUI_EMPTYSTYLE: warning: Warning: an empty GUI style!\n"
              "GUI_BADPARAM: error: Cannot process GUI element param: invalid param name! Param "
              "name = colour\n"
              "STY_ACTIONS: unbound action: Nowhere (on_gotfocus)\n");
    // Without the program action's name it is reported too.
    const RunResult r2 = RunVla("gui check game");
    EXPECT_NE(r2.m_strOut.find("STY_ACTIONS: unbound action: GameAction (on_hotkey)\n"),
              std::string::npos);
}

TEST_F(VlaGuiTest, TreePrintsAbsoluteRectangles)
{
    WriteClean("game");
    const RunResult r = RunVla("gui tree game");
    EXPECT_EQ(r.m_iStatus, 0) << r.m_strErr;
    // Each line is the index, type, ID, parent ID, absolute x, y, width and height, then the
    // flags; the root has "-" as its parent. INNER at 10 20 inside PANEL at 100 50 is printed at
    // 110 70. DLG is printed at its location_shown 200 100, not at its coords 999 999, so OK at 10
    // 150 is printed at 210 250.
    EXPECT_EQ(r.m_strOut, "0 desktop DESKTOP - 0 0 800 600 visible enabled\n"
                          "1 tile PANEL DESKTOP 100 50 400 300 visible enabled\n"
                          "2 tile INNER PANEL 110 70 100 30 visible enabled\n"
                          "3 window DLG DESKTOP 200 100 300 200 visible enabled\n"
                          "4 tile OK DLG 210 250 80 30 visible enabled\n");
}

TEST_F(VlaGuiTest, PackBuildOfTheFolderChecksTheSame)
{
    WriteClean("src");
    // game/DATA holds only the built pack, so the tree below can only have come from game.pak.
    fs::create_directories("game/DATA");
    const RunResult tmp_Build = RunVla("pak build game/DATA/game.pak src/DATA");
    ASSERT_EQ(tmp_Build.m_iStatus, 0) << tmp_Build.m_strErr;
    const RunResult r = RunVla("gui tree game");
    EXPECT_EQ(r.m_iStatus, 0) << r.m_strErr;
    EXPECT_NE(r.m_strOut.find("2 tile INNER PANEL 110 70 100 30 visible enabled\n"),
              std::string::npos);
}

TEST_F(VlaGuiTest, BadInput)
{
    // Every row must fail with exactly this text on standard error. In "gui check x --actions" the
    // folder x does not exist, yet the option error is the one printed, so options are checked
    // before the folder. Tag lists reject 0, a falling range such as 8-3 and an empty item.
    const std::pair<std::string, std::string> tmp_Rows[] = {
        {"gui", "vla: gui: missing command (check or tree) (see 'vla gui --help')\n"},
        {"gui lint x", "vla: gui: unknown command 'lint' (see 'vla gui --help')\n"},
        {"gui check", "vla: gui: missing DIR (see 'vla gui --help')\n"},
        {"gui check nowhere", "vla: gui: nowhere holds no DATA folder\n"},
        {"gui tree x --actions A", "vla: gui: --actions belongs to check (see 'vla gui --help')\n"},
        {"gui check x --actions", "vla: gui: --actions needs a list of names like Start,Exit (see "
                                  "'vla gui --help')\n"},
        {"gui check x --tags", "vla: gui: --tags needs a list of tags like 1-8,12 (see 'vla gui "
                               "--help')\n"},
        {"gui check x --tags 0", "vla: gui: --tags needs a list of tags like 1-8,12 (see 'vla gui "
                                 "--help')\n"},
        {"gui tree x --tags 8-3", "vla: gui: --tags needs a list of tags like 1-8,12 (see 'vla gui "
                                  "--help')\n"},
        {"gui tree x --tags 1,,2", "vla: gui: --tags needs a list of tags like 1-8,12 (see 'vla "
                                   "gui --help')\n"},
    };
    for (const auto& [tmp_strArgs, tmp_strErr] : tmp_Rows)
    {
        const RunResult r = RunVla(tmp_strArgs);
        EXPECT_NE(r.m_iStatus, 0) << tmp_strArgs;
        EXPECT_EQ(r.m_strErr, tmp_strErr) << tmp_strArgs;
    }
    // A descriptor that is no respack ends in the engine's own text.
    Write("broken/DATA/pack.xml", "<notapack/>");
    const RunResult r = RunVla("gui check broken");
    EXPECT_EQ(r.m_iStatus, 1);
    EXPECT_NE(r.m_strErr.find("vla: gui: "), std::string::npos) << r.m_strErr;
}

TEST_F(VlaGuiTest, CheckGoesOnAfterADocumentThatDoesNotParse)
{
    WriteClean("game");
    Write("game/DATA/faults.xml", R"(<respack>
  <res id="GUI_BROKEN" typeid="GUIDATA" filename="gui/broken.xml" tag="3"/>
  <res id="STY_BROKEN" typeid="GUISTYLEDATA" filename="gui/brokenstyle.xml" tag="3"/>
  <res id="GUI_BADPARAM" typeid="GUIDATA" filename="gui/badparam.xml" tag="4"/>
</respack>)");
    // The document is never closed; its on_click of Nowhere is not reported, because a document
    // that does not parse yields no unbound actions.
    Write("game/DATA/gui/broken.xml", R"(<desktop><tile id="X" on_click="Nowhere">)");
    Write("game/DATA/gui/brokenstyle.xml", R"(<guistyle on_click="Nowhere)");
    Write("game/DATA/gui/badparam.xml", R"(<desktop><tile id="B" colour="1 1 1 1"/></desktop>)");
    const RunResult r = RunVla("gui check game");
    EXPECT_EQ(r.m_iStatus, 1) << r.m_strErr;
    // Load errors are part of the report on standard output, and check keeps going to GUI_BADPARAM
    // after the two broken resources.
    EXPECT_EQ(r.m_strErr, "");
    EXPECT_EQ(r.m_strOut,
              "GUI_BROKEN: error: XMLERROR: root element is not closed - GUI_BROKEN\n"
              "STY_BROKEN: error: XMLERROR: root element is not closed - STY_BROKEN\n"
              "GUI_BADPARAM: error: Cannot process GUI element param: invalid param name! Param "
              "name = colour\n");
}

TEST_F(VlaGuiTest, TagsChooseWhatIsLoaded)
{
    WriteClean("game");
    Write("game/DATA/faults.xml", R"(<respack>
  <res id="GUI_TAG8" typeid="GUIDATA" filename="gui/tag8.xml" tag="8"/>
  <res id="GUI_TAG9" typeid="GUIDATA" filename="gui/tag9.xml" tag="9"/>
  <res id="GUI_TAG12" typeid="GUIDATA" filename="gui/tag12.xml" tag="12"/>
</respack>)");
    for (const char* tmp_pszTag : {"8", "9", "12"})
        Write(std::string("game/DATA/gui/tag") + tmp_pszTag + ".xml",
              std::string(R"(<desktop><tile id="T" colour="1"/></desktop>)"));
    auto tmp_Line = [](const std::string& fp_strID)
    {
        return fp_strID +
               ": error: Cannot process GUI element param: invalid param name! Param name = "
               "colour\n";
    };
    // Without --tags only GUI_TAG8 loads. --tags 9 replaces the default range, so GUI_TAG8 drops
    // out. In 12,1-9, listing 12 first does not put GUI_TAG12 first. 10-11 matches none of the
    // three.
    const std::pair<std::string, std::string> tmp_Rows[] = {
        {"", tmp_Line("GUI_TAG8")}, // the game's tags 1 to 8
        {" --tags 9", tmp_Line("GUI_TAG9")},
        {" --tags 12,1-9", tmp_Line("GUI_TAG8") + tmp_Line("GUI_TAG9") + tmp_Line("GUI_TAG12")},
        {" --tags 10-11", ""},
    };
    for (const auto& [tmp_strTags, tmp_strOut] : tmp_Rows)
    {
        const RunResult r = RunVla("gui check game" + tmp_strTags);
        EXPECT_EQ(r.m_strOut, tmp_strOut) << tmp_strTags;
        // The status is 1 exactly when something was reported.
        EXPECT_EQ(r.m_iStatus, tmp_strOut.empty() ? 0 : 1) << tmp_strTags;
    }
}

TEST_F(VlaGuiTest, DeepDocumentIsReportedWithoutACrash)
{
    WriteClean("game");
    Write("game/DATA/deep.xml", R"(<respack>
  <res id="GUI_DEEP" typeid="GUIDATA" filename="gui/deep.xml" tag="3"/>
</respack>)");
    // 200 000 levels; the deepest binds an action the folder lacks.
    constexpr int kLevels = 200000;
    std::string tmp_strXML = "<desktop>";
    for (int i = 1; i < kLevels; ++i)
        tmp_strXML += "<tile id=\"D" + std::to_string(i) + "\">";
    // The deepest element holds the only action binding, so the check must reach the end of the
    // document to report it.
    tmp_strXML += "<tile id=\"BOTTOM\" on_click=\"Deep\"/>";
    for (int i = 1; i < kLevels; ++i)
        tmp_strXML += "</tile>";
    Write("game/DATA/gui/deep.xml", tmp_strXML + "</desktop>");
    const RunResult r = RunVla("gui check game");
    EXPECT_EQ(r.m_iStatus, 1) << r.m_strErr;
    // D1 to D1000 are accepted and D1001 is the first element past the cap. The unbound action of
    // BOTTOM is still reported, with the element's ID after the attribute name.
    EXPECT_EQ(r.m_strOut, "GUI_DEEP: error: Cannot add GUI element: nested deeper than 1000 "
                          "levels! Element ID = D1001\n"
                          "GUI_DEEP: unbound action: Deep (on_click of BOTTOM)\n");
}
