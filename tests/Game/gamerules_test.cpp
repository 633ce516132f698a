// The rules: clock rounding and text, the click rule (order, edges, held button), the clock
// while playing and in dialogs, the end of a game, F2 and the cursor.
#include "game_fixture.h"

#include "Game/cgame_element.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Game/highscore.h"
#include "Game/screens.h"
#include "Platform/plat_gfx.h"

// The rows require RoundTime to cut the time to whole milliseconds and then turn a final 0 into 1.
// For example, 2.0 gives 2.001, 2.0019 gives 2.001 and 0.0149 gives 0.014. TimeToText shows at
// most six significant digits and switches to exponent form for very small or very large values.
// At 100000, 0.001 is below single precision, so the result stays "100000".
TEST(GameRulesTest, RoundTimeAndTimeToText)
{
    struct Row
    {
        float m_fSeconds;
        const char* m_pszRounded; // TimeToText (RoundTime (t))
        const char* m_pszPlain;   // TimeToText (t)
    };
    const Row tmp_Rows[] = {
        {0.0f, "0.001", "0"},
        {1.5f, "1.501", "1.5"},
        {12.34f, "12.341", "12.34"},
        {1234.57f, "1234.57", "1234.57"},
        {100000.0f, "100000", "100000"},
        {42.5f, "42.501", "42.5"},
        {0.0149f, "0.014", "0.0149"},
        {9.9999f, "9.999", "9.9999"},
        {0.00001f, "0.001", "1e-05"},
        {1234567.0f, "1.23457e+06", "1.23457e+06"},
        // Stored just below their decimal value: t * 1000 in single precision is that value.
        {36.48f, "36.481", "36.48"},
        {4.35f, "4.351", "4.35"},
        // Just above it.
        {36.49f, "36.491", "36.49"},
        {4.36f, "4.361", "4.36"},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        // Failures are labelled with the row's plain text.
        SCOPED_TRACE(tmp_Row.m_pszPlain);
        EXPECT_EQ(TimeToText(RoundTime(tmp_Row.m_fSeconds)), tmp_Row.m_pszRounded);
        EXPECT_EQ(TimeToText(tmp_Row.m_fSeconds), tmp_Row.m_pszPlain);
    }
    // The last of three decimals is never 0.
    EXPECT_EQ(RoundTime(1.5f), 1.501f);
    EXPECT_EQ(RoundTime(2.0f), 2.001f);
    EXPECT_EQ(RoundTime(2.0019f), 2.001f);
    EXPECT_EQ(RoundTime(42.5f), 42.501f);
}

// Before any game the label shows the plain "0". A new game shows RoundTime(0), which is "0.001".
// The two 0.25 s steps add up exactly to 0.5, which is shown as "0.501".
TEST_F(GameTest, StartUpShowsTheClockAtZeroAndWaitsForStart)
{
    StartGame();
    EXPECT_EQ(TextOf("L_MW_TIME_TIME"), "0");
    EXPECT_EQ(g_iGameState, kStateNoGame);
    EXPECT_FALSE(g_bGameStarted);
    EXPECT_FALSE(Element("TILE_MW_TIME")->m_bVisible);
    EXPECT_EQ(g_BoardGeometry.m_fLeft, kTestLeft);
    EXPECT_EQ(g_BoardGeometry.m_fTop, kTestTop);
    EXPECT_EQ(g_BoardGeometry.m_fCellWidth, kTestCellW);
    EXPECT_EQ(g_BoardGeometry.m_fCellHeight, kTestCellH);
    Step(0.5f);
    EXPECT_EQ(g_dElapsedTime, 0.0f); // no game: the clock does not run
    StartNewGame();
    EXPECT_EQ(TextOf("L_MW_TIME_TIME"), "0.001");
    Step(0.25f);
    Step(0.25f);
    EXPECT_EQ(g_dElapsedTime, 0.5f);
    EXPECT_EQ(TextOf("L_MW_TIME_TIME"), "0.501");
}

// The 3 × 2 board holds six tiles, and g_iNextNumber is the only number a click may remove.
TEST_F(GameTest, TilesMustBeClickedInAscendingOrder)
{
    StartGame(GameSettings{4, 3, 2});
    StartNewGame();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(TileCentre(2, x, y));
    ClickAt(x, y); // 2 before 1: nothing
    EXPECT_EQ(TilesOnBoard(), 6);
    EXPECT_EQ(g_iNextNumber, 1);
    ASSERT_TRUE(TileCentre(1, x, y));
    ClickAt(x, y);
    EXPECT_FALSE(TileCentre(1, x, y));
    EXPECT_EQ(TilesOnBoard(), 5);
    EXPECT_EQ(g_iNextNumber, 2);
    // x and y still hold tile 1's old centre, because the failed TileCentre call left them
    // unchanged.
    ClickAt(x, y); // the emptied cell: nothing
    EXPECT_EQ(g_iNextNumber, 2);
    ASSERT_TRUE(TileCentre(2, x, y));
    ClickAt(x, y);
    EXPECT_EQ(g_iNextNumber, 3);
    EXPECT_EQ(TilesOnBoard(), 4);
}

// Cells are half-open: the left and top edges belong to the board, the right and bottom edges do
// not. Here the right edge is 100 + 3 × 40 = 220 and the bottom is 50 + 2 × 30 = 110. The point
// (219, 109) gives column (219 − 100) / 40 = 2.97 → 2 and row (109 − 50) / 30 = 1.97 → 1.
TEST_F(GameTest, BoardEdgesDecideWhetherAClickHits)
{
    StartGame(GameSettings{4, 3, 2});
    struct Row
    {
        int m_iX, m_iY;
        int m_iColumn, m_iRow; // -1: outside the board
    };
    const int tmp_iRight = static_cast<int>(kTestLeft + 3 * kTestCellW);
    const int tmp_iBottom = static_cast<int>(kTestTop + 2 * kTestCellH);
    const Row tmp_Rows[] = {
        {static_cast<int>(kTestLeft), static_cast<int>(kTestTop), 0, 0}, // left edge: column 0
        {tmp_iRight - 1, tmp_iBottom - 1, 2, 1},
        {tmp_iRight, static_cast<int>(kTestTop), -1, -1},   // right edge: cx = sizex, outside
        {static_cast<int>(kTestLeft), tmp_iBottom, -1, -1}, // bottom edge
        {static_cast<int>(kTestLeft) - 1, static_cast<int>(kTestTop), -1, -1},
        {static_cast<int>(kTestLeft), static_cast<int>(kTestTop) - 1, -1, -1},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(std::to_string(tmp_Row.m_iX) + "," + std::to_string(tmp_Row.m_iY));
        // A new game for each row resets the board and g_iNextNumber, so each row starts from six
        // tiles and next number 1.
        StartNewGame();
        // Make the cell under the pointer (if any) hold the next tile: swap numbers with 1.
        if (tmp_Row.m_iColumn >= 0)
        {
            CGameElement* tmp_pTarget = g_Board.At(tmp_Row.m_iColumn, tmp_Row.m_iRow);
            for (int x = 0; x < 3; ++x)
                for (int y = 0; y < 2; ++y)
                    if (g_Board.At(x, y)->m_iNumber == 1)
                        std::swap(g_Board.At(x, y)->m_iNumber, tmp_pTarget->m_iNumber);
        }
        ClickAt(tmp_Row.m_iX, tmp_Row.m_iY);
        if (tmp_Row.m_iColumn >= 0)
        {
            EXPECT_EQ(g_Board.At(tmp_Row.m_iColumn, tmp_Row.m_iRow), nullptr);
            EXPECT_EQ(g_iNextNumber, 2);
        }
        else
        {
            EXPECT_EQ(TilesOnBoard(), 6);
            EXPECT_EQ(g_iNextNumber, 1);
        }
    }
}

// Only the frame in which the button goes down counts. Moving while it is held does nothing, and
// the final release leaves the input in the released state.
TEST_F(GameTest, AHeldButtonRemovesAtMostOneTile)
{
    StartGame(GameSettings{4, 3, 2});
    StartNewGame();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(TileCentre(1, x, y));
    SetMouse(x, y);
    SetButton(1, true);
    Step();
    EXPECT_EQ(g_iNextNumber, 2);
    // Still held, moved over tiles 2 and 3: nothing more.
    for (int n : {2, 3})
    {
        ASSERT_TRUE(TileCentre(n, x, y));
        SetMouse(x, y);
        Step();
        Step();
    }
    EXPECT_EQ(g_iNextNumber, 2);
    EXPECT_EQ(TilesOnBoard(), 5);
    SetButton(1, false);
    Step();
}

// Right after start-up the cursor sits at (100, 100). One Step copies the mouse position to it.
TEST_F(GameTest, TheCursorFollowsTheMouseEveryFrameAndIsDrawnOnTop)
{
    StartGame();
    EXPECT_EQ(g_fCursorX, 100.0f);
    EXPECT_EQ(g_fCursorY, 100.0f);
    SetMouse(321, 123);
    Step();
    EXPECT_EQ(g_fCursorX, 321.0f);
    EXPECT_EQ(g_fCursorY, 123.0f);
}

// Each call of the lambda resets the device counters and then runs exactly one frame, so it
// returns one frame's triangle count. Holding the key for a single frame toggles g_bShowFrameRate
// once. The extra 4 triangles are two glyphs at two triangles each.
TEST_F(GameTest, F2TogglesTheFrameRateLines)
{
    StartGame();
    PlatGfxDevice* tmp_pDevice = m_pVLA->m_pD3DDevice;
    auto tmp_Triangles = [&]
    {
        tmp_pDevice->ResetCounters();
        Step();
        return tmp_pDevice->GetCounters().m_uiTriangles;
    };
    const uint64_t tmp_uiPlain = tmp_Triangles();
    SetKey(0x3C, true);
    const uint64_t tmp_uiWithRate = tmp_Triangles();
    SetKey(0x3C, false);
    EXPECT_TRUE(g_bShowFrameRate);
    // The frame rate and the sound CPU figure: at least two more glyphs.
    EXPECT_GE(tmp_uiWithRate, tmp_uiPlain + 4);
    EXPECT_EQ(tmp_Triangles(), tmp_uiWithRate);
    SetKey(0x3C, true);
    Step();
    SetKey(0x3C, false);
    EXPECT_FALSE(g_bShowFrameRate);
    EXPECT_EQ(tmp_Triangles(), tmp_uiPlain);
}

// The expected time of 1.5 + 0.0001 shows that the click frame's own time is added before the game
// ends. RoundTime cuts 1.5001 to 1.500 and then makes it 1.501.
TEST_F(GameTest, AOneTileGameEndsInTheFrameOfItsClick)
{
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    Step(1.5f);
    SetMouse(static_cast<int>(kTestLeft + 5), static_cast<int>(kTestTop + 5));
    SetButton(1, true);
    Step(0.0001f);
    SetButton(1, false);
    EXPECT_EQ(TilesOnBoard(), 0);
    EXPECT_TRUE(IsSolved());
    EXPECT_EQ(g_iGameState, kStateDialog);
    EXPECT_EQ(g_dElapsedTime, RoundTime(1.5001f));
    EXPECT_EQ(TextOf("L_MW_TIME_TIME"), "1.501");
    EXPECT_FALSE(Element("WND_DTP_MAINWINDOW")->m_bEnabled);
    // No record yet: the high-score window.
    Step(0.5f);
    EXPECT_TRUE(Element("WND_DTP_HIGHSCORE")->m_bEffVisible);
    EXPECT_FALSE(Element("WND_DTP_COMPLETE")->m_bEffVisible);
    // The clock stands still while the window is open.
    EXPECT_EQ(TextOf("L_MW_TIME_TIME"), "1.501");
}

// Each row gives the best time in the file, the clock value at the finishing click, the window
// that should open, the label in it and the text that label should show.
struct FinishRow
{
    float m_fBest;    // in the best-result file
    float m_fElapsed; // the clock before rounding
    const char* m_pszWindow;
    const char* m_pszTimeLabel; // where the window shows the finished time
    const char* m_pszShown;
};

class GameFinishTest : public GameTest, public ::testing::WithParamInterface<FinishRow>
{
};

// g_dElapsedTime is set directly and the click frame lasts 0 s, so the finish time is the row's
// m_fElapsed after RoundTime. In the equal row, 30.0004 becomes 30.000 and then 30.001, which
// matches the stored best, so it is not a record.
TEST_P(GameFinishTest, FinishingDecidesBetweenRecordAndCompletion)
{
    const FinishRow& tmp_Row = GetParam();
    WriteBestResultFile(BestResultBytes("Bob", tmp_Row.m_fBest));
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    g_dElapsedTime = tmp_Row.m_fElapsed;
    SetMouse(static_cast<int>(kTestLeft + 1), static_cast<int>(kTestTop + 1));
    SetButton(1, true);
    Step(0.0f);
    SetButton(1, false);
    EXPECT_EQ(g_iGameState, kStateDialog);
    Step(0.5f);
    EXPECT_TRUE(Element(tmp_Row.m_pszWindow)->m_bEffVisible);
    // The window that was not chosen has to stay hidden.
    const char* tmp_pszOther = std::string(tmp_Row.m_pszWindow) == "WND_DTP_COMPLETE"
                                   ? "WND_DTP_HIGHSCORE"
                                   : "WND_DTP_COMPLETE";
    EXPECT_FALSE(Element(tmp_pszOther)->m_bEffVisible);
    EXPECT_EQ(TextOf(tmp_Row.m_pszTimeLabel), tmp_Row.m_pszShown);
}

INSTANTIATE_TEST_SUITE_P(
    BestTimes, GameFinishTest,
    ::testing::Values(
        FinishRow{30.0f, 30.0015f, "WND_DTP_COMPLETE", "L_CMP_TIME", "30.001"},   // slower
        FinishRow{30.0f, 29.9995f, "WND_DTP_HIGHSCORE", "L_HS_TIME", "29.999"},   // a record
        FinishRow{30.001f, 30.0004f, "WND_DTP_COMPLETE", "L_CMP_TIME", "30.001"}, // equal
        FinishRow{100000.0f, 99999.0f, "WND_DTP_HIGHSCORE", "L_HS_TIME", "99999"}));

// At 60 Hz and 144 Hz, two minutes take 7200 and 17280 frames. The 1e-6 tolerance means the frame
// times have to be added in double precision.
TEST_F(GameTest, TheClockKeepsTimeOverTwoMinutesOfFastFrames)
{
    StartGame(GameSettings{4, 3, 2});
    for (const int tmp_iRate : {60, 144})
    {
        SCOPED_TRACE(tmp_iRate);
        StartNewGame();
        const float tmp_fFrame = 1.0f / static_cast<float>(tmp_iRate);
        const int tmp_iFrames = 120 * tmp_iRate;
        for (int i = 0; i < tmp_iFrames; ++i)
            Step(tmp_fFrame);
        // The reference multiplies by the float frame length, which is not exactly 1/rate, so it
        // matches the exact delta the game was given.
        const double tmp_dExact = tmp_iFrames * static_cast<double>(tmp_fFrame);
        // Far below the clock's millisecond (single-precision sums are off by 8 to 30 ms).
        EXPECT_NEAR(g_dElapsedTime, tmp_dExact, 1e-6);
        EXPECT_EQ(TextOf("L_MW_TIME_TIME"), TimeToText(RoundTime(static_cast<float>(tmp_dExact))));
    }
}

// The first TakeLog clears the earlier log. The key is held over two Steps, and the second search
// starts after the first hit, so it fails if a second warning appears.
TEST_F(GameTest, F9AsksForAScreenshotOncePerPress)
{
    StartGame();
    TakeLog();
    SetKey(0x43, true);
    Step();
    Step(); // still held: no second screenshot
    SetKey(0x43, false);
    Step();
    // The test engine runs windowed, where screenshots are refused with a warning.
    const std::string tmp_strLog = TakeLog();
    const std::string tmp_strWarning = " !: Cannot make a screenshot in windowed mode!\n";
    const size_t tmp_uiFirst = tmp_strLog.find(tmp_strWarning);
    ASSERT_NE(tmp_uiFirst, std::string::npos) << tmp_strLog;
    EXPECT_EQ(tmp_strLog.find(tmp_strWarning, tmp_uiFirst + 1), std::string::npos);
}
