// The board: the two-dimensional array that never indexes outside its storage, the tile class
// CGameElement, the board geometry and the board functions that fill, clear, thin out and draw
// the board. The rules that move tiles from one state to the next live in gamerules.
#pragma once

#include <cstdint>

// Board geometry in screen pixels, set once from the board area's "coords".
struct BoardGeometry
{
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
};
extern BoardGeometry g_BoardGeometry;

// A two-dimensional array of T; indices outside it reach a spare cell that holds
// tOutOfBoundsValue before every access, so stray writes change nothing else.
template <typename T, T tOutOfBoundsValue> class T2DSafeArray
{
public:
    T2DSafeArray() = default;
    ~T2DSafeArray() { Free(); }
    T2DSafeArray(const T2DSafeArray&) = delete;
    T2DSafeArray& operator=(const T2DSafeArray&) = delete;

    T& At(int32_t fp_iFirst, int32_t fp_iSecond)
    {
        if (m_ppData == nullptr)
            throw "Error in T2DSafeArray<T, tOutOfBoundsValue>::At";
        m_OutOfBounds = tOutOfBoundsValue;
        if (fp_iFirst >= 0 && fp_iFirst < m_iFirstDim && fp_iSecond >= 0 &&
            fp_iSecond < m_iSecondDim)
            return m_ppData[fp_iFirst][fp_iSecond];
        return m_OutOfBounds;
    }

    // Frees the old storage and allocates fp_iFirst arrays of fp_iSecond cells (not
    // initialised).
    void Allocate(int32_t fp_iFirst, int32_t fp_iSecond)
    {
        Free();
        m_ppData = new T*[fp_iFirst];
        for (int32_t i = 0; i < fp_iFirst; ++i)
            m_ppData[i] = new T[fp_iSecond];
        m_iFirstDim = fp_iFirst;
        m_iSecondDim = fp_iSecond;
    }

    int32_t GetFirstDim() const { return m_iFirstDim; }
    int32_t GetSecondDim() const { return m_iSecondDim; }
    bool IsAllocated() const { return m_ppData != nullptr; }

private:
    void Free()
    {
        if (m_ppData == nullptr)
            return;
        for (int32_t i = 0; i < m_iFirstDim; ++i)
            delete[] m_ppData[i];
        delete[] m_ppData;
        m_ppData = nullptr;
    }

    int32_t m_iFirstDim = 0;
    int32_t m_iSecondDim = 0;
    T m_OutOfBounds = tOutOfBoundsValue;
    T** m_ppData = nullptr;
};

inline constexpr int32_t kTileOnBoard = 101;
inline constexpr int32_t kTileClicked = 102;

// One numbered tile of the board.
class CGameElement
{
public:
    // Raises a Game error for a corner left of or above the board, a number outside
    // 1..sizex * sizey or a type outside 1..3.
    CGameElement(float fp_fX, float fp_fY, int32_t fp_iNumber, int32_t fp_iType);

    // One tinted tile quad and the number on it.
    void Redraw();
    // The two halves of Redraw: the tile quad (raises a Game error for a type outside 1..3),
    // and the number.
    void DrawTile();
    void DrawNumber();
    bool IsRemoved() const { return m_iState == kTileClicked; }

    float m_fX;
    float m_fY;
    int32_t m_iNumber;
    int32_t m_iState;
    int32_t m_iType;
};

// The board: columns by rows of tile pointers, null where no tile is.
extern T2DSafeArray<CGameElement*, nullptr> g_Board;

// A new board of sizex * sizey tiles in random cells, coloured by thirds; resets the game.
void FillBoard();
// Deletes every tile (the allocation stays).
void ClearBoard();
// Deletes the tiles clicked this frame.
void RemoveClickedTiles();
// The board area's redraw action: draws every tile.
void RedrawBoard();
