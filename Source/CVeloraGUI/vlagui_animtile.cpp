// CGUIAnimTile: see vlagui_animtile.h.
#include "CVeloraGUI/vlagui_animtile.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_utils_demand.h"
#include "CVelora/cvelora_utils_num.h"
#include "CVeloraGUI/vlagui_main.h"
#include "CVeloraGUI/vlagui_window.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kFileID = 322;
}

CGUIAnimTile::CGUIAnimTile(const std::string& fp_strID) : CGUITile(fp_strID) {}

// Colour rects are read as red, green, blue and alpha in x, y, w and h, the order in which Update
// multiplies them with the parent colour.
void CGUIAnimTile::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_COLOR_BEGIN:
        m_ColorBegin = fp_Value.GetRect();
        break;
    case GUIPARAM_COLOR_MIDDLE:
        m_ColorMiddle = fp_Value.GetRect();
        break;
    case GUIPARAM_COLOR_END:
        m_ColorEnd = fp_Value.GetRect();
        break;
    case GUIPARAM_LOCATION_BEGIN:
        m_LocBegin = fp_Value.GetPoint();
        break;
    case GUIPARAM_LOCATION_MIDDLE:
        m_LocMiddle = fp_Value.GetPoint();
        break;
    case GUIPARAM_LOCATION_END:
        m_LocEnd = fp_Value.GetPoint();
        break;
    case GUIPARAM_LOCATION_CENTER:
        m_Center = fp_Value.GetPoint();
        break;
    case GUIPARAM_SCALE_BEGIN:
        m_fScaleBegin = fp_Value.GetFloat();
        break;
    case GUIPARAM_SCALE_MIDDLE:
        m_fScaleMiddle = fp_Value.GetFloat();
        break;
    case GUIPARAM_SCALE_END:
        m_fScaleEnd = fp_Value.GetFloat();
        break;
    case GUIPARAM_ANGLE_BEGIN:
        m_fAngleBegin = fp_Value.GetFloat();
        break;
    case GUIPARAM_ANGLE_MIDDLE:
        m_fAngleMiddle = fp_Value.GetFloat();
        break;
    case GUIPARAM_ANGLE_END:
        m_fAngleEnd = fp_Value.GetFloat();
        break;
    case GUIPARAM_ENUM_FRAMES:
    {
        // Appended, so several enumerations can make one animation.
        const CGUIEnum* tmp_pEnum = fp_Value.GetEnum();
        // A null enumeration stops the load with an error.
        if (tmp_pEnum == nullptr)
            ThrowGeneral("CGUIEnum pointer is NULL!");
        for (int i = 0; i < tmp_pEnum->GetCount(); ++i)
        {
            // Each name is demanded, which loads its texture on first use. A negative iID stops
            // the load, with the frames before it already appended.
            const int tmp_iTexture = DemandTexture(tmp_pEnum->GetValue(i));
            if (tmp_iTexture < 0)
                ThrowGeneral("Invalid texture ID!");
            m_Frames.push_back(tmp_iTexture);
        }
        break;
    }
    case GUIPARAM_TIME_ANIMCYCLE:
        // Stored as given; the update takes tiny or negative times as the smallest cycle.
        m_fCycleTime = fp_Value.GetFloat();
        // The clock restarts, so a new cycle time starts from the first frame.
        m_fClock = 0.0f;
        break;
    case GUIPARAM_LOOPED:
        m_bLooped = fp_Value.GetBool();
        break;
    case GUIPARAM_NOPARENTENABLED:
        m_bNoParentEnabled = fp_Value.GetBool();
        break;
    default:
        CGUITile::SetParam(fp_iID, fp_Value);
    }
}

void CGUIAnimTile::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_COLOR_BEGIN:
        fp_Value.SetRect(m_ColorBegin);
        break;
    case GUIPARAM_COLOR_MIDDLE:
        fp_Value.SetRect(m_ColorMiddle);
        break;
    case GUIPARAM_COLOR_END:
        fp_Value.SetRect(m_ColorEnd);
        break;
    case GUIPARAM_LOCATION_BEGIN:
        fp_Value.SetPoint(m_LocBegin);
        break;
    case GUIPARAM_LOCATION_MIDDLE:
        fp_Value.SetPoint(m_LocMiddle);
        break;
    case GUIPARAM_LOCATION_END:
        fp_Value.SetPoint(m_LocEnd);
        break;
    case GUIPARAM_LOCATION_CENTER:
        fp_Value.SetPoint(m_Center);
        break;
    case GUIPARAM_SCALE_BEGIN:
        fp_Value.SetFloat(m_fScaleBegin);
        break;
    case GUIPARAM_SCALE_MIDDLE:
        fp_Value.SetFloat(m_fScaleMiddle);
        break;
    case GUIPARAM_SCALE_END:
        fp_Value.SetFloat(m_fScaleEnd);
        break;
    case GUIPARAM_ANGLE_BEGIN:
        fp_Value.SetFloat(m_fAngleBegin);
        break;
    case GUIPARAM_ANGLE_MIDDLE:
        fp_Value.SetFloat(m_fAngleMiddle);
        break;
    case GUIPARAM_ANGLE_END:
        fp_Value.SetFloat(m_fAngleEnd);
        break;
    case GUIPARAM_TIME_ANIMCYCLE:
        fp_Value.SetFloat(m_fCycleTime);
        break;
    case GUIPARAM_LOOPED:
        fp_Value.SetBool(m_bLooped);
        break;
    case GUIPARAM_NOPARENTENABLED:
        fp_Value.SetBool(m_bNoParentEnabled);
        break;
    default:
        CGUITile::GetParam(fp_Value, fp_iID);
    }
}

void CGUIAnimTile::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    switch (fp_iCommand)
    {
    case GUICMD_ENABLE:
        // A running one-shot becomes an ordinary animation.
        m_bEnabled = true;
        m_bPlayingOnce = false;
        break;
    // GUICMD_PLAYONCE always restarts. This variant leaves a running one-shot alone and otherwise
    // behaves the same through the fallthrough.
    case GUICMD_PLAYONCE_UNLESS_PLAYING:
        if (m_bPlayingOnce)
            break;
        [[fallthrough]];
    case GUICMD_PLAYONCE:
        // The tile is made visible and enabled whatever its state, and starts again from the first
        // frame.
        m_fClock = 0.0f;
        m_bPlayingOnce = true;
        m_bEnabled = true;
        m_bVisible = true;
        break;
    default:
        CGUITile::ExecuteCommand(fp_iCommand);
    }
}

void CGUIAnimTile::Update(float fp_fParentX, float fp_fParentY, float, float, float fp_fParentR,
                          float fp_fParentG, float fp_fParentB, float fp_fParentA,
                          bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                          float fp_fShiftY)
{
    Checkpoint(kFileID);
    // A cycle time of 0 or -1 becomes 0.0001, so the division for k below is never by zero.
    const float tmp_fCycle = m_fCycleTime > kMinCycleTime ? m_fCycleTime : kMinCycleTime;
    // An animation with no frames is never effectively visible, but its clock still runs.
    m_bEffVisible = m_bVisible && fp_bParentVisible && !m_Frames.empty();
    // With m_bNoParentEnabled, true by default, a disabled parent does not stop the animation.
    m_bEffEnabled = m_bEnabled && (m_bNoParentEnabled || fp_bParentEnabled);
    // The clock advances only while enabled, so a disabled tile holds its current frame.
    if (m_bEffEnabled)
        m_fClock += GetGUIFrameTime();
    if (m_fClock >= tmp_fCycle)
    {
        // Wrap handling runs only on reaching the cycle end; a one-shot takes precedence over
        // looping.
        if (m_bPlayingOnce)
        {
            // The one-shot is over: it hides and disables itself.
            m_fClock = 0.0f;
            m_bEnabled = m_bVisible = m_bEffEnabled = m_bEffVisible = false;
            m_bPlayingOnce = false;
        }
        else if (m_bLooped)
        {
            // Example: a cycle of 1.0 and a clock of 2.3 after a long pause give 0.3, keeping the
            // phase.
            m_fClock = std::fmod(m_fClock, tmp_fCycle); // whole cycles taken off at once
        }
        else
        {
            // Rests on the last frame. Just short of the end is not short enough when the
            // cycle is as small as the margin itself: then it rests half a frame before the end.
            m_fClock = tmp_fCycle - kMinCycleTime;
            // Example with 4 frames: a cycle of 1.0 gives max(0.9999, 0.875) = 0.9999, frame 3. A
            // cycle of 0.0001 gives max(0, 0.0000875) = 0.0000875, so k is 0.875 and the frame is
            // still 3.
            if (!m_Frames.empty())
            {
                const float tmp_fCount = static_cast<float>(m_Frames.size());
                m_fClock = std::max(m_fClock, tmp_fCycle * (tmp_fCount - 0.5f) / tmp_fCount);
            }
        }
    }
    // After the steps above the clock is below the cycle, so k stays in 0..1.
    m_fK = m_fClock / tmp_fCycle;
    const float k = m_fK;
    // Every animated value is taken through its begin, middle and end points with the same k, via
    // CGUIWindow::Curve.
    auto tmp_Curve = [k](float b, float m, float e) { return CGUIWindow::Curve(b, m, e, k); };

    // The curves scale the parent colour. The defaults give alpha points 0, 0.5 and 1, while the
    // red, green and blue points stay 1.
    m_EffColor = {fp_fParentR * tmp_Curve(m_ColorBegin.x, m_ColorMiddle.x, m_ColorEnd.x),
                  fp_fParentG * tmp_Curve(m_ColorBegin.y, m_ColorMiddle.y, m_ColorEnd.y),
                  fp_fParentB * tmp_Curve(m_ColorBegin.w, m_ColorMiddle.w, m_ColorEnd.w),
                  fp_fParentA * tmp_Curve(m_ColorBegin.h, m_ColorMiddle.h, m_ColorEnd.h)};
    // Locations are offsets from the parent position minus the shift; the width and height of
    // m_EffRect are not set here.
    m_EffRect.x = tmp_Curve(m_LocBegin.x, m_LocMiddle.x, m_LocEnd.x) + fp_fParentX - fp_fShiftX;
    m_EffRect.y = tmp_Curve(m_LocBegin.y, m_LocMiddle.y, m_LocEnd.y) + fp_fParentY - fp_fShiftY;
    // The centre is rebuilt from the animated position each update, so scaling and rotation pivot
    // on a point that moves with the tile.
    m_AbsCenter = {m_Center.x + m_EffRect.x, m_Center.y + m_EffRect.y};
    m_fScale = tmp_Curve(m_fScaleBegin, m_fScaleMiddle, m_fScaleEnd);
    m_fAngle = tmp_Curve(m_fAngleBegin, m_fAngleMiddle, m_fAngleEnd);
    // k stays below 1, so the index stays inside the list; clamped all the same against
    // rounding at the end of the cycle.
    const int tmp_iCount = static_cast<int>(m_Frames.size());
    // Example: 4 frames and a k of 0.6 give 2.4, truncated to frame 2. With no frames the clamp
    // range is 0..0.
    m_iFrame = ClampToInt(static_cast<float>(tmp_iCount) * m_fK);
    m_iFrame = std::clamp(m_iFrame, 0, std::max(tmp_iCount - 1, 0));
    UpdateChildren();
}

void CGUIAnimTile::Render()
{
    Checkpoint(kFileID);
    // Hidden tiles and tiles without frames draw nothing, their children included.
    if (!m_bEffVisible || m_Frames.empty())
        return;
    CVelora* tmp_pVLA = GetEngine();
    if (m_iTechnique != -1)
        tmp_pVLA->TechApply(m_iTechnique);
    // Update clamped m_iFrame to the list, and the list only ever grows by appending, so the index
    // is valid here.
    tmp_pVLA->TexSet(m_Frames[static_cast<size_t>(m_iFrame)], 0);
    tmp_pVLA->VQuadSetColor(m_EffColor.x, m_EffColor.y, m_EffColor.w, m_EffColor.h);
    // Only scheme 1 applies scale and rotation, both about m_AbsCenter, and draws through
    // SceneRender.
    if (m_iDrawScheme != 1)
        DrawScheme(m_EffRect); // other schemes are neither scaled nor rotated
    else
    {
        tmp_pVLA->VQuadSetTexCoords(1, m_TexCoords.x, m_TexCoords.y, m_TexCoords.w, m_TexCoords.h);
        tmp_pVLA->VQuadSetPos(m_EffRect.x, m_EffRect.y, m_EffRect.w, m_EffRect.h, 0.5f);
        // A scale of 1 and an angle of 0 skip their transforms.
        if (m_fScale != 1.0f)
            tmp_pVLA->VQuadScale(m_AbsCenter.x, m_AbsCenter.y, m_fScale);
        if (m_fAngle != 0.0f)
            tmp_pVLA->VQuadRotate(m_AbsCenter.x, m_AbsCenter.y, m_fAngle);
        tmp_pVLA->SceneRender();
    }
    RenderChildren();
}
