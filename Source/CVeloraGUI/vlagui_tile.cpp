// CGUITile: see vlagui_tile.h.
#include "CVeloraGUI/vlagui_tile.h"

#include "CVelora/cvelora.h"

namespace
{
constexpr int kFileID = 312;

// One piece of a scheme: texture range first, then the position, then into the batch.
void DrawPiece(CVelora* fp_pVLA, float fp_fX, float fp_fY, float fp_fW, float fp_fH, float fp_fU0,
               float fp_fV0, float fp_fU1, float fp_fV1)
{
    // The texture range is set before the position and the render call, because SceneRender
    // submits the quad with whatever state was set last.
    fp_pVLA->VQuadSetTexCoords(1, fp_fU0, fp_fV0, fp_fU1, fp_fV1);
    fp_pVLA->VQuadSetPos(fp_fX, fp_fY, fp_fW, fp_fH, 0.5f);
    fp_pVLA->SceneRender();
}
} // namespace

CGUITile::CGUITile(const std::string& fp_strID) : CGUIElement(fp_strID) {}

void CGUITile::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_DRAWSCHEME:
        // Any number is kept: a bad scheme is reported when the tile is drawn.
        m_iDrawScheme = GUIValueToInt(fp_Value);
        break;
    case GUIPARAM_DRAWPARAMS:
        m_DrawParams = fp_Value.GetRect();
        // A zero, negative or NaN texture size throws here, before the division below could
        // produce an infinite or NaN ratio.
        if (!(m_DrawParams.x > 0.0f))
            ThrowGeneral("Invalid tile texture width!");
        if (!(m_DrawParams.y > 0.0f))
            ThrowGeneral("Invalid tile texture height!");
        // The ratio is the border's share of the texture. For example, an 8-pixel border on a
        // 64-pixel-wide texture gives 0.125, so U is split at 0, 0.125, 0.875 and 1.
        m_fBorderRatioX = m_DrawParams.w / m_DrawParams.x;
        m_fBorderRatioY = m_DrawParams.h / m_DrawParams.y;
        break;
    case GUIPARAM_TEXCOORDS:
        m_TexCoords = fp_Value.GetRect();
        break;
    default:
        CGUIElement::SetParam(fp_iID, fp_Value);
    }
}

void CGUITile::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_DRAWSCHEME:
        fp_Value.SetFloat(static_cast<float>(m_iDrawScheme));
        break;
    case GUIPARAM_DRAWPARAMS:
        fp_Value.SetRect(m_DrawParams);
        break;
    case GUIPARAM_TEXCOORDS:
        fp_Value.SetRect(m_TexCoords);
        break;
    default:
        CGUIElement::GetParam(fp_Value, fp_iID);
    }
}

// This adds only the checkpoint; every command goes to the element.
void CGUITile::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    CGUIElement::ExecuteCommand(fp_iCommand);
}

void CGUITile::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                      float fp_fParentG, float fp_fParentB, float fp_fParentA,
                      bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                      float fp_fShiftY)
{
    Checkpoint(kFileID);
    StandardUpdate(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                   fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
}

void CGUITile::Render()
{
    Checkpoint(kFileID);
    if (!m_bEffVisible)
        return;
    // The draw state is applied once, before the pieces are drawn. The children are drawn after
    // the tile, so they come out over it.
    ApplyDrawState();
    DrawScheme(m_EffRect);
    RenderChildren();
}

void CGUITile::DrawScheme(const GUIRECT& fp_Rect) const
{
    Checkpoint(kFileID);
    CVelora* tmp_pVLA = GetEngine();
    const float bx = m_DrawParams.w;
    const float by = m_DrawParams.h;
    const float rx = m_fBorderRatioX;
    const float ry = m_fBorderRatioY;
    // Borders keep their pixel size on screen; only the middle column and row stretch.
    const float tmp_fColX[3] = {fp_Rect.x, fp_Rect.x + bx, fp_Rect.x + fp_Rect.w - bx};
    const float tmp_fColW[3] = {bx, fp_Rect.w - 2.0f * bx, bx};
    const float tmp_fRowY[3] = {fp_Rect.y, fp_Rect.y + by, fp_Rect.y + fp_Rect.h - by};
    const float tmp_fRowH[3] = {by, fp_Rect.h - 2.0f * by, by};
    // These are the texture edges of the three columns and rows; entries i and i+1 bound piece i.
    const float tmp_fU[4] = {0.0f, rx, 1.0f - rx, 1.0f};
    const float tmp_fV[4] = {0.0f, ry, 1.0f - ry, 1.0f};

    // This draws one cell of the three-by-three grid, taking its screen rectangle and texture
    // range from the tables for that row and column.
    auto tmp_Cell = [&](int fp_iRow, int fp_iCol)
    {
        DrawPiece(tmp_pVLA, tmp_fColX[fp_iCol], tmp_fRowY[fp_iRow], tmp_fColW[fp_iCol],
                  tmp_fRowH[fp_iRow], tmp_fU[fp_iCol], tmp_fV[fp_iRow], tmp_fU[fp_iCol + 1],
                  tmp_fV[fp_iRow + 1]);
    };

    switch (m_iDrawScheme)
    {
    // In this scheme the tile's texture coords are used directly: their w and h are the far corner
    // (u1, v1), not a size.
    case 1:
        DrawPiece(tmp_pVLA, fp_Rect.x, fp_Rect.y, fp_Rect.w, fp_Rect.h, m_TexCoords.x,
                  m_TexCoords.y, m_TexCoords.w, m_TexCoords.h);
        break;
    case 2: // a row of three: the columns at full height
        for (int c = 0; c < 3; ++c)
            DrawPiece(tmp_pVLA, tmp_fColX[c], fp_Rect.y, tmp_fColW[c], fp_Rect.h, tmp_fU[c], 0.0f,
                      tmp_fU[c + 1], 1.0f);
        break;
    case 3: // a column of three: the rows at full width
        for (int r = 0; r < 3; ++r)
            DrawPiece(tmp_pVLA, fp_Rect.x, tmp_fRowY[r], fp_Rect.w, tmp_fRowH[r], 0.0f, tmp_fV[r],
                      1.0f, tmp_fV[r + 1]);
        break;
    case 4: // nine-slice
    case 5: // nine-slice frame without its middle
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (m_iDrawScheme == 4 || r != 1 || c != 1)
                    tmp_Cell(r, c);
        break;
    case 6: // nothing: an invisible container
        break;
    case 7: // a row of three from the texture's middle band
        for (int c = 0; c < 3; ++c)
            DrawPiece(tmp_pVLA, tmp_fColX[c], fp_Rect.y, tmp_fColW[c], fp_Rect.h, tmp_fU[c], ry,
                      tmp_fU[c + 1], 1.0f - ry);
        break;
    case 8: // a column of three from the texture's middle band
        for (int r = 0; r < 3; ++r)
            DrawPiece(tmp_pVLA, fp_Rect.x, tmp_fRowY[r], fp_Rect.w, tmp_fRowH[r], rx, tmp_fV[r],
                      1.0f - rx, tmp_fV[r + 1]);
        break;
    default:
        // An unknown scheme throws only when the tile is drawn, naming both the scheme and the
        // element.
        ThrowGame("Invalid drawing scheme. Scheme ID = " + std::to_string(m_iDrawScheme) +
                  " Element ID = " + m_strID);
    }
}
