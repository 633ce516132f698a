// CGUIAdvTile (class "advtile"): a tile that reports the pointer entering and leaving, clicks of
// the left button over it and a hot key. Input is polled only while it is effectively visible and
// enabled.
#pragma once

#include "CVeloraGUI/vlagui_tile.h"

#include <cstdint>

class CGUIAdvTile : public CGUITile
{
public:
    explicit CGUIAdvTile(const std::string& fp_strID);

    void SetParam(int fp_iID, const CGUIValue& fp_Value) override;
    void GetParam(CGUIValue& fp_Value, int fp_iID) override;
    void ExecuteCommand(int fp_iCommand) override;
    void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                float fp_fShiftY) override;

    CGUIAction m_OnGotFocus;
    CGUIAction m_OnLostFocus;
    CGUIAction m_OnClick;
    CGUIAction m_OnHotKey;
    uint8_t m_uiHotKey = 0; // key code, 0 none
    bool m_bOver = false;   // pointer over the tile in the last handled frame
    bool m_bPrevOver = false;
};
