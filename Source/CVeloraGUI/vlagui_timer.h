// CGUITimer (class "timer"): an invisible element that calls actions over time: one every frame,
// one with the progress of a fixed period (once or looped), and one at random intervals drawn in
// 0.1-second steps from the process-wide generator. Disabled, all its clocks stand still.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

class CGUITimer : public CGUIElement
{
public:
    explicit CGUITimer(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    // Drawing is the base's: a timer draws nothing.

    float m_fPeriod = 1.0f;
    bool m_bLooped = false;
    float m_fRandomMin = 0.0f;
    float m_fRandomMax = 0.1f;
    CGUIAction m_OnPermanent;
    CGUIAction m_OnFactor;
    CGUIAction m_OnRandom;
    float m_fPeriodClock = 0.0f;
    float m_fRandomClock = 0.0f;
    float m_fNextRandomTime = 0.1f;

private:
    // Draws the next random interval and restarts its clock.
    void Rearm();
};
