// The board: the safe array's spare cell and its plain-text error, the tile checks, filling by
// thirds, two games in a row, clearing and drawing.
#include "game_fixture.h"

#include "Game/cgame_element.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Platform/plat_gfx.h"

#include <map>
#include <set>
#include <vector>

namespace
{
// Tile types by number, 1 first.
std::vector<int> TypesByNumber()
{
    // The map keys are tile numbers, so the types come out in number order whatever order the
    // cells are scanned in; empty cells are skipped.
    std::map<int, int> tmp_Types;
    for (int x = 0; x < g_xvSizeX.m_iValue; ++x)
        for (int y = 0; y < g_xvSizeY.m_iValue; ++y)
            if (const CGameElement* tmp_pTile = g_Board.At(x, y))
                tmp_Types[tmp_pTile->m_iNumber] = tmp_pTile->m_iType;
    std::vector<int> tmp_Result;
    for (const auto& [tmp_iNumber, tmp_iType] : tmp_Types)
        tmp_Result.push_back(tmp_iType);
    return tmp_Result;
}
} // namespace

// An unallocated array reports the access with a thrown const char*, not an exception object, so
// the catch takes that type.
TEST(SafeArrayTest, AtBeforeAllocationRaisesThePlainText)
{
    T2DSafeArray<int*, nullptr> tmp_Array;
    try
    {
        tmp_Array.At(0, 0);
        // Reached only when At returned instead of throwing.
        FAIL() << "no error";
    }
    catch (const char* tmp_pszText)
    {
        EXPECT_STREQ(tmp_pszText, "Error in T2DSafeArray<T, tOutOfBoundsValue>::At");
    }
}

// Every index outside the 2 x 3 allocation, negative or past either end, yields the one spare cell
// holding nullptr; a write to it must neither survive to the next access nor reach a real cell.
TEST(SafeArrayTest, OutsideIndicesReachASpareCellThatIsResetOnEveryAccess)
{
    T2DSafeArray<int*, nullptr> tmp_Array;
    tmp_Array.Allocate(2, 3);
    int tmp_aValues[6] = {};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            tmp_Array.At(i, j) = &tmp_aValues[i * 3 + j];
    const int tmp_aOutside[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {2, 3}, {-1, -1}};
    for (const auto& tmp_Index : tmp_aOutside)
    {
        SCOPED_TRACE(std::to_string(tmp_Index[0]) + "," + std::to_string(tmp_Index[1]));
        int tmp_iStray = 0;
        // Bound by reference so the test can write through the very cell At handed out.
        int*& tmp_rCell = tmp_Array.At(tmp_Index[0], tmp_Index[1]);
        EXPECT_EQ(tmp_rCell, nullptr);
        tmp_rCell = &tmp_iStray;
        // The next access hands out the spare cell again, reset.
        EXPECT_EQ(tmp_Array.At(tmp_Index[0], tmp_Index[1]), nullptr);
        // The stray write through the spare cell must have left all six real cells unchanged.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(tmp_Array.At(i, j), &tmp_aValues[i * 3 + j]);
    }
}

TEST(SafeArrayTest, ReallocationTakesTheNewDimensions)
{
    T2DSafeArray<int*, nullptr> tmp_Array;
    tmp_Array.Allocate(2, 2);
    // The second Allocate replaces the 2 x 2 shape instead of keeping it.
    tmp_Array.Allocate(4, 1);
    EXPECT_EQ(tmp_Array.GetFirstDim(), 4);
    EXPECT_EQ(tmp_Array.GetSecondDim(), 1);
    int tmp_iValue = 0;
    tmp_Array.At(3, 0) = &tmp_iValue;
    EXPECT_EQ(tmp_Array.At(3, 0), &tmp_iValue);
    // (1, 1) was inside the old 2 x 2 shape but is past the new second dimension of 1.
    EXPECT_EQ(tmp_Array.At(1, 1), nullptr); // outside now
}

TEST_F(GameTest, FillBoardColoursByThirds)
{
    StartGame();
    struct Row
    {
        int m_iSizeX, m_iSizeY;
        std::vector<int> m_Types;
    };
    // The pattern is a run of type 1, an equal run of type 2 and the rest type 3, the run being
    // the tile count divided by three and rounded down: 10 tiles give 3, 3 and 4; 1 or 2 tiles
    // give runs of 0.
    const Row tmp_Rows[] = {
        {2, 2, {1, 2, 3, 3}}, {3, 1, {1, 2, 3}}, // 3 x 0.33333334 is just above 1
        {2, 1, {3, 3}},                          // third 0: every tile is of type 3
        {1, 1, {3}},          {5, 2, {1, 1, 1, 2, 2, 2, 3, 3, 3, 3}},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(std::to_string(tmp_Row.m_iSizeX) + " x " + std::to_string(tmp_Row.m_iSizeY));
        // Each row starts from an empty board before the size is changed.
        ClearBoard();
        g_xvSizeX.m_iValue = tmp_Row.m_iSizeX;
        g_xvSizeY.m_iValue = tmp_Row.m_iSizeY;
        FillBoard();
        EXPECT_EQ(g_iTotal, tmp_Row.m_iSizeX * tmp_Row.m_iSizeY);
        EXPECT_EQ(TypesByNumber(), tmp_Row.m_Types);
        EXPECT_EQ(TilesOnBoard(), g_iTotal); // every cell holds a tile, each number once
    }
}

TEST_F(GameTest, FillBoardPlacesEveryTileAtItsCellAndResetsTheGame)
{
    StartGame(GameSettings{4, 4, 3});
    // Values from an earlier game, set so the test can see FillBoard reset them.
    g_iNextNumber = 7;
    g_dElapsedTime = 12.0f;
    FillBoard();
    std::set<int> tmp_Numbers;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
        {
            const CGameElement* tmp_pTile = g_Board.At(x, y);
            ASSERT_NE(tmp_pTile, nullptr);
            // Cells are 40 x 30 from (100, 50), so cell (2, 1) is placed at (180, 80).
            EXPECT_EQ(tmp_pTile->m_fX, kTestLeft + x * kTestCellW);
            EXPECT_EQ(tmp_pTile->m_fY, kTestTop + y * kTestCellH);
            EXPECT_EQ(tmp_pTile->m_iState, kTileOnBoard);
            EXPECT_FALSE(tmp_pTile->IsRemoved());
            tmp_Numbers.insert(tmp_pTile->m_iNumber);
        }
    // Twelve distinct numbers running from 1 to 12 on twelve cells means each number is used
    // exactly once.
    EXPECT_EQ(tmp_Numbers.size(), 12u);
    EXPECT_EQ(*tmp_Numbers.begin(), 1);
    EXPECT_EQ(*tmp_Numbers.rbegin(), 12);
    EXPECT_EQ(g_iNextNumber, 1);
    EXPECT_EQ(g_dElapsedTime, 0.0f);
    EXPECT_EQ(g_iGameState, kStatePlaying);
    EXPECT_TRUE(g_bGameStarted);
    EXPECT_TRUE(Element("TILE_MW_TIME")->m_bVisible);
}

TEST_F(GameTest, TwoGamesInARowReallocateTheBoard)
{
    StartGame(GameSettings{4, 3, 2});
    StartNewGame();
    // GameSettings{4, 3, 2} makes the first board 3 cells wide.
    const CGameElement* tmp_pFirst = g_Board.At(0, 0);
    ASSERT_NE(tmp_pFirst, nullptr);
    EXPECT_EQ(g_Board.GetFirstDim(), 3);
    // Settings are read at every filling: the second board has the new size.
    g_xvSizeX.m_iValue = 5;
    StartNewGame();
    EXPECT_EQ(g_Board.GetFirstDim(), 5);
    EXPECT_EQ(g_Board.GetSecondDim(), 2);
    // The second board is 5 x 2, so it holds 10 tiles.
    EXPECT_EQ(TilesOnBoard(), 10);
    EXPECT_EQ(g_iTotal, 10);
}

TEST_F(GameTest, TileChecksRaiseGameErrorsInTheirOrder)
{
    StartGame(GameSettings{4, 3, 2});
    struct Row
    {
        float m_fX, m_fY;
        int m_iNumber, m_iType;
        const char* m_pszError;
    };
    const char* const kCoords = "Error in CGameElement::CGameElement: invalid element coords!";
    const char* const kNumber = "Error in CGameElement::CGameElement: invalid element number!";
    const char* const kType = "Error in CGameElement::CGameElement: invalid element type!";
    // On the 3 x 2 board numbers 1 to 6 and types 1 to 3 are accepted; coordinates left of or
    // above the board's origin are refused, while the rows that pass include a point 500 to the
    // right and below.
    const Row tmp_Rows[] = {
        {kTestLeft - 1, kTestTop, 1, 1, kCoords},
        {kTestLeft, kTestTop - 0.5f, 1, 1, kCoords},
        {kTestLeft - 1, kTestTop, 0, 0, kCoords}, // coordinates are checked first
        {kTestLeft, kTestTop, 0, 1, kNumber},
        {kTestLeft, kTestTop, 7, 1, kNumber}, // 3 x 2 tiles
        {kTestLeft, kTestTop, 7, 0, kNumber},
        {kTestLeft, kTestTop, 6, 0, kType},
        {kTestLeft, kTestTop, 6, 4, kType},
        {kTestLeft, kTestTop, 6, 3, ""},
        {kTestLeft + 500, kTestTop + 500, 1, 1, ""},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszError);
        CGameElement* tmp_pTile = nullptr;
        // When the constructor throws, the assignment never happens and tmp_pTile stays null; an
        // empty error string means it succeeded.
        const std::string tmp_strError = ErrorOf(
            [&] {
                tmp_pTile = new CGameElement(tmp_Row.m_fX, tmp_Row.m_fY, tmp_Row.m_iNumber,
                                             tmp_Row.m_iType);
            });
        EXPECT_EQ(tmp_strError, tmp_Row.m_pszError);
        // Only the rows that built a tile own one, and the test frees it here.
        if (tmp_pTile != nullptr)
        {
            EXPECT_EQ(tmp_pTile->m_iState, kTileOnBoard);
            EXPECT_EQ(tmp_pTile->m_iNumber, tmp_Row.m_iNumber);
            delete tmp_pTile;
        }
    }
}

TEST_F(GameTest, RedrawDrawsOneQuadPerTileAndOnePerDigitInTwoBatches)
{
    // Numbers 1 to 9 have one digit and 10 has two, so 10 tiles draw 10 + 11 quads of two
    // triangles each: 42 triangles.
    StartGame(GameSettings{4, 5, 2}); // numbers 1 to 10: eleven digits
    StartNewGame();
    PlatGfxDevice* tmp_pDevice = m_pVLA->m_pD3DDevice;
    tmp_pDevice->ResetCounters();
    m_pVLA->SceneBegin();
    RedrawBoard();
    m_pVLA->SceneEnd();
    EXPECT_EQ(tmp_pDevice->GetCounters().m_uiTriangles, 2u * (10 + 11));
    // The tiles in one batch and the numbers in another, not a switch of texture per tile.
    EXPECT_EQ(tmp_pDevice->GetCounters().m_uiDrawCalls, 2u);

    // A tile with a broken type is refused when drawn.
    CGameElement* tmp_pTile = g_Board.At(0, 0);
    // Type 0 is outside the accepted 1 to 3, so Redraw must refuse this tile.
    tmp_pTile->m_iType = 0;
    EXPECT_EQ(ErrorOf([tmp_pTile] { tmp_pTile->Redraw(); }),
              "Error in CGameElement::Redraw: invalid element type!");
    // The valid type is put back so later code sees a well-formed tile.
    tmp_pTile->m_iType = 1;
}

TEST_F(GameTest, NothingIsDrawnBeforeTheFirstGameOrOnTheMainScreenOnly)
{
    StartGame(GameSettings{4, 2, 2});
    PlatGfxDevice* tmp_pDevice = m_pVLA->m_pD3DDevice;
    tmp_pDevice->ResetCounters();
    m_pVLA->SceneBegin();
    RedrawBoard(); // no game yet: no board, no error
    m_pVLA->SceneEnd();
    EXPECT_EQ(tmp_pDevice->GetCounters().m_uiTriangles, 0u);
    // Before any game these calls must simply return; the test passes as long as neither throws.
    ClearBoard();         // guarded by the started flag
    RemoveClickedTiles(); // guarded by the state
}

TEST_F(GameTest, RemoveClickedTilesDeletesOnlyClickedTilesWhilePlaying)
{
    StartGame(GameSettings{4, 3, 2});
    StartNewGame();
    g_Board.At(1, 1)->m_iState = kTileClicked;
    // While this state is set a clicked tile must stay on the board.
    g_iGameState = kStateDialog;
    RemoveClickedTiles();
    EXPECT_NE(g_Board.At(1, 1), nullptr); // not while a dialog is open
    g_iGameState = kStatePlaying;
    RemoveClickedTiles();
    EXPECT_EQ(g_Board.At(1, 1), nullptr);
    // The 3 x 2 board had six tiles and one was removed.
    EXPECT_EQ(TilesOnBoard(), 5);
    ClearBoard();
    EXPECT_EQ(TilesOnBoard(), 0);
    EXPECT_TRUE(g_Board.IsAllocated()); // the allocation stays until the next filling
}

TEST_F(GameTest, TheLargestBoardThatFitsTheScreenIsPlayable)
{
    // The test board starts at (100, 50) with 40 x 30 cells: 17 x 18 reach (780, 590).
    StartGame(GameSettings{4, 17, 18});
    StartNewGame();
    EXPECT_EQ(TilesOnBoard(), 17 * 18);
    int x = 0;
    int y = 0;
    // TileCentre finds where the tile numbered 1 lies; clicking there must be taken as the right
    // next click on the full board.
    ASSERT_TRUE(TileCentre(1, x, y));
    ClickAt(x, y);
    EXPECT_EQ(g_iNextNumber, 2);
}
