// The best result: reading the file (good, damaged and missing), writing it through a temporary
// file, showing it, and a record set by a finished game.
#include "game_fixture.h"

#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Game/highscore.h"
#include "Game/screens.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
const char* const kBadTime = "Error in LoadFile: Invalid count time!";
const char* const kBadName = "Error in LoadFile: Invalid player name!";
} // namespace

TEST_F(GameTest, WithoutAFileTheDefaultsHoldAndTheRecordIsHidden)
{
    StartGame();
    EXPECT_FALSE(LoadFile());
    EXPECT_EQ(g_strBestName, "Unknown");
    EXPECT_EQ(g_fBestTime, 100000.0f);
    EXPECT_FALSE(Element("TILE_MW_BESTRESULT")->m_bVisible);
    EXPECT_NE(TakeLog().find("\nLoading highscore data...\n"), std::string::npos);
    EXPECT_FALSE(FileExists("DATA/qbhs.dat")); // the defaults are never written
}

TEST_F(GameTest, LoadFileRows)
{
    StartGame();
    struct Row
    {
        const char* m_pszName;
        std::string m_strBytes;
        const char* m_pszError; // "" when the file is good
        const char* m_pszBestName;
        float m_fBestTime;
    };
    const float tmp_fNaN = std::numeric_limits<float>::quiet_NaN();
    const Row tmp_Rows[] = {
        {"Bob 30", BestResultBytes("Bob", 30.0f), "", "Bob", 30.0f},
        {"extra bytes ignored", BestResultBytes("Bob", 30.0f) + "xyz", "", "Bob", 30.0f},
        {"smallest time", BestResultBytes("B", 1e-30f), "", "B", 1e-30f},
        {"name and zero only", std::string("Bob") + '\0', kBadTime, "", 0},
        {"no zero byte", "Bob", kBadTime, "", 0},
        {"two time bytes", std::string("Bob") + '\0' + "\x01\x02", kBadTime, "", 0},
        {"zero time", BestResultBytes("Bob", 0.0f), kBadTime, "", 0},
        {"negative zero", BestResultBytes("Bob", -0.0f), kBadTime, "", 0},
        {"negative time", BestResultBytes("Bob", -3.5f), kBadTime, "", 0},
        {"not a number", BestResultBytes("Bob", tmp_fNaN), kBadTime, "", 0},
        {"empty name", BestResultBytes("", 30.0f), kBadName, "", 0},
        {"empty file", "", kBadName, "", 0},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszName);
        WriteBestResultFile(tmp_Row.m_strBytes);
        bool tmp_bLoaded = false;
        EXPECT_EQ(ErrorOf([&] { tmp_bLoaded = LoadFile(); }), tmp_Row.m_pszError);
        EXPECT_EQ(ErrorTypeOf([] { LoadFile(); }), *tmp_Row.m_pszError ? EHS_GAME : 0);
        if (*tmp_Row.m_pszError == '\0')
        {
            EXPECT_TRUE(tmp_bLoaded);
            EXPECT_EQ(g_strBestName, tmp_Row.m_pszBestName);
            EXPECT_EQ(g_fBestTime, tmp_Row.m_fBestTime);
        }
    }
}

TEST_F(GameTest, AFolderNamedLikeTheFileCannotBeOpened)
{
    StartGame();
    std::filesystem::create_directories("DATA/qbhs.dat");
    EXPECT_EQ(ErrorOf([] { LoadFile(); }), "Can't open file qbhs.dat!");
}

TEST_F(GameTest, SaveFileReplacesTheRecordThroughATemporaryFile)
{
    StartGame();
    WriteBestResultFile(BestResultBytes("Somebody else", 99.0f));
    g_strBestName = "Zoe";
    g_fBestTime = 12.341f;
    SaveFile();
    EXPECT_EQ(ReadFile("DATA/qbhs.dat"), BestResultBytes("Zoe", 12.341f));
    EXPECT_FALSE(FileExists("DATA/qbhs.dat.tmp"));
    ASSERT_TRUE(LoadFile());
    EXPECT_EQ(g_strBestName, "Zoe");
    EXPECT_EQ(g_fBestTime, 12.341f);
}

TEST_F(GameTest, AFailedSaveRaisesAndKeepsTheOldRecord)
{
    StartGame();
    const std::string tmp_strOld = BestResultBytes("Bob", 30.0f);
    WriteBestResultFile(tmp_strOld);
    // The temporary file's place is taken: the new file cannot be written.
    std::filesystem::create_directories("DATA/qbhs.dat.tmp");
    g_strBestName = "Ann";
    g_fBestTime = 1.001f;
    EXPECT_EQ(ErrorOf([] { SaveFile(); }), "Can't writing file qbhs.dat!");
    EXPECT_EQ(ErrorTypeOf([] { SaveFile(); }), EHS_GAME);
    EXPECT_EQ(ReadFile("DATA/qbhs.dat"), tmp_strOld);
}

TEST_F(GameTest, WithoutTheDataFolderSavingRaises)
{
    StartGame();
    std::filesystem::rename("DATA", "DATA.away");
    EXPECT_EQ(ErrorOf([] { SaveFile(); }), "Can't writing file qbhs.dat!");
    EXPECT_FALSE(std::filesystem::exists("DATA"));
    std::filesystem::rename("DATA.away", "DATA");
}

TEST_F(GameTest, ShowBestResultShowsNameAndTimeWithoutRounding)
{
    WriteBestResultFile(BestResultBytes("Bob", 30.0f));
    StartGame();
    EXPECT_TRUE(Element("TILE_MW_BESTRESULT")->m_bVisible);
    EXPECT_EQ(TextOf("L_MW_BESTRESULT_NAME"), "Bob");
    EXPECT_EQ(TextOf("L_MW_BESTRESULT_TIME"), "30");
}

TEST_F(GameTest, ARecordOfAnnIsSavedAndShown)
{
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    g_fElapsedTime = 42.5f;
    SetMouse(static_cast<int>(kTestLeft + 1), static_cast<int>(kTestTop + 1));
    SetButton(1, true);
    Step(0.0f);
    SetButton(1, false);
    Step(0.5f);
    ASSERT_TRUE(Element("WND_DTP_HIGHSCORE")->m_bEffVisible);
    EXPECT_EQ(g_fElapsedTime, 42.501f);
    m_pGUI->SetElementParam("TBX_HS_NAME", 53, CGUIValue("Ann"));
    OnHighScoreOKPressed();
    // 41 6E 6E 00, then 42.501 as a little-endian single.
    const std::string tmp_strExpected("\x41\x6E\x6E\x00\x06\x01\x2A\x42", 8);
    EXPECT_EQ(ReadFile("DATA/qbhs.dat"), tmp_strExpected);
    EXPECT_TRUE(Element("TILE_MW_BESTRESULT")->m_bVisible);
    EXPECT_EQ(TextOf("L_MW_BESTRESULT_NAME"), "Ann");
    EXPECT_EQ(TextOf("L_MW_BESTRESULT_TIME"), "42.501");
    // A new game started at once.
    EXPECT_EQ(g_iGameState, kStatePlaying);
    EXPECT_EQ(TilesOnBoard(), 1);
}
