// The player's folder of an installed game (see playerfolder.h).
#include "Game/playerfolder.h"

#include "Platform/plat_sys.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

// Joins the executable's folder, the data path and the pack name. For example, /opt/q/bin/quibbet
// with "../share" gives /opt/q/bin/../share/quibbet.pak, which canonical turns into
// /opt/q/share/quibbet.pak when it exists. Any error gives the empty path that EnterPlayerFolder
// takes as a build tree.
fs::path FindInstalledPack(const fs::path& fp_ExePath, const std::string& fp_strDataFromBin)
{
    std::error_code tmp_Error;
    const fs::path tmp_Pack = fp_ExePath.parent_path() / fp_strDataFromBin / kQuibbetPackName;
    if (!fs::is_regular_file(tmp_Pack, tmp_Error))
        return {};
    // Absolute and without "..": the link in each player's folder stays readable.
    const fs::path tmp_Canonical = fs::canonical(tmp_Pack, tmp_Error);
    return tmp_Error ? fs::path() : tmp_Canonical;
}

fs::path PlayerFolderPath(const char* fp_pszXdgDataHome, const char* fp_pszHome)
{
    // Only an absolute value counts; an empty or relative XDG_DATA_HOME falls through to the home
    // folder.
    if (fp_pszXdgDataHome != nullptr && fp_pszXdgDataHome[0] == '/')
        return fs::path(fp_pszXdgDataHome) / "quibbet";
    // An empty home would give the relative path .local/share/quibbet. The empty result makes the
    // caller print its message instead.
    if (fp_pszHome == nullptr || fp_pszHome[0] == '\0')
        return {};
    return fs::path(fp_pszHome) / ".local" / "share" / "quibbet";
}

bool PreparePlayerFolder(const fs::path& fp_Folder, const fs::path& fp_Pack,
                         std::string& fp_strError)
{
    std::error_code tmp_Error;
    const fs::path tmp_Data = fp_Folder / "DATA";
    fs::create_directories(tmp_Data, tmp_Error);
    // The is_directory test catches a DATA path that create_directories leaves without an error
    // but that is not a folder.
    if (tmp_Error || !fs::is_directory(tmp_Data))
    {
        fp_strError = tmp_Error ? tmp_Error.message() : "DATA is not a folder";
        return false;
    }
    const fs::path tmp_Link = tmp_Data / kQuibbetPackName;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as a
    // link here and gets replaced.
    const fs::file_status tmp_Status = fs::symlink_status(tmp_Link, tmp_Error);
    if (fs::is_symlink(tmp_Status))
    {
        // The link is kept only when its stored text equals fp_Pack. FindInstalledPack makes that
        // path canonical, so one install always writes the same text.
        if (fs::read_symlink(tmp_Link, tmp_Error) == fp_Pack && !tmp_Error)
            return true;
    }
    else if (fs::exists(tmp_Status))
        return true; // the player's own file of that name: theirs to keep
    // A new link replaces the old one in one step, so a game started beside this one never
    // finds none.
    const fs::path tmp_NewLink = tmp_Data / (std::string(kQuibbetPackName) + ".new");
    // A .new link left by an interrupted run would make create_symlink fail. Removing a path that
    // is missing leaves tmp_Error clear.
    fs::remove(tmp_NewLink, tmp_Error);
    fs::create_symlink(fp_Pack, tmp_NewLink, tmp_Error);
    if (!tmp_Error)
        fs::rename(tmp_NewLink, tmp_Link, tmp_Error);
    if (tmp_Error)
    {
        fp_strError = "cannot link " + tmp_Link.string() + ": " + tmp_Error.message();
        return false;
    }
    return true;
}

int EnterPlayerFolder(const std::string& fp_strDataFromBin)
{
    const std::string tmp_strExe = PlatExecutablePath();
    if (tmp_strExe.empty())
        return 0;
    const fs::path tmp_Pack = FindInstalledPack(tmp_strExe, fp_strDataFromBin);
    if (tmp_Pack.empty())
        return 0;

    const std::string tmp_strHome = PlatHomeFolder();
    const fs::path tmp_Folder = PlayerFolderPath(std::getenv("XDG_DATA_HOME"), tmp_strHome.c_str());
    if (tmp_Folder.empty())
    {
        std::fprintf(stderr, "quibbet: no home folder is known (set HOME or XDG_DATA_HOME)\n");
        return 1;
    }
    std::string tmp_strReason;
    if (!PreparePlayerFolder(tmp_Folder, tmp_Pack, tmp_strReason))
    {
        std::fprintf(stderr, "quibbet: cannot prepare the player's folder %s: %s\n",
                     tmp_Folder.c_str(), tmp_strReason.c_str());
        return 1;
    }
    std::error_code tmp_Error;
    // The folder becomes the working directory last, so relative paths such as DATA/qbhs.dat then
    // resolve inside the player's folder.
    fs::current_path(tmp_Folder, tmp_Error);
    if (tmp_Error)
    {
        std::fprintf(stderr, "quibbet: cannot enter the player's folder %s: %s\n",
                     tmp_Folder.c_str(), tmp_Error.message().c_str());
        return 1;
    }
    return 0;
}
