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
// Error texts that LoadFile raises; the rows below compare ErrorOf's result with them, and a good
// file is matched by the empty string.
const char* const kBadTime = "Error in LoadFile: Invalid count time!";
const char* const kBadName = "Error in LoadFile: Invalid player name!";
} // namespace

// With no record file, LoadFile returns false and the default name and time stay in place. The
// best-result tile stays hidden, but the log still shows that a load was tried.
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
    // Each row writes its bytes as the whole record file, then checks the error text and the error
    // type. For good files it also checks the name and time that were loaded.
    struct Row
    {
        const char* m_pszName;
        std::string m_strBytes;
        const char* m_pszError; // "" when the file is good
        const char* m_pszBestName;
        float m_fBestTime;
    };
    // NaN and both infinities are written as times: every time that is not finite, or is zero or
    // negative, must come back as the count-time error.
    const float tmp_fNaN = std::numeric_limits<float>::quiet_NaN();
    const float tmp_fInf = std::numeric_limits<float>::infinity();
    // The accepted layout is a name ended by a zero byte, then four time bytes. Fewer time bytes
    // give the time error and bytes past them are ignored. An empty name, or an empty file, gives
    // the name error even where the time would be good.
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
        {"infinite time", BestResultBytes("Bob", tmp_fInf), kBadTime, "", 0},
        {"negative infinite time", BestResultBytes("Bob", -tmp_fInf), kBadTime, "", 0},
        {"empty name", BestResultBytes("", 30.0f), kBadName, "", 0},
        {"empty file", "", kBadName, "", 0},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszName);
        WriteBestResultFile(tmp_Row.m_strBytes);
        bool tmp_bLoaded = false;
        // ErrorOf runs the call and returns the raised text, or an empty string when nothing is
        // raised; the flag is captured by reference so that the same call's return value can be
        // checked below.
        EXPECT_EQ(ErrorOf([&] { tmp_bLoaded = LoadFile(); }), tmp_Row.m_pszError);
        // LoadFile runs a second time here only to read the error's type: EHS_GAME for a refused
        // file, 0 when nothing is raised.
        EXPECT_EQ(ErrorTypeOf([] { LoadFile(); }), *tmp_Row.m_pszError ? EHS_GAME : 0);
        // Name and time are compared only for good files; after a refused load the globals are not
        // checked.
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
    // A folder at the record's path exists but cannot be opened as a file, so LoadFile raises the
    // open error instead of treating the record as missing.
    std::filesystem::create_directories("DATA/qbhs.dat");
    EXPECT_EQ(ErrorOf([] { LoadFile(); }), "Can't open file qbhs.dat!");
}

// SaveFile writes through DATA/qbhs.dat.tmp. Afterwards the other player's record is fully
// replaced, no temporary is left, and LoadFile reads back the same name and time.
TEST_F(GameTest, SaveFileReplacesTheRecordThroughATemporaryFile)
{
    StartGame();
    WriteBestResultFile(BestResultBytes("Somebody else", 99.0f));
    g_strBestName = "Zoe";
    // A time with a fractional part, compared exactly after the round trip through the file.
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
    // The write fails before anything replaces the record, so the old bytes are left as they were.
    EXPECT_EQ(ReadFile("DATA/qbhs.dat"), tmp_strOld);
}

// SaveFile applies the same rules as LoadFile before writing. An empty name, a name holding a zero
// byte, or a time that is zero, negative, infinite or NaN each raise an EHS_GAME error. The old
// record stays and no temporary remains.
TEST_F(GameTest, SaveFileRefusesWhatLoadFileWouldRefuseAndKeepsTheOldRecord)
{
    StartGame();
    const std::string tmp_strOld = BestResultBytes("Bob", 30.0f);
    struct Row
    {
        std::string m_strName;
        float m_fTime;
        const char* m_pszError;
    };
    const Row tmp_Rows[] = {
        {"", 12.0f, "Error in SaveFile: Invalid player name!"},
        {std::string("A\0B", 3), 12.0f, "Error in SaveFile: Invalid player name!"},
        {"Ann", 0.0f, "Error in SaveFile: Invalid count time!"},
        {"Ann", -1.5f, "Error in SaveFile: Invalid count time!"},
        {"Ann", std::numeric_limits<float>::infinity(), "Error in SaveFile: Invalid count time!"},
        {"Ann", std::numeric_limits<float>::quiet_NaN(), "Error in SaveFile: Invalid count time!"},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        // The trace joins the error text and the time, because several rows share one error text.
        SCOPED_TRACE(tmp_Row.m_pszError + std::string(" ") + std::to_string(tmp_Row.m_fTime));
        // The old record is written again for each row, so every row starts from the same file.
        WriteBestResultFile(tmp_strOld);
        g_strBestName = tmp_Row.m_strName;
        g_fBestTime = tmp_Row.m_fTime;
        EXPECT_EQ(ErrorOf([] { SaveFile(); }), tmp_Row.m_pszError);
        EXPECT_EQ(ErrorTypeOf([] { SaveFile(); }), EHS_GAME);
        EXPECT_EQ(ReadFile("DATA/qbhs.dat"), tmp_strOld);
        EXPECT_FALSE(FileExists("DATA/qbhs.dat.tmp"));
    }
}

// Names wider than the label at its own scale are drawn smaller. A name too long even then is cut
// to a prefix followed by "...". Long and short rows alternate, so the scale must return to its
// own size for a short name.
TEST_F(GameTest, TheRecordPanelShowsALongNameInsideItself)
{
    StartGame();
    const LabelFont tmp_Font = GetLabelFont("L_MW_BESTRESULT_NAME");
    // Taken before any name is shown; each row compares the scale in use against it.
    const float tmp_fOwnScale = tmp_Font.m_fScale;
    const std::string tmp_strWide(16, 'W');
    struct Row
    {
        const char* m_pszCase;
        std::string m_strName;
        bool m_bShrunk; // drawn smaller than the label's own size
        bool m_bCut;    // cut with an ellipsis
    };
    const Row tmp_Rows[] = {
        {"sixteen W", tmp_strWide, true, false},
        {"short after long", "Bob", false, false},
        {"far too long", std::string(60, 'M'), true, true},
        {"sixteen W again", tmp_strWide, true, false},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszCase);
        // Wider than the label at its own size, unless it is the short name.
        EXPECT_EQ(tmp_Font.TextWidth(tmp_Row.m_strName, tmp_fOwnScale) > tmp_Font.m_fWidth,
                  tmp_Row.m_bShrunk);
        WriteBestResultFile(BestResultBytes(tmp_Row.m_strName, 30.0f));
        ShowBestResult();
        const std::string tmp_strShown = TextOf("L_MW_BESTRESULT_NAME");
        const LabelFont tmp_Now = GetLabelFont("L_MW_BESTRESULT_NAME");
        // Whatever text is shown, its width at the current scale fits within the label's own
        // width.
        EXPECT_LE(tmp_Now.TextWidth(tmp_strShown, tmp_Now.m_fScale), tmp_Font.m_fWidth);
        EXPECT_EQ(tmp_Now.m_fScale < tmp_fOwnScale, tmp_Row.m_bShrunk);
        if (tmp_Row.m_bCut)
        {
            ASSERT_TRUE(tmp_strShown.ends_with("..."));
            const std::string tmp_strKept = tmp_strShown.substr(0, tmp_strShown.size() - 3);
            EXPECT_TRUE(tmp_Row.m_strName.starts_with(tmp_strKept));
            // At least one character of the name is kept before the ellipsis.
            EXPECT_GT(tmp_strKept.size(), 0u);
        }
        else
            EXPECT_EQ(tmp_strShown, tmp_Row.m_strName);
    }
}

// With DATA moved away, SaveFile raises. The check that DATA is still absent shows that saving
// does not create the folder. The folder is moved back at the end.
TEST_F(GameTest, WithoutTheDataFolderSavingRaises)
{
    StartGame();
    std::filesystem::rename("DATA", "DATA.away");
    EXPECT_EQ(ErrorOf([] { SaveFile(); }), "Can't writing file qbhs.dat!");
    EXPECT_FALSE(std::filesystem::exists("DATA"));
    std::filesystem::rename("DATA.away", "DATA");
}

// A record written before StartGame is loaded at startup and shown, and 30.0f is printed as 30
// with no decimal part.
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
    // A one-tile game is finished with the mouse: pressing at the tile's first pixel ends it, and
    // after half a second the high score window is up.
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    // The clock is set by hand just before the finish. The check below shows it reads 42.501 once
    // the window is up, and that value is what gets saved.
    g_dElapsedTime = 42.5f;
    SetMouse(static_cast<int>(kTestLeft + 1), static_cast<int>(kTestTop + 1));
    SetButton(1, true);
    Step(0.0f);
    SetButton(1, false);
    Step(0.5f);
    ASSERT_TRUE(Element("WND_DTP_HIGHSCORE")->m_bEffVisible);
    EXPECT_EQ(g_dElapsedTime, 42.501f);
    // The name goes into the box directly, with no typing, before OK is pressed.
    m_pGUI->SetElementParam("TBX_HS_NAME", 53, CGUIValue("Ann"));
    OnHighScoreOKPressed();
    // 41 6E 6E 00, then 42.501 as a little-endian single.
    const std::string tmp_strExpected("\x41\x6E\x6E\x00\x06\x01\x2A\x42", 8);
    // The file holds the name, its zero byte and four time bytes, eight bytes in all.
    EXPECT_EQ(ReadFile("DATA/qbhs.dat"), tmp_strExpected);
    EXPECT_TRUE(Element("TILE_MW_BESTRESULT")->m_bVisible);
    EXPECT_EQ(TextOf("L_MW_BESTRESULT_NAME"), "Ann");
    EXPECT_EQ(TextOf("L_MW_BESTRESULT_TIME"), "42.501");
    // A new game started at once.
    EXPECT_EQ(g_iGameState, kStatePlaying);
    EXPECT_EQ(TilesOnBoard(), 1);
}
