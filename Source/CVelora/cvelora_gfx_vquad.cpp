// Quad primitive: shaping the quad template (position, rotation, scale, move, texture
// coordinates, colours, fog factor) and batching submitted quads into the locked vertex buffer,
// drawn 500 at a time with the shared index buffer.
#include "CVelora/cvelora.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kFileID = 117;

// value x 255 truncated toward zero, low 8 bits kept (values are not clamped).
uint32_t ChannelByte(float fp_fValue)
{
    const float tmp_fScaled = fp_fValue * 255.0f;
    // The bound is 2^31 - 128, the largest float below 2^31, so every value inside it converts to
    // int32 without overflow. For example, 1.0 gives 255 (0xFF), 1.5 gives 382.5, truncated to
    // 382, so 382 & 0xFF = 126, and -0.5 gives -127, whose low byte is 0x81 = 129.
    if (tmp_fScaled > -2147483520.0f && tmp_fScaled < 2147483520.0f)
        return static_cast<uint32_t>(static_cast<int32_t>(tmp_fScaled)) & 0xFFu;
    // Beyond 32 bits (or not a number): the low bits of the truncated value, NaN as 0.
    const double tmp_dScaled = std::trunc(static_cast<double>(tmp_fScaled));
    // Infinity, and NaN (which fails both comparisons above), end here as 0.
    if (!std::isfinite(tmp_dScaled))
        return 0;
    // fmod keeps the sign, so -1 stays -1 and its two's-complement low byte is 255, matching the
    // int32 branch. For finite doubles fmod is exact, so the result is the true low byte.
    return static_cast<uint32_t>(static_cast<int64_t>(std::fmod(tmp_dScaled, 256.0))) & 0xFFu;
}

// Texture coordinates of one set on the four corners (top-left, top-right, bottom-right,
// bottom-left).
template <float VLAVERTEX::*U, float VLAVERTEX::*V>
void SetQuadTexCoords(VLAVERTEX (&fp_Quad)[4], float fp_fLeft, float fp_fTop, float fp_fRight,
                      float fp_fBottom)
{
    // The corner order matches the index buffer, which splits corners 0-1-2 and 0-2-3 into two
    // triangles.
    fp_Quad[0].*U = fp_fLeft;
    fp_Quad[0].*V = fp_fTop;
    fp_Quad[1].*U = fp_fRight;
    fp_Quad[1].*V = fp_fTop;
    fp_Quad[2].*U = fp_fRight;
    fp_Quad[2].*V = fp_fBottom;
    fp_Quad[3].*U = fp_fLeft;
    fp_Quad[3].*V = fp_fBottom;
}

uint32_t PackColor(float fp_fR, float fp_fG, float fp_fB, float fp_fA)
{
    // Alpha goes in the top byte, then red, green and blue, so (1, 0, 0, 1) packs to 0xFFFF0000.
    return ChannelByte(fp_fA) << 24 | ChannelByte(fp_fR) << 16 | ChannelByte(fp_fG) << 8 |
           ChannelByte(fp_fB);
}

// White with the fog factor of depth z in alpha.
uint32_t FogSpecular(float fp_fZ)
{
    uint32_t tmp_uiFog;
    // Rounded and clamped to 0..255, so z = 0.5 gives 127.5 + 0.5, truncated to 128.
    if (fp_fZ >= 1.0f)
        tmp_uiFog = 255;
    else if (fp_fZ <= 0.0f)
        tmp_uiFog = 0;
    else
        tmp_uiFog = static_cast<uint32_t>(fp_fZ * 255.0f + 0.5f);
    return tmp_uiFog << 24 | 0x00FFFFFFu;
}

void CheckVertex(int fp_iVertex)
{
    if (fp_iVertex < 0 || fp_iVertex > 3)
        ThrowGame("Wrong vertex number: must be 0 to 3");
}
} // namespace

void CVelora::VQuadSetPos(float fp_fX, float fp_fY, float fp_fWidth, float fp_fHeight, float fp_fZ)
{
    // Corners run top-left, top-right, bottom-right, bottom-left, so x = 10 and width = 20 give
    // 10, 30, 30, 10.
    const float tmp_fX[4] = {fp_fX, fp_fX + fp_fWidth, fp_fX + fp_fWidth, fp_fX};
    const float tmp_fY[4] = {fp_fY, fp_fY, fp_fY + fp_fHeight, fp_fY + fp_fHeight};
    for (int i = 0; i < 4; ++i)
    {
        m_QuadTemplate[i].m_fX = tmp_fX[i];
        m_QuadTemplate[i].m_fY = tmp_fY[i];
        m_QuadTemplate[i].m_fZ = fp_fZ;
        // With fog off, the specular colour is left as it was.
        if (m_bFogOn)
            m_QuadTemplate[i].m_uiSpecular = FogSpecular(fp_fZ);
    }
}

void CVelora::VQuadSetPosByVertex(int fp_iVertex, float fp_fX, float fp_fY, float fp_fZ)
{
    CheckVertex(fp_iVertex);
    VLAVERTEX& v = m_QuadTemplate[fp_iVertex];
    v.m_fX = fp_fX;
    v.m_fY = fp_fY;
    v.m_fZ = fp_fZ;
    if (m_bFogOn)
        v.m_uiSpecular = FogSpecular(fp_fZ);
}

void CVelora::VQuadRotate(float fp_fCX, float fp_fCY, float fp_fAngle)
{
    // Converts degrees to radians (pi / 180).
    const float tmp_fA = fp_fAngle * 0.017453292f;
    const float tmp_fCos = std::cos(tmp_fA), tmp_fSin = std::sin(tmp_fA);
    for (VLAVERTEX& v : m_QuadTemplate)
    {
        // Both offsets are taken before either coordinate changes, so the new y uses the old x.
        // Relative to the centre, (1, 0) at 90 degrees becomes (0, 1).
        const float tmp_fDX = v.m_fX - fp_fCX, tmp_fDY = v.m_fY - fp_fCY;
        v.m_fX = fp_fCX + tmp_fCos * tmp_fDX - tmp_fSin * tmp_fDY;
        v.m_fY = fp_fCY + tmp_fCos * tmp_fDY + tmp_fSin * tmp_fDX;
    }
}

void CVelora::VQuadScale(float fp_fCX, float fp_fCY, float fp_fFactor)
{
    for (VLAVERTEX& v : m_QuadTemplate)
    {
        // Scales about the centre: with the centre at (0, 0) and a factor of 2, (3, 4) becomes (6,
        // 8).
        v.m_fX = fp_fCX + (v.m_fX - fp_fCX) * fp_fFactor;
        v.m_fY = fp_fCY + (v.m_fY - fp_fCY) * fp_fFactor;
    }
}

void CVelora::VQuadMove(float fp_fDX, float fp_fDY, float fp_fDZ)
{
    for (VLAVERTEX& v : m_QuadTemplate)
    {
        v.m_fX += fp_fDX;
        v.m_fY += fp_fDY;
        v.m_fZ += fp_fDZ;
        // Keeps the fog factor consistent with the depth, as positioning does.
        if (m_bFogOn)
            v.m_uiSpecular = FogSpecular(v.m_fZ);
    }
}

void CVelora::VQuadSetTexCoords(int fp_iSet, float fp_fULeft, float fp_fVTop, float fp_fURight,
                                float fp_fVBottom)
{
    // Runs for every quad drawn: the set is chosen once, so each case is eight plain stores.
    if (fp_iSet == 1)
        SetQuadTexCoords<&VLAVERTEX::m_fTU1, &VLAVERTEX::m_fTV1>(m_QuadTemplate, fp_fULeft,
                                                                 fp_fVTop, fp_fURight, fp_fVBottom);
    else if (fp_iSet == 2)
        SetQuadTexCoords<&VLAVERTEX::m_fTU2, &VLAVERTEX::m_fTV2>(m_QuadTemplate, fp_fULeft,
                                                                 fp_fVTop, fp_fURight, fp_fVBottom);
    else
        ThrowGame("Wrong texture coordinates set number: must be 1 or 2");
}

void CVelora::VQuadSetColor(float fp_fR, float fp_fG, float fp_fB, float fp_fA)
{
    const uint32_t tmp_uiColor = PackColor(fp_fR, fp_fG, fp_fB, fp_fA);
    for (int i = 0; i < 4; ++i)
    {
        m_QuadTemplate[i].m_uiDiffuse = tmp_uiColor;
        // The alpha is also kept as the float given, unrounded and unwrapped, beside its packed
        // byte.
        m_fQuadAlpha[i] = fp_fA;
    }
}

void CVelora::VQuadSetColorByVertex(int fp_iVertex, float fp_fR, float fp_fG, float fp_fB,
                                    float fp_fA)
{
    CheckVertex(fp_iVertex);
    m_QuadTemplate[fp_iVertex].m_uiDiffuse = PackColor(fp_fR, fp_fG, fp_fB, fp_fA);
    m_fQuadAlpha[fp_iVertex] = fp_fA;
}

void CVelora::VQuadFillIndexBuffer()
{
    Checkpoint(kFileID);
    uint8_t* tmp_pBytes = nullptr;
    if (m_pIB->Lock(0, 0, &tmp_pBytes, 0) != PLAT_OK)
        ThrowGeneral("Cannot lock index buffer!");
    uint16_t* tmp_pIndex = reinterpret_cast<uint16_t*>(tmp_pBytes);
    // Indices are 16-bit, so 4 × kVQuadBatchSize must stay within 65536. Quad k uses vertices
    // 4k..4k+3, so k = 1 gives 4, 5, 6, 4, 6, 7.
    for (int k = 0; k < kVQuadBatchSize; ++k)
    {
        const uint16_t b = static_cast<uint16_t>(4 * k);
        // top-left, top-right, bottom-right; top-left, bottom-right, bottom-left
        const uint16_t tmp_Quad[6] = {
            b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
            b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::memcpy(tmp_pIndex + 6 * k, tmp_Quad, sizeof(tmp_Quad));
    }
    if (m_pIB->Unlock() != PLAT_OK)
        ThrowGeneral("Cannot unlock index buffer!");
}

namespace
{
void DrawBatch(PlatGfxDevice* fp_pDevice, int fp_iCount)
{
    // Four vertices and two triangles per quad: 3 quads draw 12 vertices as 6 triangles.
    fp_pDevice->DrawIndexedPrimitive(PLATPT_TRIANGLELIST, 0, 4 * static_cast<uint32_t>(fp_iCount),
                                     0, 2 * static_cast<uint32_t>(fp_iCount));
}
} // namespace

void CVelora::VQuadBeginBatch()
{
    Checkpoint(kFileID);
    // The count is cleared before the lock, so a failed lock leaves an empty batch.
    m_iBatchCount = 0;
    uint8_t* tmp_pBytes = nullptr;
    // After a failed reset there is no vertex buffer until the next successful one.
    if (m_pVB == nullptr || m_pVB->Lock(0, 0, &tmp_pBytes, PLATLOCK_DISCARD) != PLAT_OK)
        ThrowGeneral("Cannot lock vertex buffer!");
    // A non-null pointer marks an open batch; add, flush, end and drop all test it.
    m_pBatchData = reinterpret_cast<VLAVERTEX*>(tmp_pBytes);
    if (m_pD3DDevice->SetStreamSource(0, m_pVB, sizeof(VLAVERTEX)) != PLAT_OK)
        ThrowGeneral("Cannot set stream source!");
}

void CVelora::VQuadAddToBatch()
{
    // Outside a batch the quad is ignored without an error.
    if (m_pBatchData == nullptr)
        return;
    // Shifting by half a pixel maps texel centres onto pixel centres.
    for (VLAVERTEX& v : m_QuadTemplate)
    {
        v.m_fX -= 0.5f;
        v.m_fY -= 0.5f;
    }
    // Quad n fills vertex slots 4n..4n+3, the slots its indices in the index buffer name.
    std::memcpy(m_pBatchData + 4 * m_iBatchCount, m_QuadTemplate, sizeof(m_QuadTemplate));
    // A full batch is drawn at once and the buffer relocked, so adding can go on without limit.
    if (++m_iBatchCount == kVQuadBatchSize)
        VQuadFlushBatch();
}

void CVelora::VQuadFlushBatch()
{
    if (m_iBatchCount == 0 || m_pBatchData == nullptr)
        return;
    Checkpoint(kFileID);
    if (m_pVB->Unlock() != PLAT_OK)
        ThrowGeneral("Cannot unlock vertex buffer!");
    // Cleared before drawing, so if the draw or the relock throws, later adds see no open batch.
    m_pBatchData = nullptr;
    DrawBatch(m_pD3DDevice, m_iBatchCount);
    m_iBatchCount = 0;
    uint8_t* tmp_pBytes = nullptr;
    // The relock starts the next batch at slot 0, as VQuadBeginBatch does.
    if (m_pVB->Lock(0, 0, &tmp_pBytes, PLATLOCK_DISCARD) != PLAT_OK)
        ThrowGeneral("Cannot lock vertex buffer!");
    m_pBatchData = reinterpret_cast<VLAVERTEX*>(tmp_pBytes);
}

void CVelora::VQuadEndBatch()
{
    if (m_pBatchData == nullptr)
        return;
    Checkpoint(kFileID);
    // Cleared before Unlock, so even a failed unlock closes the batch and a second end call
    // returns at once.
    m_pBatchData = nullptr;
    if (m_pVB->Unlock() != PLAT_OK)
        ThrowGeneral("Cannot unlock vertex buffer!");
    if (m_iBatchCount > 0)
        DrawBatch(m_pD3DDevice, m_iBatchCount);
    m_iBatchCount = 0;
}

void CVelora::VQuadDropBatch()
{
    if (m_pBatchData == nullptr)
        return;
    // Abandons the batch: nothing is drawn and the unlock result is ignored.
    m_pVB->Unlock();
    m_pBatchData = nullptr;
    m_iBatchCount = 0;
}
