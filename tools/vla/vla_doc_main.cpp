// `vla doc DIR [--check] [--sources SRCDIR]`: the command-line side of the reference generator
// (vla_doc.cpp): starts the engine, runs the coverage checks, writes or compares the pages.
#include "vla_commands.h"
#include "vla_doc.h"

#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace
{
const char* const kDocHelp =
    "Usage: vla doc DIR [--check] [--sources SRCDIR]\n"
    "\n"
    "Writes the generated pages of the author's reference into DIR (docs/reference in the\n"
    "repository): the GUI classes, parameters and commands, the script functions and key names,\n"
    "the resource types and technique keywords, and the messages. They are read from the\n"
    "engine's own tables, so they follow the code.\n"
    "\n"
    "Before writing, every registered script function, resource type, GUI class and parameter\n"
    "must have its description, and every description must name something registered; the\n"
    "hand-written pages of DIR may link only to anchors the generated pages have. With\n"
    "--sources, every error and warning text of SRCDIR's CVelora and CVeloraGUI sources must be\n"
    "described too.\n"
    "\n"
    "--check  writes nothing: compares the generated pages with DIR's and names each that\n"
    "         differs. Status 0 when everything matches and is described, 1 otherwise.\n";
} // namespace

int VlaDocMain(const VlaArgs& fp_Args)
{
    std::string tmp_strDir;
    std::string tmp_strSources;
    bool tmp_bCheck = false;
    for (size_t i = 0; i < fp_Args.size(); ++i)
    {
        const std::string& a = fp_Args[i];
        // A help argument anywhere wins: the help is printed and the command ends with status 0
        // before any other argument is checked.
        if (VlaIsHelp(a))
        {
            std::cout << kDocHelp;
            return 0;
        }
        if (a == "--check")
            tmp_bCheck = true;
        else if (a == "--sources")
        {
            // --sources as the last argument has no value to take; otherwise it takes the next
            // argument whatever it starts with.
            if (i + 1 >= fp_Args.size())
                return VlaUsage("doc: --sources needs the Source folder", "doc");
            tmp_strSources = fp_Args[++i];
        }
        else if (!a.empty() && a[0] == '-')
            return VlaUsage("doc: unknown option '" + a + "'", "doc");
        else if (tmp_strDir.empty())
            tmp_strDir = a;
        else
            return VlaUsage("doc: more than one directory given", "doc");
    }
    if (tmp_strDir.empty())
        return VlaUsage("doc: missing DIR", "doc");
    // Both paths are made absolute before the engine's scratch set-up, so they do not depend on
    // the working folder at the time they are used.
    const fs::path tmp_Dir = fs::absolute(tmp_strDir);
    const fs::path tmp_Sources = tmp_strSources.empty() ? fs::path() : fs::absolute(tmp_strSources);
    // --check compares with files already in DIR, so DIR must exist; when writing, a missing DIR
    // is created later.
    if (tmp_bCheck && !fs::is_directory(tmp_Dir))
        return VlaFail("doc: " + tmp_strDir + " is not a folder");

    std::vector<std::string> tmp_Problems;
    std::map<std::string, std::string> tmp_Pages;
    {
        // This block scopes the engine: everything that reads registered tables runs while
        // tmp_Engine lives, and it is stopped before the source scan, which reads only files.
        CDocEngine tmp_Engine;
        const SDocLive tmp_Live = ReadDocLive();
        tmp_Problems = DocCoverageProblems(tmp_Live, GetDocFunctions(), GetDocResourceTypes(),
                                           GetGUIClassTable(), GetGUIParamTable());
        tmp_Pages = RenderReference();
        // Without an existing DIR there are no hand-written pages whose links could be checked.
        if (fs::is_directory(tmp_Dir))
            for (const std::string& p : DocPageProblems(tmp_Dir, tmp_Pages, tmp_Live))
                tmp_Problems.push_back(p);
    }
    if (!tmp_Sources.empty())
    {
        std::string tmp_strAll;
        const std::vector<SSourceMessage> tmp_Found =
            ScanSourceMessages({tmp_Sources / "CVelora", tmp_Sources / "CVeloraGUI"}, tmp_strAll);
        for (const std::string& p : DocMessageProblems(tmp_Found, tmp_strAll, GetDocMessages()))
            tmp_Problems.push_back(p);
    }
    // Every problem is printed before any page is compared or written.
    for (const std::string& p : tmp_Problems)
        std::cerr << "vla: doc: " << p << "\n";

    int tmp_iDiffering = 0;
    for (const auto& [tmp_strName, tmp_strText] : tmp_Pages)
    {
        const fs::path tmp_Path = tmp_Dir / tmp_strName;
        if (tmp_bCheck)
        {
            // A page missing from DIR opens as a failed stream and reads as empty, so it counts as
            // differing unless the generated page is empty too.
            std::ifstream tmp_In(tmp_Path, std::ios::binary);
            const std::string tmp_strOld((std::istreambuf_iterator<char>(tmp_In)),
                                         std::istreambuf_iterator<char>());
            if (tmp_strOld != tmp_strText)
            {
                std::cerr << "vla: doc: " << tmp_Path.string()
                          << " differs from what the tables give (run `vla doc`)\n";
                ++tmp_iDiffering;
            }
        }
        else if (tmp_Problems.empty())
        {
            // Reached only when there was no coverage, link or message problem at all; a single
            // problem leaves DIR untouched.
            fs::create_directories(tmp_Dir);
            std::ofstream tmp_Out(tmp_Path, std::ios::binary);
            tmp_Out << tmp_strText;
            // A failed write stops at that page: pages written before it stay, later ones are not
            // written.
            if (!tmp_Out)
                return VlaFail("doc: cannot write " + tmp_Path.string());
        }
    }
    // In check mode any problem or differing page gives 1; in write mode any problem gives 1, and
    // then nothing was written.
    return (tmp_Problems.empty() && tmp_iDiffering == 0) ? 0 : 1;
}
