// `vla gui`: tools for people who write GUI data. Loads a data folder the way a game does (its
// tags in order, XML or PAK mode) with the real GUI manager on the null graphics device, and
// either reports what would go wrong (check) or prints where every element lands (tree).
#include "vla_commands.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_log.h"
#include "CVelora/cvelora_res_cres.h"
#include "CVelora/cvelora_utils_xml.h"
#include "CVeloraGUI/vlagui_element.h"
#include "CVeloraGUI/vlagui_main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* const kGuiHelp =
    "Usage: vla gui check DIR [--actions NAME,NAME,...] [--tags LIST]\n"
    "       vla gui tree DIR [--tags LIST]\n"
    "\n"
    "DIR holds DATA/, as for `vla run`. Both load the resources of the tags 1 to 8 in ascending\n"
    "tag order, as a game built like Quibbet does, with the GUI manager on the null graphics\n"
    "device and a silent sound device. --tags names other tags: numbers and ranges such as\n"
    "1-8,12 (the default is 1-8). DIR is only read: the log goes to a temporary folder.\n"
    "\n"
    "check  prints one line per problem: a warning the engine logs while a resource loads, an\n"
    "       error it raises (the engine's text, after the resource's ID; the check goes on\n"
    "       with the next resource), and every action name bound in GUI data or styles that\n"
    "       is neither listed with --actions (the program actions the game registers) nor a\n"
    "       global function of the folder's scripts.\n"
    "       Status 0 when there is nothing to report, 1 otherwise.\n"
    "tree   prints one line per element in element-number order: number, class, ID, parent ID,\n"
    "       the absolute rectangle x y w h with every window shown, and whether the element\n"
    "       is effectively visible and enabled.\n";

// The handler registered for each --actions name: check only needs the name known to the GUI
// manager, not any behaviour behind it.
void NoProgramAction() {}

// One non-empty action-typed attribute: the resource's ID, the element's id attribute (empty when
// it has none), the parameter name and the bound action name.
struct SBoundAction
{
    std::string m_strResource;
    std::string m_strElement;
    std::string m_strParam;
    std::string m_strName;
};

// Lines of the log written since the last call.
class CLogReader
{
public:
    // Reopens the log by kLogFileName, relative to the working folder, and reads from offset
    // m_uiRead to the end.
    std::vector<std::string> NewLines()
    {
        std::vector<std::string> tmp_Lines;
        std::ifstream tmp_File(kLogFileName, std::ios::binary);
        tmp_File.seekg(static_cast<std::streamoff>(m_uiRead));
        std::string tmp_strLine;
        while (std::getline(tmp_File, tmp_strLine))
        {
            // Adds one for the newline that getline consumes but does not store; for example,
            // reading "ab\ncd\n" advances the offset by 3 and 3, to 6.
            m_uiRead += tmp_strLine.size() + 1;
            tmp_Lines.push_back(tmp_strLine);
        }
        return tmp_Lines;
    }

private:
    // Byte offset of the log already returned; 0 at first, so the first call returns everything
    // logged until then.
    size_t m_uiRead = 0;
};

// Adds the action-typed attributes of one node.
void CollectAttributeActions(CXMLNode* fp_pNode, const std::string& fp_strResource,
                             std::vector<SBoundAction>& fp_Out)
{
    const std::string tmp_strElement = fp_pNode->GetAttribute("id");
    for (fp_pNode->FirstAttribute(); fp_pNode->CurrentAttributeName() != nullptr;
         fp_pNode->NextAttribute())
    {
        const std::string tmp_strName = fp_pNode->CurrentAttributeName();
        int tmp_iID = 0;
        int tmp_iType = 0;
        // Only attribute names the GUI manager knows as parameters of function type count as
        // actions; unknown names and other types are skipped, so the GUI manager must exist before
        // this runs.
        if (GetGUI()->FindParam(tmp_strName, tmp_iID, tmp_iType) && tmp_iType == GUIVAL_FUNCTION)
        {
            const std::string tmp_strValue = fp_pNode->GetAttribute(tmp_strName);
            // An empty value binds nothing and is not collected.
            if (!tmp_strValue.empty())
                fp_Out.push_back({fp_strResource, tmp_strElement, tmp_strName, tmp_strValue});
        }
    }
}

// The actions a document binds, as its loader reads it: a style's root attributes only (its
// children are ignored), and in GUI data every element below the root (whose own attributes
// are ignored). Depth first in document order with a stack of its own: any nesting depth.
void CollectDocumentActions(CXMLNode* fp_pRoot, bool fp_bStyle, const std::string& fp_strResource,
                            std::vector<SBoundAction>& fp_Out)
{
    if (fp_bStyle)
    {
        CollectAttributeActions(fp_pRoot, fp_strResource, fp_Out);
        return;
    }
    std::vector<CXMLNode*> tmp_Stack;
    // Children are pushed last to first so the first child is popped first; a root with children A
    // (holding B) and C yields A, B, C.
    for (int i = fp_pRoot->GetChildCount() - 1; i >= 0; --i)
        tmp_Stack.push_back(fp_pRoot->GetChild(i));
    while (!tmp_Stack.empty())
    {
        CXMLNode* tmp_pNode = tmp_Stack.back();
        tmp_Stack.pop_back();
        CollectAttributeActions(tmp_pNode, fp_strResource, fp_Out);
        for (int i = tmp_pNode->GetChildCount() - 1; i >= 0; --i)
            tmp_Stack.push_back(tmp_pNode->GetChild(i));
    }
}

// The same for a resource. A resource that cannot be read or parsed adds nothing: loading it
// reports why.
void CollectActions(CVLAResource* fp_pRecord, bool fp_bStyle, std::vector<SBoundAction>& fp_Out)
{
    CXMLDocument tmp_Doc;
    try
    {
        // If the bytes cannot be loaded there is nothing to parse; LoadResourceRecord later
        // reports the cause.
        fp_pRecord->DataLoad();
    }
    catch (...)
    {
        return;
    }
    try
    {
        // On failure the data is unloaded before returning, so each path after a successful
        // DataLoad unloads it once.
        tmp_Doc.LoadFromBuffer(fp_pRecord->GetData(), fp_pRecord->GetSize(),
                               GetEngine()->m_bXMLEncryption, fp_pRecord->GetStrID());
    }
    catch (...)
    {
        fp_pRecord->DataUnLoad();
        return;
    }
    fp_pRecord->DataUnLoad();
    try
    {
        tmp_Doc.Parse();
    }
    catch (...)
    {
        return;
    }
    CollectDocumentActions(tmp_Doc.GetRoot(), fp_bStyle, fp_pRecord->GetStrID(), fp_Out);
}

// Inclusive ranges of resource tags.
using TagRanges = std::vector<std::pair<int, int>>;

// A positive decimal number filling the whole text, or 0.
int ParseTag(const std::string& fp_strText)
{
    // More than nine digits is rejected so std::stoi cannot overflow an int; "0" gives 0, which
    // callers treat as no tag. For example "12" gives 12, while "1a" and "" give 0.
    if (fp_strText.empty() || fp_strText.size() > 9 ||
        fp_strText.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(fp_strText);
}

// "1-8,12" -> {1, 8}, {12, 12}; false when a part is not a tag or a range of tags.
bool ParseTags(const std::string& fp_strList, TagRanges& fp_Ranges)
{
    // An empty part, as in "1,,2", has no digits, gives 0 and fails the whole list.
    std::stringstream tmp_List(fp_strList);
    std::string tmp_strPart;
    while (std::getline(tmp_List, tmp_strPart, ','))
    {
        // "3-5" gives 3 and 5; "5-3" fails because the last tag is below the first; "-5" fails
        // because the first part is empty; "1-2-3" leaves "2-3" as the last tag, which fails.
        const size_t tmp_uDash = tmp_strPart.find('-');
        const int tmp_iFirst = ParseTag(tmp_strPart.substr(0, tmp_uDash));
        const int tmp_iLast = tmp_uDash == std::string::npos
                                  ? tmp_iFirst
                                  : ParseTag(tmp_strPart.substr(tmp_uDash + 1));
        if (tmp_iFirst == 0 || tmp_iLast < tmp_iFirst)
            return false;
        // Ranges are appended, not replaced, so a repeated --tags adds to the earlier ranges.
        fp_Ranges.emplace_back(tmp_iFirst, tmp_iLast);
    }
    // An empty list has no parts and so gives false.
    return !fp_Ranges.empty();
}

struct SGuiOptions
{
    std::string m_strMode;
    std::string m_strDir;
    // A set, so duplicate names collapse.
    std::set<std::string> m_Actions;
    TagRanges m_Tags; // empty: 1 to 8, the tags the game loads
};

class CGuiSession
{
public:
    explicit CGuiSession(const SGuiOptions& fp_Options) : m_Options(fp_Options) {}

    // Loads everything; returns the number of problems reported (check mode prints them).
    int LoadAll(bool fp_bReport);
    void PrintTree();

private:
    // Every problem is counted even when nothing is printed, so tree mode still learns whether the
    // data has problems.
    void Report(const std::string& fp_strLine)
    {
        ++m_iProblems;
        if (m_bReport)
            std::cout << fp_strLine << "\n";
    }
    // Only log lines starting with " !: " are warnings; the prefix is cut and the resource ID is
    // put in front. Other lines are consumed and dropped, so each warning goes to the resource
    // whose loading wrote it.
    void ReportWarnings(const std::string& fp_strResource)
    {
        for (const std::string& tmp_strLine : m_Log.NewLines())
            if (tmp_strLine.rfind(" !: ", 0) == 0)
                Report(fp_strResource + ": warning: " + tmp_strLine.substr(4));
    }

    SGuiOptions m_Options;
    CLogReader m_Log;
    bool m_bReport = false;
    int m_iProblems = 0;
};

int CGuiSession::LoadAll(bool fp_bReport)
{
    m_bReport = fp_bReport;
    CVelora* tmp_pVLA = GetEngine();
    tmp_pVLA->InitResourcesSubsystem();
    tmp_pVLA->GfxPreinit(800, 600);
    tmp_pVLA->GfxInit(3, true);
    tmp_pVLA->InitSoundSubsystem(44100);
    tmp_pVLA->InitScriptsSubsystem();
    // Created after the subsystems and before any resource loads; it is not kept here but reached
    // later through GetGUI(), and VlaGuiMain deletes it.
    CVeloraGUI* tmp_pGUI = new CVeloraGUI();
    // Program actions are registered before any GUI data loads.
    for (const std::string& tmp_strAction : m_Options.m_Actions)
        tmp_pGUI->RegisterAction(NoProgramAction, tmp_strAction);
    // Reading start-up warnings here also moves the log offset past them, so they are not credited
    // to the first resource.
    ReportWarnings("(start-up)");

    TItemsManager<CVLAResource>* tmp_pStore = tmp_pVLA->m_pResources;
    const TagRanges tmp_Ranges = m_Options.m_Tags.empty() ? TagRanges{{1, 8}} : m_Options.m_Tags;
    // Collects only the tags in range that some resource actually has, sorted and unique; for
    // example, store tags 3, 1, 3, 9 with the range 1-8 give {1, 3}.
    std::set<int> tmp_Tags;
    for (int i = 0; i < tmp_pStore->GetCount(); ++i)
        if (CVLAResource* tmp_pRecord = tmp_pStore->GetItem(i); tmp_pRecord != nullptr)
            for (const auto& [tmp_iFirst, tmp_iLast] : tmp_Ranges)
                if (tmp_iFirst <= tmp_pRecord->GetTag() && tmp_pRecord->GetTag() <= tmp_iLast)
                    tmp_Tags.insert(tmp_pRecord->GetTag());

    std::vector<SBoundAction> tmp_Bound;
    for (int tmp_iTag : tmp_Tags)
    {
        // Within one tag, resources load in the store's index order.
        for (int i = 0; i < tmp_pStore->GetCount(); ++i)
        {
            CVLAResource* tmp_pRecord = tmp_pStore->GetItem(i);
            if (tmp_pRecord == nullptr || tmp_pRecord->GetTag() != tmp_iTag)
                continue;
            const std::string tmp_strID = tmp_pRecord->GetStrID();
            const std::string& tmp_strType = tmp_pRecord->GetTypeID();
            // Actions are taken from a separate parse of the resource's bytes before it loads, so
            // they are gathered even when loading fails.
            if (tmp_strType == "GUIDATA" || tmp_strType == "GUISTYLEDATA")
                CollectActions(tmp_pRecord, tmp_strType == "GUISTYLEDATA", tmp_Bound);
            try
            {
                // After an engine exception or a thrown C string, the warnings logged so far come
                // first, then the error, and the next resource is tried; any other exception type
                // leaves LoadAll.
                tmp_pVLA->LoadResourceRecord(tmp_pRecord);
            }
            catch (const CEHSException& e)
            {
                ReportWarnings(tmp_strID);
                Report(tmp_strID + ": error: " + e.m_strDesc);
                continue;
            }
            catch (const char* fp_pszText)
            {
                ReportWarnings(tmp_strID);
                Report(tmp_strID + ": error: " + fp_pszText);
                continue;
            }
            ReportWarnings(tmp_strID);
        }
    }
    // Bindings are checked only after every tag has loaded, so the script-function test sees the
    // engine as it stands after all loading.
    for (const SBoundAction& tmp_Action : tmp_Bound)
    {
        if (m_Options.m_Actions.count(tmp_Action.m_strName) != 0 ||
            tmp_pVLA->IsScriptFunction(tmp_Action.m_strName))
            continue;
        // For example "menu: unbound action: Quit (onclick of btnExit)"; with no element id the
        // parenthesis holds only the parameter.
        Report(tmp_Action.m_strResource + ": unbound action: " + tmp_Action.m_strName + " (" +
               tmp_Action.m_strParam + (tmp_Action.m_strElement.empty() ? "" : " of ") +
               tmp_Action.m_strElement + ")");
    }
    return m_iProblems;
}

void CGuiSession::PrintTree()
{
    CVelora* tmp_pVLA = GetEngine();
    CVeloraGUI* tmp_pGUI = GetGUI();
    // Every window gets a show command first, so the printed rectangles and visibility are those
    // with all windows shown.
    for (int i = 0; i < tmp_pGUI->GetElementCount(); ++i)
        if (tmp_pGUI->GetElement(i)->m_strClassName == "window")
            tmp_pGUI->ExecuteElementCommand(i, GUICMD_SHOW, 0.0f);
    // Long frames finish every show transition.
    for (int tmp_iFrame = 0; tmp_iFrame < 4; ++tmp_iFrame)
    {
        // Set before each Update: 4 frames of 10 seconds each give 40 seconds of elapsed time in
        // all.
        tmp_pVLA->m_fDeltaSeconds = 10.0f;
        tmp_pGUI->Update();
    }
    std::ostringstream tmp_Out;
    for (int i = 0; i < tmp_pGUI->GetElementCount(); ++i)
    {
        const CGUIElement* e = tmp_pGUI->GetElement(i);
        char tmp_aRect[128];
        // %g prints the shortest form: 10.5 stays 10.5 and 100.0 prints as 100.
        std::snprintf(tmp_aRect, sizeof(tmp_aRect), "%g %g %g %g", e->m_EffRect.x, e->m_EffRect.y,
                      e->m_EffRect.w, e->m_EffRect.h);
        // For example "3 button ok dlg 10 20 80 24 visible enabled"; an element without a parent
        // shows "-" as its parent.
        tmp_Out << i << " " << e->m_strClassName << " " << e->m_strID << " "
                << (e->m_pParent != nullptr ? e->m_pParent->m_strID : std::string("-")) << " "
                << tmp_aRect << " " << (e->m_bEffVisible ? "visible" : "hidden") << " "
                << (e->m_bEffEnabled ? "enabled" : "disabled") << "\n";
    }
    std::cout << tmp_Out.str();
}

// A scratch working folder whose DATA is the folder's DATA: the engine writes its log there.
class CScratchDir
{
public:
    explicit CScratchDir(const fs::path& fp_DataDir)
    {
        char tmp_aTemplate[] = "/tmp/vla-gui-XXXXXX";
        // mkdtemp replaces the X's in place and creates the folder; on failure m_Path stays empty,
        // which callers check.
        if (mkdtemp(tmp_aTemplate) != nullptr)
        {
            m_Path = tmp_aTemplate;
            std::error_code tmp_Ec;
            // DATA is a symbolic link, so the data is read in place and nothing is copied; if the
            // link fails the path is cleared and the constructor counts as failed.
            fs::create_directory_symlink(fp_DataDir, m_Path / "DATA", tmp_Ec);
            if (tmp_Ec)
                m_Path.clear();
        }
    }
    ~CScratchDir()
    {
        std::error_code tmp_Ec;
        if (!m_Path.empty())
            fs::remove_all(m_Path, tmp_Ec);
    }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};
} // namespace

int VlaGuiMain(const VlaArgs& fp_Args)
{
    SGuiOptions tmp_Options;
    for (size_t i = 0; i < fp_Args.size(); ++i)
    {
        const std::string& tmp_strArg = fp_Args[i];
        if (VlaIsHelp(tmp_strArg))
        {
            std::cout << kGuiHelp;
            return 0;
        }
        if (tmp_strArg == "--actions")
        {
            if (i + 1 >= fp_Args.size())
                return VlaUsage("gui: --actions needs a list of names like Start,Exit", "gui");
            // --actions may be given more than once; the names add up, and empty names between
            // commas are skipped.
            std::stringstream tmp_List(fp_Args[++i]);
            std::string tmp_strName;
            while (std::getline(tmp_List, tmp_strName, ','))
                if (!tmp_strName.empty())
                    tmp_Options.m_Actions.insert(tmp_strName);
        }
        else if (tmp_strArg == "--tags")
        {
            // The list is parsed before i moves past it; a failed parse ends with a usage error,
            // so partly parsed ranges are never used.
            if (i + 1 >= fp_Args.size() || !ParseTags(fp_Args[i + 1], tmp_Options.m_Tags))
                return VlaUsage("gui: --tags needs a list of tags like 1-8,12", "gui");
            ++i;
        }
        else if (!tmp_strArg.empty() && tmp_strArg[0] == '-')
            return VlaUsage("gui: unknown option '" + tmp_strArg + "'", "gui");
        else if (tmp_Options.m_strMode.empty())
            tmp_Options.m_strMode = tmp_strArg;
        else if (tmp_Options.m_strDir.empty())
            tmp_Options.m_strDir = tmp_strArg;
        else
            return VlaUsage("gui: more than one directory given", "gui");
    }
    if (tmp_Options.m_strMode != "check" && tmp_Options.m_strMode != "tree")
        return VlaUsage(tmp_Options.m_strMode.empty()
                            ? "gui: missing command (check or tree)"
                            : "gui: unknown command '" + tmp_Options.m_strMode + "'",
                        "gui");
    if (tmp_Options.m_strMode == "tree" && !tmp_Options.m_Actions.empty())
        return VlaUsage("gui: --actions belongs to check", "gui");
    if (tmp_Options.m_strDir.empty())
        return VlaUsage("gui: missing DIR", "gui");
    std::error_code tmp_Ec;
    // Made absolute before the working folder changes, because the link to it is used from inside
    // the scratch folder.
    const fs::path tmp_DataDir = fs::absolute(fs::path(tmp_Options.m_strDir) / "DATA", tmp_Ec);
    if (tmp_Ec || !fs::is_directory(tmp_DataDir))
        return VlaFail("gui: " + tmp_Options.m_strDir + " holds no DATA folder");

    CScratchDir tmp_Scratch(tmp_DataDir);
    if (tmp_Scratch.Path().empty())
        return VlaFail("gui: cannot make a scratch folder in /tmp");
    const fs::path tmp_OldDir = fs::current_path();
    // From here on, relative paths, DATA among them, resolve inside the scratch folder.
    fs::current_path(tmp_Scratch.Path());
    // The null graphics device and a silent sound device: nothing is shown or heard.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // Stays 1 if an exception leaves the session.
    int tmp_iStatus = 1;
    CVelora* tmp_pVLA = new CVelora;
    try
    {
        CGuiSession tmp_Session(tmp_Options);
        const bool tmp_bCheck = tmp_Options.m_strMode == "check";
        const int tmp_iProblems = tmp_Session.LoadAll(tmp_bCheck);
        if (tmp_bCheck)
            tmp_iStatus = tmp_iProblems == 0 ? 0 : 1;
        else
        {
            // The tree prints even when loading found problems; those problems are counted but not
            // printed, and they turn the status into 1 with a hint.
            tmp_Session.PrintTree();
            tmp_iStatus = 0;
            if (tmp_iProblems != 0)
            {
                std::cerr << "vla: gui: the data has problems; run `vla gui check` on it\n";
                tmp_iStatus = 1;
            }
        }
    }
    catch (const CEHSException& e)
    {
        tmp_iStatus = VlaFail("gui: " + e.m_strDesc);
    }
    catch (const char* fp_pszText)
    {
        tmp_iStatus = VlaFail(std::string("gui: ") + fp_pszText);
    }
    try
    {
        // The GUI manager is deleted before the engine, both inside one try.
        delete GetGUI();
        delete tmp_pVLA;
    }
    catch (...)
    {
        // Teardown errors after a failed load add nothing the report has not said.
    }
    // The working folder is restored before returning; tmp_Scratch's destructor then removes the
    // scratch folder, which is by then no longer the working folder.
    fs::current_path(tmp_OldDir);
    return tmp_iStatus;
}
