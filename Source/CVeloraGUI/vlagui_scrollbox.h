// CGUIScrollBox (class "scrollbox"): a box whose children are laid out in content coordinates,
// shifted by its scroll offsets, clipped to its rectangle; children entirely outside it are
// updated as hidden and disabled, so they neither draw nor react.
#pragma once

#include "CVeloraGUI/vlagui_element.h"

class CGUIScrollBox : public CGUIElement
{
public:
    explicit CGUIScrollBox(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;
    void Render() override;

    float m_fScrollX = 0.0f;
    float m_fScrollY = 0.0f;
};
