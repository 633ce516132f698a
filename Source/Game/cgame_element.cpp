// The board and its tiles (see cgame_element.h).
#include "Game/cgame_element.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"
#include "CVeloraGUI/vlagui_params.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"

#include <cstdlib>
#include <string>

// Written from the board area's coords by ReadBoardGeometry before any tile is built; the
// constructor, the drawing code and FillBoard read it.
BoardGeometry g_BoardGeometry;
// Indexed as [column x][row y]. Any index outside the allocation reads nullptr from the spare
// cell, so an out-of-range lookup behaves like an empty cell.
T2DSafeArray<CGameElement*, nullptr> g_Board;

namespace
{
constexpr int kFileID = 1011;
constexpr int kBoardFileID = 1013;    // board filling
constexpr int kTeardownFileID = 1023; // board teardown
// Splits the tile numbers into three colour bands. The float product is truncated, so 10 tiles
// give 3 (10 × 0.33333334 = 3.3333334).
constexpr float kOneThird = 0.33333334f;
// Where the number starts inside its cell: 5/13 of the width for one digit, 10/43 for two,
// 5/17 of the height; they centre the numbers for the game's font.
constexpr float kOneDigitX = 0.3846154f;
constexpr float kTwoDigitsX = 0.23255813f;
constexpr float kTextY = 0.29411763f;
} // namespace

CGameElement::CGameElement(float fp_fX, float fp_fY, int32_t fp_iNumber, int32_t fp_iType)
{
    Checkpoint(kFileID);
    // The negated comparison also rejects NaN coordinates, because every comparison with NaN is
    // false.
    if (!(fp_fX >= g_BoardGeometry.m_fLeft && fp_fY >= g_BoardGeometry.m_fTop))
        ThrowGame("Error in CGameElement::CGameElement: invalid element coords!");
    // The upper bound uses the live sizex and sizey settings, so a number is valid only for the
    // board being built.
    if (fp_iNumber < 1 || fp_iNumber > g_xvSizeX.m_iValue * g_xvSizeY.m_iValue)
        ThrowGame("Error in CGameElement::CGameElement: invalid element number!");
    if (fp_iType < 1 || fp_iType > 3)
        ThrowGame("Error in CGameElement::CGameElement: invalid element type!");
    m_fX = fp_fX;
    m_fY = fp_fY;
    m_iNumber = fp_iNumber;
    m_iType = fp_iType;
    // Every tile starts on the board. HandleClick moves it to kTileClicked, and RemoveClickedTiles
    // then deletes it.
    m_iState = kTileOnBoard;
}

void CGameElement::Redraw()
{
    Checkpoint(kFileID);
    DrawTile();
    DrawNumber();
}

void CGameElement::DrawTile()
{
    Checkpoint(kFileID);
    if (m_iType < 1 || m_iType > 3)
        ThrowGame("Error in CGameElement::Redraw: invalid element type!");
    // The type picks a row of colour settings: type 2 uses color2r, color2g and color2b. The check
    // above keeps the index inside 0..2.
    const CXMLVarFloat* tmp_pColor = g_xvColor[m_iType - 1];
    g_pVLA->VQuadSetColor(tmp_pColor[0].m_fValue, tmp_pColor[1].m_fValue, tmp_pColor[2].m_fValue,
                          1.0f);
    g_pVLA->VQuadSetPos(m_fX, m_fY, g_BoardGeometry.m_fCellWidth, g_BoardGeometry.m_fCellHeight,
                        0.5f);
    g_pVLA->VQuadSetTexCoords(1, 0.0f, 0.0f, 1.0f, 1.0f);
    g_pVLA->TechApply(g_sidStd2);
    g_pVLA->TexSet(g_sidTile, 0);
    g_pVLA->SceneRender();
}

void CGameElement::DrawNumber()
{
    Checkpoint(kFileID);
    const std::string tmp_strText = std::to_string(m_iNumber);
    g_pVLA->FontSet(g_sidFont);
    // One-digit numbers start further into the cell. With a 43-pixel cell, 7 starts 16.5 pixels in
    // and 12 starts 10 pixels in.
    const float tmp_fTX = m_fX + g_BoardGeometry.m_fCellWidth *
                                     (m_iNumber >= 1 && m_iNumber <= 9 ? kOneDigitX : kTwoDigitsX);
    const float tmp_fTY = m_fY + g_BoardGeometry.m_fCellHeight * kTextY;
    g_pVLA->FontDrawTextEx(tmp_strText.c_str(), tmp_fTX, tmp_fTY, 0, 0, 1.0f, true, 0.8f, 0.0f,
                           0.0f);
}

void FillBoard()
{
    Checkpoint(kBoardFileID);
    const int32_t tmp_iSizeX = g_xvSizeX.m_iValue;
    const int32_t tmp_iSizeY = g_xvSizeY.m_iValue;
    if (tmp_iSizeX > 0 && tmp_iSizeY > 0)
        g_Board.Allocate(tmp_iSizeX, tmp_iSizeY);
    // Allocate leaves the cells uninitialised. Each cell is nulled here because the placement loop
    // treats a null cell as free.
    for (int32_t x = 0; x < tmp_iSizeX; ++x)
        for (int32_t y = 0; y < tmp_iSizeY; ++y)
            g_Board.At(x, y) = nullptr;

    g_iTotal = tmp_iSizeX * tmp_iSizeY;
    // For a 4 × 4 board, 16 × 0.33333334 truncates to 5. Numbers 1–5 get type 1, 6–10 get type 2
    // and 11–16 get type 3.
    const int32_t tmp_iThird = static_cast<int32_t>(static_cast<float>(g_iTotal) * kOneThird);
    if (g_iTotal >= 1)
    {
        int32_t n = 1;
        // Random cells are drawn until a free one turns up, so each number lands in a random empty
        // cell. The loop ends only once all g_iTotal cells hold a tile.
        while (n <= g_iTotal)
        {
            const int32_t x = std::rand() % tmp_iSizeX;
            const int32_t y = std::rand() % tmp_iSizeY;
            if (g_Board.At(x, y) != nullptr)
                continue;
            const int32_t tmp_iType = n <= tmp_iThird ? 1 : (n <= 2 * tmp_iThird ? 2 : 3);
            // The corner comes from the column and row: with left 100 and cell width 40, column 2
            // starts at x = 180.
            g_Board.At(x, y) = new CGameElement(
                g_BoardGeometry.m_fLeft + static_cast<float>(x) * g_BoardGeometry.m_fCellWidth,
                g_BoardGeometry.m_fTop + static_cast<float>(y) * g_BoardGeometry.m_fCellHeight, n,
                tmp_iType);
            ++n;
        }
    }

    // A new game waits for number 1, restarts the clock and enters the playing state, and the
    // clock tile is shown.
    g_iNextNumber = 1;
    g_bGameStarted = true;
    g_dElapsedTime = 0.0;
    g_iGameState = kStatePlaying;
    g_pGUI->SetElementParam("TILE_MW_TIME", GUIPARAM_VISIBLE, CGUIValue(true));
}

void ClearBoard()
{
    Checkpoint(kTeardownFileID);
    // Before the first FillBoard the board is unallocated, and At would throw. g_bGameStarted is
    // set only by FillBoard.
    if (!g_bGameStarted || g_xvSizeX.m_iValue <= 0)
        return;
    for (int32_t x = 0; x < g_xvSizeX.m_iValue; ++x)
        for (int32_t y = 0; y < g_xvSizeY.m_iValue; ++y)
        {
            // Taken by reference so that nulling the pointer writes into the board itself.
            CGameElement*& tmp_pCell = g_Board.At(x, y);
            delete tmp_pCell;
            tmp_pCell = nullptr;
        }
}

void RemoveClickedTiles()
{
    Checkpoint(kTeardownFileID);
    // Skipped while no game runs or a dialog is open; otherwise this runs each frame after the GUI
    // update.
    if (g_iGameState == kStateNoGame || g_iGameState == kStateDialog || g_xvSizeX.m_iValue <= 0)
        return;
    for (int32_t x = 0; x < g_xvSizeX.m_iValue; ++x)
        for (int32_t y = 0; y < g_xvSizeY.m_iValue; ++y)
        {
            CGameElement*& tmp_pCell = g_Board.At(x, y);
            if (tmp_pCell != nullptr && tmp_pCell->IsRemoved())
            {
                delete tmp_pCell;
                tmp_pCell = nullptr;
            }
        }
}

void RedrawBoard()
{
    Checkpoint(kFileID);
    // Keeps At from throwing when the board area is drawn before any board exists.
    if (g_iGameState == kStateNoGame || !g_bGameStarted)
        return;
    // Every tile, then every number: the picture is the same (no tile reaches into another
    // cell), and the quads of each pass share a texture and a technique, so each pass is drawn
    // in one batch instead of switching between the tile and the font twice per tile.
    for (int32_t x = 0; x < g_xvSizeX.m_iValue; ++x)
        for (int32_t y = 0; y < g_xvSizeY.m_iValue; ++y)
            if (CGameElement* tmp_pTile = g_Board.At(x, y))
                tmp_pTile->DrawTile();
    for (int32_t x = 0; x < g_xvSizeX.m_iValue; ++x)
        for (int32_t y = 0; y < g_xvSizeY.m_iValue; ++y)
            if (CGameElement* tmp_pTile = g_Board.At(x, y))
                tmp_pTile->DrawNumber();
}
