// docs/first-game.md as a reader follows it: every block marked file=PATH is written, every
// command of a ```sh block runs in order (`vla` being the built tool); each `vla run` plays in
// its window (Space pressed once, the guide's button) until Escape and must end with status 0 and
// no report, `vla gui check` must print nothing, and every other command must succeed.
#include "vla_process_support.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct SDocStep
{
    std::string m_strFile; // a file to write, or
    std::string m_strText; // its text; or a command when m_strFile is empty
};

std::vector<SDocStep> ReadSteps(const std::string& fp_strDoc)
{
    std::vector<SDocStep> tmp_Steps;
    std::istringstream tmp_In(fp_strDoc);
    std::string tmp_strLine;
    while (std::getline(tmp_In, tmp_strLine))
    {
        if (tmp_strLine.rfind("```", 0) != 0)
            continue;
        const std::string tmp_strInfo = tmp_strLine.substr(3);
        const size_t tmp_uFile = tmp_strInfo.find("file=");
        std::string tmp_strBody;
        while (std::getline(tmp_In, tmp_strLine) && tmp_strLine.rfind("```", 0) != 0)
            tmp_strBody += tmp_strLine + "\n";
        if (tmp_uFile != std::string::npos)
            tmp_Steps.push_back({tmp_strInfo.substr(tmp_uFile + 5), tmp_strBody});
        else if (tmp_strInfo == "sh")
        {
            std::istringstream tmp_Cmds(tmp_strBody);
            while (std::getline(tmp_Cmds, tmp_strLine))
                if (!tmp_strLine.empty() && tmp_strLine[0] != '#')
                    tmp_Steps.push_back({"", tmp_strLine});
        }
    }
    return tmp_Steps;
}

class FirstGameDocTest : public TempDirTest
{
};

// `vla run DIR ...` played: the window shows, the script is loaded, Escape ends it.
void PlayUntilEscape(const std::string& fp_strArgs)
{
    std::istringstream tmp_Words(fp_strArgs);
    std::string tmp_strRun, tmp_strDir;
    tmp_Words >> tmp_strRun >> tmp_strDir;
    const std::string tmp_strLog = tmp_strDir + "/gamelog.txt";
    std::filesystem::remove(tmp_strLog);
    CVlaBackground tmp_Run(fp_strArgs);
    ASSERT_FALSE(FocusRunWindow().empty()) << ReadFile("vla.err");
    ASSERT_TRUE(
        WaitUntil([&] { return ReadFile(tmp_strLog).find("SCR_MAIN") != std::string::npos; }))
        << ReadFile(tmp_strLog);
    // Space presses the guide's button through its hot key, calling its script function.
    HoldKey("space");
    // A press during the last of the loading is not seen by a frame: press again until it ends.
    for (int i = 0; i < 10 && tmp_Run.Running(); ++i)
        HoldKey("Escape");
    EXPECT_EQ(tmp_Run.WaitForExit(), 0) << ReadFile("vla.err");
    const std::string tmp_strText = ReadFile(tmp_strLog);
    EXPECT_EQ(tmp_strText.find(" !!!: "), std::string::npos) << tmp_strText;
    EXPECT_EQ(tmp_strText.find(" !: "), std::string::npos) << tmp_strText;
    EXPECT_NE(tmp_strText.find("End of log."), std::string::npos);
    EXPECT_FALSE(FileExists(tmp_strDir + "/ehslog.txt"));
}

TEST_F(FirstGameDocTest, EveryFileAndCommandWorks)
{
    const std::vector<SDocStep> tmp_Steps = ReadSteps(ReadFile(FIRST_GAME_DOC));
    int tmp_iFiles = 0, tmp_iRuns = 0;
    for (const SDocStep& tmp_Step : tmp_Steps)
    {
        if (!tmp_Step.m_strFile.empty())
        {
            SCOPED_TRACE(tmp_Step.m_strFile);
            std::filesystem::create_directories(
                std::filesystem::path(tmp_Step.m_strFile).parent_path());
            WriteFile(tmp_Step.m_strFile, tmp_Step.m_strText);
            ++tmp_iFiles;
            continue;
        }
        const std::string& tmp_strCmd = tmp_Step.m_strText;
        SCOPED_TRACE(tmp_strCmd);
        if (tmp_strCmd.rfind("vla run ", 0) == 0)
        {
            PlayUntilEscape(tmp_strCmd.substr(4));
            ++tmp_iRuns;
        }
        else if (tmp_strCmd.rfind("vla ", 0) == 0)
        {
            EXPECT_EQ(RunVlaTool(tmp_strCmd.substr(4)), 0) << ReadFile("vla.err");
            if (tmp_strCmd.rfind("vla gui check ", 0) == 0)
            {
                EXPECT_EQ(ReadFile("vla.out") + ReadFile("vla.err"), "");
            }
        }
        else
            EXPECT_EQ(std::system(tmp_strCmd.c_str()), 0);
        if (HasFatalFailure())
            return;
    }
    // The guide's own shape: four games run, the interface and both scripts written.
    EXPECT_GE(tmp_iRuns, 4);
    EXPECT_GE(tmp_iFiles, 4);
}
} // namespace
