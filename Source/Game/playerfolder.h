// The player's folder of an installed game: where it is ($XDG_DATA_HOME/quibbet), and making it
// ready before the engine starts: DATA/ links the installed read-only resource pack beside the
// player's own best result, and the log, reports and screenshots go in the folder itself. The
// game then runs there exactly as it runs in a folder holding DATA/.
#pragma once

#include <filesystem>
#include <string>

// File name of the game's resource pack, installed and linked from each player's DATA/.
inline constexpr const char* kQuibbetPackName = "quibbet.pak";

// The installed pack for an executable at fp_ExePath, whose data folder lies at
// fp_strDataFromBin relative to the executable's folder; empty when there is none (the game
// runs from a build tree).
std::filesystem::path FindInstalledPack(const std::filesystem::path& fp_ExePath,
                                        const std::string& fp_strDataFromBin);

// $XDG_DATA_HOME/quibbet when that variable holds an absolute path (the base-directory rules
// ignore any other value), else <home>/.local/share/quibbet; empty when no home is known.
std::filesystem::path PlayerFolderPath(const char* fp_pszXdgDataHome, const char* fp_pszHome);

// Makes the folder and its DATA/ and points DATA/quibbet.pak at fp_Pack (again when it points
// elsewhere, as after the install moved); files of the player's own are never touched. On
// failure returns false with the reason in fp_strError.
bool PreparePlayerFolder(const std::filesystem::path& fp_Folder,
                         const std::filesystem::path& fp_Pack, std::string& fp_strError);

// The program's first step: when this executable is installed, prepares the player's folder and
// makes it the working directory. Returns 0 to go on, or 1 after a message on standard error.
int EnterPlayerFolder(const std::string& fp_strDataFromBin);
