// CGUIAnimTile (class "animtile"): a flip-book tile. Its texture steps through frames taken from
// enumerations while colour, position, scale and rotation about a centre follow three-point
// curves over one cycle; it runs once, looped, or as a one-shot that hides itself at the end.
#pragma once

#include "CVeloraGUI/vlagui_tile.h"

#include <vector>

class CGUIAnimTile : public CGUITile
{
public:
    // Cycle times not above this are taken as this: progress stays a finite 0..1.
    static constexpr float kMinCycleTime = 0.0001f;

    explicit CGUIAnimTile(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    GUIRECT m_ColorBegin{1.0f, 1.0f, 1.0f, 0.0f};
    GUIRECT m_ColorMiddle{1.0f, 1.0f, 1.0f, 0.5f};
    GUIRECT m_ColorEnd{1.0f, 1.0f, 1.0f, 1.0f};
    GUIPOINT m_LocBegin;
    GUIPOINT m_LocMiddle;
    GUIPOINT m_LocEnd;
    GUIPOINT m_Center; // rotation centre, relative to the tile's position
    float m_fScaleBegin = 1.0f;
    float m_fScaleMiddle = 1.0f;
    float m_fScaleEnd = 1.0f;
    float m_fAngleBegin = 0.0f;
    float m_fAngleMiddle = 0.0f;
    float m_fAngleEnd = 0.0f;
    std::vector<int> m_Frames; // texture iIDs
    float m_fCycleTime = 0.1f;
    bool m_bLooped = false;
    bool m_bNoParentEnabled = true;
    bool m_bPlayingOnce = false;
    float m_fClock = 0.0f;
    float m_fK = 0.0f; // progress through the cycle, 0..1
    GUIPOINT m_AbsCenter;
    float m_fScale = 1.0f;
    float m_fAngle = 0.0f;
    int m_iFrame = 0;
};
