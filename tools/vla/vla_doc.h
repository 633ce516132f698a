// The author's reference (docs/reference): the descriptions the engine's tables lack, what a
// running engine has registered, the coverage checks between the two, and the generated pages.
#pragma once

#include "CVeloraGUI/vlagui_params.h"

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

struct SDocFunction
{
    const char* m_pszName;
    const char* m_pszArgs;    // "name: kind, ..."; optional ones in brackets with their default
    const char* m_pszResults; // empty when nothing is returned
    const char* m_pszDesc;
    const char* m_pszErrors = ""; // besides a wrong argument type, which every argument can give
};

struct SDocResourceType
{
    const char* m_pszName;
    const char* m_pszData; // what data1..data3 of its descriptor entry mean; empty when unused
    const char* m_pszDesc;
};

struct SDocMessage
{
    const char* m_pszKind; // "error" or "warning"
    const char* m_pszText; // as written, "…" where a name or number is inserted
    const char* m_pszCause;
    const char* m_pszFix;
};

std::span<const SDocFunction> GetDocFunctions();
std::span<const SDocResourceType> GetDocResourceTypes();
std::span<const SDocMessage> GetDocMessages();

// What the running engine has registered: needs the engine with its resource and script
// subsystems and the GUI manager.
struct SDocLive
{
    std::vector<std::string> m_Functions; // global native functions of the engine's prefixes
    std::vector<std::string> m_ResourceTypes;
    std::vector<std::string> m_GuiClasses;
    std::vector<std::string> m_GuiParams;
};
SDocLive ReadDocLive();

// One line per registered item without a description and per description of nothing registered.
std::vector<std::string> DocCoverageProblems(const SDocLive& fp_Live,
                                             std::span<const SDocFunction> fp_Functions,
                                             std::span<const SDocResourceType> fp_Types,
                                             std::span<const GUIClassInfo> fp_Classes,
                                             std::span<const GUIParamInfo> fp_Params);

// A message text the engine's sources raise or log as a warning, read from the call.
struct SSourceMessage
{
    std::string m_strKind;
    std::string m_strText;
};
// Every error and warning text of the .cpp files in the folders, and the whole source text.
std::vector<SSourceMessage> ScanSourceMessages(const std::vector<std::filesystem::path>& fp_Dirs,
                                               std::string& fp_strAllSource);
std::vector<std::string> DocMessageProblems(const std::vector<SSourceMessage>& fp_Found,
                                            const std::string& fp_strAllSource,
                                            std::span<const SDocMessage> fp_Messages);

// The generated pages, file name to contents (needs the running engine, as ReadDocLive).
std::map<std::string, std::string> RenderReference();

// Links from the hand-written pages of the folder to anchors the generated pages lack, and
// engine function names they mention that are not registered.
std::vector<std::string> DocPageProblems(const std::filesystem::path& fp_Dir,
                                         const std::map<std::string, std::string>& fp_Generated,
                                         const SDocLive& fp_Live);

// Starts the engine the reference reads (null graphics, silent sound, an empty data folder in a
// scratch folder) and stops it again.
class CDocEngine
{
public:
    CDocEngine();
    ~CDocEngine();
    CDocEngine(const CDocEngine&) = delete;
    CDocEngine& operator=(const CDocEngine&) = delete;

private:
    std::filesystem::path m_OldDir;
    std::filesystem::path m_Scratch;
};
