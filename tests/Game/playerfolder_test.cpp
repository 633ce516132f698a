// The player's folder of an installed game: where it lies, how the installed pack is found,
// and what preparing it makes, keeps and refuses.
#include "Game/playerfolder.h"

#include "test_support.h"

#include <filesystem>

namespace fs = std::filesystem;

// The first argument is used only when it is an absolute path, with quibbet appended. If it is
// unset, empty or relative, the second one is used, followed by .local/share/quibbet. When neither
// can be used, the result is empty.
TEST(PlayerFolderPathTest, FollowsTheBaseDirectoryRules)
{
    struct Case
    {
        const char* pszXdg;
        const char* pszHome;
        const char* pszExpected;
    };
    const Case tmp_Cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/quibbet"},
        {nullptr, "/home/ann", "/home/ann/.local/share/quibbet"},
        {"", "/home/ann", "/home/ann/.local/share/quibbet"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/quibbet"},
        {"/srv/data", nullptr, "/srv/data/quibbet"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    // The failure message names the case, printing unset for null pointers.
    for (const Case& tmp_Case : tmp_Cases)
        EXPECT_EQ(PlayerFolderPath(tmp_Case.pszXdg, tmp_Case.pszHome).string(),
                  tmp_Case.pszExpected)
            << (tmp_Case.pszXdg ? tmp_Case.pszXdg : "(unset)") << " / "
            << (tmp_Case.pszHome ? tmp_Case.pszHome : "(unset)");
}

// Each test runs in a temporary directory laid out as an installed prefix: the executable under
// games and the pack under share/games/quibbet.
class PlayerFolderTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        fs::create_directories("prefix/games");
        fs::create_directories("prefix/share/games/quibbet");
        WriteFile("prefix/games/quibbet", "game");
        WriteFile("prefix/share/games/quibbet/quibbet.pak", "pack");
        // Made absolute so that it can be compared with FindInstalledPack's result and with a
        // link's target.
        m_Pack = fs::current_path() / "prefix/share/games/quibbet/quibbet.pak";
    }
    fs::path m_Pack;
};

TEST_F(PlayerFolderTest, FindsThePackOnlyBesideAnInstalledExecutable)
{
    // The pack is looked up at the relative path from the executable's folder. It is returned as
    // an absolute path only when a file, not a folder, lies there.
    EXPECT_EQ(FindInstalledPack("prefix/games/quibbet", "../share/games/quibbet"), m_Pack);
    // A build tree: nothing at that place.
    EXPECT_TRUE(FindInstalledPack("prefix/Source/Game/quibbet", "../share/games/quibbet").empty());
    // A folder of that name is no pack.
    fs::create_directories("other/share/games/quibbet/quibbet.pak");
    EXPECT_TRUE(FindInstalledPack("other/games/quibbet", "../share/games/quibbet").empty());
}

TEST_F(PlayerFolderTest, MakesTheFolderAndLinksThePack)
{
    std::string tmp_strError;
    // Preparing creates the folder and its DATA, then links DATA/quibbet.pak to the pack's
    // absolute path, so reading the link gives the pack's contents.
    ASSERT_TRUE(PreparePlayerFolder("home/.local/share/quibbet", m_Pack, tmp_strError))
        << tmp_strError;
    const fs::path tmp_Link = "home/.local/share/quibbet/DATA/quibbet.pak";
    ASSERT_TRUE(fs::is_symlink(tmp_Link));
    EXPECT_EQ(fs::read_symlink(tmp_Link), m_Pack);
    EXPECT_EQ(ReadFile(tmp_Link.string()), "pack");
    // Only the link: the player's files appear as the game writes them.
    EXPECT_EQ(std::distance(fs::directory_iterator("home/.local/share/quibbet/DATA"),
                            fs::directory_iterator()),
              1);
}

TEST_F(PlayerFolderTest, KeepsThePlayersFilesAndRelinksAMovedPack)
{
    fs::create_directories("folder/DATA");
    WriteFile("folder/DATA/qbhs.dat", std::string("ann\0\x00\x00\x20\x41", 8));
    WriteFile("folder/gamelog.txt", "old log");
    // A link to a place that does not exist, as after the installed pack has moved.
    fs::create_symlink("/nowhere/quibbet.pak", "folder/DATA/quibbet.pak");

    std::string tmp_strError;
    // Preparing an existing folder points a dangling link at the current pack and leaves the
    // record and log untouched.
    ASSERT_TRUE(PreparePlayerFolder("folder", m_Pack, tmp_strError)) << tmp_strError;
    EXPECT_EQ(fs::read_symlink("folder/DATA/quibbet.pak"), m_Pack);
    EXPECT_EQ(ReadFile("folder/DATA/qbhs.dat"), std::string("ann\0\x00\x00\x20\x41", 8));
    EXPECT_EQ(ReadFile("folder/gamelog.txt"), "old log");
    // symlink_status is used so that even a dangling leftover .new link would be detected.
    EXPECT_FALSE(fs::exists(fs::symlink_status("folder/DATA/quibbet.pak.new")));

    // A pack the player put there is theirs.
    fs::remove("folder/DATA/quibbet.pak");
    WriteFile("folder/DATA/quibbet.pak", "own pack");
    ASSERT_TRUE(PreparePlayerFolder("folder", m_Pack, tmp_strError)) << tmp_strError;
    EXPECT_EQ(ReadFile("folder/DATA/quibbet.pak"), "own pack");
}

TEST_F(PlayerFolderTest, RefusesAFolderThatCannotBeMade)
{
    // A plain file where a folder must go: as the folder's parent, and as its DATA.
    WriteFile("afile", "x");
    fs::create_directories("dataisfile");
    WriteFile("dataisfile/DATA", "x");
    // In one folder the parent is a file, in the other DATA is a file. Each must fail with a
    // non-empty message.
    const char* const tmp_Folders[] = {"afile/quibbet", "dataisfile"};
    for (const char* tmp_pszFolder : tmp_Folders)
    {
        std::string tmp_strError;
        EXPECT_FALSE(PreparePlayerFolder(tmp_pszFolder, m_Pack, tmp_strError)) << tmp_pszFolder;
        EXPECT_FALSE(tmp_strError.empty()) << tmp_pszFolder;
    }
}
