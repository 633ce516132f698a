// Operating-system services: file search order and the single-instance lock.
#include "Platform/plat_sys.h"
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using PlatSysTest = TempDirTest;
}

TEST_F(PlatSysTest, FindFilesMatchesTheExtensionAndSortsByteWise)
{
    for (const char* name : {"b.xml", "a.XML", "Z.xml", "c.pak", "notxml", "_x.xml"})
        WriteFile(name, "");
    mkdir("dir.xml", 0755); // directories never match
    const std::vector<std::string> expected = {"Z.xml", "_x.xml", "a.XML", "b.xml"};
    EXPECT_EQ(PlatFindFiles(".", "*.xml"), expected);
    EXPECT_EQ(PlatFindFiles(".", "*.pak"), std::vector<std::string>{"c.pak"});
    EXPECT_TRUE(PlatFindFiles("missing-dir", "*.xml").empty());
}

TEST_F(PlatSysTest, SingleInstanceLockIsExclusive)
{
    EXPECT_EQ(PlatAcquireSingleInstance("Velora2D Test"), PlatInstanceLock::Acquired);
    EXPECT_EQ(PlatAcquireSingleInstance("Velora2D Test"), PlatInstanceLock::HeldElsewhere);
    EXPECT_EQ(PlatAcquireSingleInstance("Velora2D Other"), PlatInstanceLock::Acquired);
    EXPECT_TRUE(FileExists(m_strDir + "/Velora2D Test.lock"));
}

// Only a lock really held means a second instance: a runtime directory that cannot take the
// lock gives way to a per-user file in the temporary directory, and a lock that cannot be made
// anywhere is a failure with its reason, not a second instance.
TEST_F(PlatSysTest, SingleInstanceLockFallsBackPerUserAndReportsFailures)
{
    const std::string tmp_strUser = std::to_string(getuid());
    mkdir("tmp", 0755);
    setenv("TMPDIR", (m_strDir + "/tmp").c_str(), 1);
    mkdir("blocked", 0755);
    mkdir("blocked/Velora2D Test.lock", 0755); // a lock file that cannot be opened

    const struct
    {
        const char* m_pszRuntime; // null: unset
        bool m_bBlockTemp;
        PlatInstanceLock m_Expected;
        const char* m_pszLockFile; // the file that holds the lock, "" for none
    } tmp_Rows[] = {
        {"missing-dir", false, PlatInstanceLock::Acquired, "tmp/Velora2D Test-"},
        {"", false, PlatInstanceLock::Acquired, "tmp/Velora2D Test-"},
        {nullptr, false, PlatInstanceLock::Acquired, "tmp/Velora2D Test-"},
        {"blocked", false, PlatInstanceLock::Acquired, "tmp/Velora2D Test-"},
        {"blocked", true, PlatInstanceLock::Failed, ""},
    };
    for (const auto& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszRuntime != nullptr ? tmp_Row.m_pszRuntime : "(unset)");
        std::filesystem::remove_all("tmp");
        mkdir("tmp", 0755);
        if (tmp_Row.m_bBlockTemp)
            mkdir(("tmp/Velora2D Test-" + tmp_strUser + ".lock").c_str(), 0755);
        if (tmp_Row.m_pszRuntime == nullptr)
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR",
                   *tmp_Row.m_pszRuntime ? (m_strDir + "/" + tmp_Row.m_pszRuntime).c_str() : "", 1);
        std::string tmp_strError;
        EXPECT_EQ(PlatAcquireSingleInstance("Velora2D Test", &tmp_strError), tmp_Row.m_Expected);
        if (tmp_Row.m_Expected == PlatInstanceLock::Failed)
        {
            EXPECT_NE(tmp_strError.find("Velora2D Test-" + tmp_strUser + ".lock"),
                      std::string::npos)
                << tmp_strError;
            continue;
        }
        EXPECT_EQ(tmp_strError, "");
        EXPECT_TRUE(FileExists(tmp_Row.m_pszLockFile + tmp_strUser + ".lock"));
        // The same lock a second time is held: a second instance.
        EXPECT_EQ(PlatAcquireSingleInstance("Velora2D Test"), PlatInstanceLock::HeldElsewhere);
    }
    unsetenv("TMPDIR");
}

TEST(PlatSysPathsTest, ExecutableAndHomeFolder)
{
    EXPECT_EQ(std::filesystem::path(PlatExecutablePath()),
              std::filesystem::canonical("/proc/self/exe"));

    const char* tmp_pszOld = std::getenv("HOME");
    const std::string tmp_strOld = tmp_pszOld != nullptr ? tmp_pszOld : "";
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(PlatHomeFolder(), "/home/someone");
    // No HOME, or an empty one: the password database's entry.
    const passwd* tmp_pUser = getpwuid(getuid());
    ASSERT_NE(tmp_pUser, nullptr);
    setenv("HOME", "", 1);
    EXPECT_EQ(PlatHomeFolder(), tmp_pUser->pw_dir);
    unsetenv("HOME");
    EXPECT_EQ(PlatHomeFolder(), tmp_pUser->pw_dir);
    if (tmp_pszOld != nullptr)
        setenv("HOME", tmp_strOld.c_str(), 1);
}
