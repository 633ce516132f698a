// CGUIElement: the base of every GUI element (text ID, place in the tree, common parameters
// and commands, the effective values the per-frame update derives from the parent). Elements never
// see XML: they receive CGUIValues.
#pragma once

#include "CVeloraGUI/vlagui_params.h"
#include "CVeloraGUI/vlagui_value.h"

#include <string>
#include <vector>

class CGUIElement
{
public:
    explicit CGUIElement(const std::string& fp_strID);
    CGUIElement(const CGUIElement&) = delete;
    CGUIElement& operator=(const CGUIElement&) = delete;

    // Virtual operations, in slot order. Derived classes handle their own parameter numbers and
    // commands and pass every other one to their base, so the base's errors end every chain.
    virtual ~CGUIElement();
    virtual void SetParent(CGUIElement* fp_pParent);
    virtual void UpdateChildren();
    virtual void SetParam(int fp_iID, const CGUIValue& fp_Value);
    virtual void GetParam(CGUIValue& fp_Value, int fp_iID);
    virtual void ExecuteCommand(int fp_iCommand);
    virtual void Update(float fp_fParentX, float fp_fParentY, float fp_fParentW, float fp_fParentH,
                        float fp_fParentR, float fp_fParentG, float fp_fParentB, float fp_fParentA,
                        bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                        float fp_fShiftY);
    virtual void Render();

    void AddChild(CGUIElement* fp_pElement);
    // Stable ascending sort of the children by z-order; during a pass over the children it waits
    // for the end of the pass, so that no child is visited twice or skipped.
    void SortChildren();
    void RenderChildren();
    bool IsMouseOver() const;
    void CheckTip();
    const GUIRECT& GetCoords() const { return m_Coords; }
    const std::string& GetID() const { return m_strID; }

    // Update of a child with this element's effective values and no shift.
    void UpdateChild(CGUIElement* fp_pChild) const;

    // ---- fields (read by the manager, the other classes and the game) ----
    std::string m_strID;
    std::string m_strClassName; // the registered class it was made as (set by the manager)
    CGUIElement* m_pParent = nullptr;
    std::vector<CGUIElement*> m_Children; // not owned: the manager owns every element
    int m_iZOrder = 0;
    GUIRECT m_Coords;      // x, y relative to the parent's effective position
    int m_iTechnique = -1; // technique iID, -1 none
    int m_iTexture = -1;   // texture iID, -1 none
    GUIRECT m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bVisible = false;
    bool m_bEnabled = false;
    int m_iTip = -1; // element number of the tip element, -1 none
    int m_iTag = 0;
    int m_iDepth = 0; // levels below the root "DESKTOP" (set by the manager)

    GUIRECT m_EffColor{1.0f, 1.0f, 1.0f, 1.0f};
    GUIRECT m_EffRect; // absolute screen position and size
    bool m_bEffVisible = false;
    bool m_bEffEnabled = false;

protected:
    // Marks a pass over m_Children (update or drawing) for the scope of the pass: the loop goes
    // by index and sees children appended meanwhile, and a z-order change of a child waits.
    class CChildPass
    {
    public:
        explicit CChildPass(CGUIElement& fp_Parent);
        ~CChildPass();
        CChildPass(const CChildPass&) = delete;
        CChildPass& operator=(const CChildPass&) = delete;

    private:
        CGUIElement& m_Parent;
    };

    // Steps 1 to 3 of the standard update: effective colour, position, visible and enabled.
    void UpdateEffective(float fp_fParentX, float fp_fParentY, float fp_fParentR, float fp_fParentG,
                         float fp_fParentB, float fp_fParentA, bool fp_bParentVisible,
                         bool fp_bParentEnabled, float fp_fShiftX, float fp_fShiftY);
    // The whole standard update: UpdateEffective, CheckTip, UpdateChildren.
    void StandardUpdate(float fp_fParentX, float fp_fParentY, float fp_fParentR, float fp_fParentG,
                        float fp_fParentB, float fp_fParentA, bool fp_bParentVisible,
                        bool fp_bParentEnabled, float fp_fShiftX, float fp_fShiftY);
    // The drawing state of the standard drawing: technique, texture on stage 0 (each when set)
    // and the effective colour as the quad colour.
    void ApplyDrawState() const;
    // Plays one of the element's sounds (PlayGUISound) while it is effectively enabled.
    void PlayElementSound(int fp_iSound) const;

    [[noreturn]] void ThrowUnknownSetParam(int fp_iID) const;
    [[noreturn]] void ThrowNotATip(const std::string& fp_strTip) const;
    [[noreturn]] void ThrowUnknownGetParam(int fp_iID) const;
    [[noreturn]] void ThrowUnknownCommand(int fp_iCommand) const;

private:
    void SortChildrenNow();

    int m_iChildPasses = 0;      // passes over m_Children running (an action may start another)
    bool m_bSortPending = false; // a z-order changed during a pass
};

// Clipping of labels, list boxes and scroll boxes: for its lifetime the viewport is the given
// rectangle (truncated) within the clip already in force; when it ends the clip before it comes
// back, the whole screen after the outermost one. So a clipped element inside a clipped one
// leaves its parent's clip in force for the siblings drawn after it.
class CGUIClip
{
public:
    explicit CGUIClip(const GUIRECT& fp_Rect);
    ~CGUIClip();
    CGUIClip(const CGUIClip&) = delete;
    CGUIClip& operator=(const CGUIClip&) = delete;

    // A viewport in screen pixels.
    struct Area
    {
        int x = 0, y = 0, w = 0, h = 0;
    };

private:
    Area m_Saved;
    bool m_bSavedClip = false; // false: no clip was in force
};

// The state textures of buttons and scroll bars with their filling rule: the normal texture
// stands in for every state that has none yet, selected and pressed stand in for each other.
struct GUIStateTextures
{
    int m_iNormal = -1;
    int m_iDisabled = -1;
    int m_iSelected = -1;
    int m_iPressed = -1;

    void SetNormal(int fp_iTexture);
    void SetDisabled(int fp_iTexture) { m_iDisabled = fp_iTexture; }
    void SetSelected(int fp_iTexture);
    void SetPressed(int fp_iTexture);
    // Sets the texture of one state (fp_iTexture, any of the four or another of the class's) on
    // stage 0. Nothing is set while the normal texture is -1; a state texture of -1 draws
    // untextured.
    void Apply(int fp_iTexture) const;
};

// The pointer rule of every GUI hit test: left and top edges inside, right and bottom outside.
bool GUIPointInRect(const GUIRECT& fp_Rect, float fp_fX, float fp_fY);
// The same for the mouse pointer's position on the screen.
bool GUIMouseInRect(const GUIRECT& fp_Rect);
// Plays a GUI element's sound once. -1 is no sound and -2 a sound loaded on a machine without a
// sound card: only real slots are played.
void PlayGUISound(int fp_iSound);

// Conversions shared by the parameter setters of every class.
int GUIValueToInt(const CGUIValue& fp_Value);     // a float, truncated toward zero
int GUIValueToTexture(const CGUIValue& fp_Value); // a texture strID (demanded) or an iID
int GUIValueToTechnique(
    const CGUIValue& fp_Value);                 // a technique name (-1 with a warning) or an iID
int GUIValueToFont(const CGUIValue& fp_Value);  // a font strID (demanded) or an iID
int GUIValueToSound(const CGUIValue& fp_Value); // a sound strID (demanded) or an iID
