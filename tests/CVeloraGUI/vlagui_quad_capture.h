// Capturing the quads an element draws: the quads written into the engine's batch between a
// fresh batch and the end of the drawing, read back as screen rectangles with their texture
// ranges and colours. A texture or technique change draws the pending batch, so a capture holds
// the quads since the last such change: capture elements that keep one texture and technique.
#pragma once

#include "CVelora/cvelora.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

struct CapturedQuad
{
    float x, y, w, h;     // screen rectangle, before the batch's half-pixel shift
    float u0, v0, u1, v1; // texture set 1: top-left and bottom-right
    uint32_t uiColor = 0; // ARGB of the top-left vertex

    bool operator==(const CapturedQuad& o) const
    {
        return x == o.x && y == o.y && w == o.w && h == o.h && u0 == o.u0 && v0 == o.v0 &&
               u1 == o.u1 && v1 == o.v1;
    }
};

inline std::ostream& operator<<(std::ostream& os, const CapturedQuad& q)
{
    return os << "(" << q.x << ", " << q.y << ", " << q.w << ", " << q.h << " | u " << q.u0 << ".."
              << q.u1 << " v " << q.v0 << ".." << q.v1 << ")";
}

// Runs fp_Draw inside a fresh batch and returns the quads it left in the batch, in order.
inline std::vector<CapturedQuad> CaptureQuads(CVelora* fp_pVLA,
                                              const std::function<void()>& fp_Draw)
{
    fp_pVLA->VQuadBeginBatch();
    fp_Draw();
    std::vector<CapturedQuad> tmp_Quads;
    for (int i = 0; i < fp_pVLA->m_iBatchCount; ++i)
    {
        const VLAVERTEX* v = fp_pVLA->m_pBatchData + 4 * i; // top-left, top-right, bottom-right
        tmp_Quads.push_back({v[0].m_fX + 0.5f, v[0].m_fY + 0.5f, v[1].m_fX - v[0].m_fX,
                             v[2].m_fY - v[1].m_fY, v[0].m_fTU1, v[0].m_fTV1, v[2].m_fTU1,
                             v[2].m_fTV1, v[0].m_uiDiffuse});
    }
    fp_pVLA->VQuadEndBatch();
    return tmp_Quads;
}
