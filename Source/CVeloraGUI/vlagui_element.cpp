// CGUIElement: see vlagui_element.h.
#include "CVeloraGUI/vlagui_element.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_utils_demand.h"
#include "CVelora/cvelora_utils_num.h"
#include "CVeloraGUI/vlagui_main.h"
#include "CVeloraGUI/vlagui_tip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The number each method of this file passes to Checkpoint.
constexpr int kFileID = 307;
}

CGUIElement::CGUIElement(const std::string& fp_strID) : m_strID(fp_strID) {}

CGUIElement::~CGUIElement() = default;

void CGUIElement::SetParent(CGUIElement* fp_pParent)
{
    Checkpoint(kFileID);
    // An element under one parent cannot be moved to another, nor detached by passing null; both
    // throw.
    if (m_pParent != nullptr && m_pParent != fp_pParent)
        ThrowGame("Error in setting GUI element parent: possible element dublication!");
    m_pParent = fp_pParent;
    if (fp_pParent != nullptr)
        fp_pParent->AddChild(this);
}

void CGUIElement::AddChild(CGUIElement* fp_pElement)
{
    m_Children.push_back(fp_pElement);
}

CGUIElement::CChildPass::CChildPass(CGUIElement& fp_Parent) : m_Parent(fp_Parent)
{
    // Counts the passes over this element's children that are under way, nested ones included.
    ++m_Parent.m_iChildPasses;
}

CGUIElement::CChildPass::~CChildPass()
{
    // The last pass to end carries out a sort requested while any pass was running.
    if (--m_Parent.m_iChildPasses == 0 && m_Parent.m_bSortPending)
    {
        m_Parent.m_bSortPending = false;
        m_Parent.SortChildrenNow();
    }
}

void CGUIElement::SortChildren()
{
    // A child whose z-order changes during its own update reaches here from inside its parent's
    // loop; reordering m_Children then would skip or repeat children, so the sort waits for the
    // pass to end.
    if (m_iChildPasses > 0)
        m_bSortPending = true;
    else
        SortChildrenNow();
}

void CGUIElement::SortChildrenNow()
{
    // Neighbour swaps only when the second is strictly lower: equal z-orders keep their order.
    bool tmp_bSwapped = true;
    // Full sweeps repeat until one swaps nothing, leaving the children in ascending z-order, so
    // lower z-orders update and draw first.
    while (tmp_bSwapped)
    {
        tmp_bSwapped = false;
        for (size_t i = 1; i < m_Children.size(); ++i)
        {
            if (m_Children[i]->m_iZOrder < m_Children[i - 1]->m_iZOrder)
            {
                std::swap(m_Children[i], m_Children[i - 1]);
                tmp_bSwapped = true;
            }
        }
    }
}

void CGUIElement::UpdateChild(CGUIElement* fp_pChild) const
{
    // Colours ride in GUIRECT fields x, y, w, h as red, green, blue, alpha; children get no shift.
    fp_pChild->Update(m_EffRect.x, m_EffRect.y, m_EffRect.w, m_EffRect.h, m_EffColor.x,
                      m_EffColor.y, m_EffColor.w, m_EffColor.h, m_bEffVisible, m_bEffEnabled, 0.0f,
                      0.0f);
}

void CGUIElement::UpdateChildren()
{
    // An element that is hidden but enabled still updates its children.
    if (!m_bEffVisible && !m_bEffEnabled)
        return;
    const CChildPass tmp_Pass(*this);
    // An index loop that re-reads the size: AddChild appends, so a child added during the pass
    // keeps the loop valid and is reached in the same pass.
    for (size_t i = 0; i < m_Children.size(); ++i)
        UpdateChild(m_Children[i]);
}

void CGUIElement::RenderChildren()
{
    if (!m_bEffVisible)
        return;
    const CChildPass tmp_Pass(*this);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Render();
}

bool CGUIElement::IsMouseOver() const
{
    return GUIMouseInRect(m_EffRect);
}

bool GUIPointInRect(const GUIRECT& fp_Rect, float fp_fX, float fp_fY)
{
    // Half-open: the left and top edges are inside, the right and bottom ones are not. For x 10
    // and w 20, 10 and 29.5 are in, 30 is out; a zero or negative size contains nothing.
    return fp_Rect.x <= fp_fX && fp_fX < fp_Rect.x + fp_Rect.w && fp_Rect.y <= fp_fY &&
           fp_fY < fp_Rect.y + fp_Rect.h;
}

bool GUIMouseInRect(const GUIRECT& fp_Rect)
{
    int32_t tmp_iX = 0;
    int32_t tmp_iY = 0;
    GetEngine()->MouseGetCursorPos(tmp_iX, tmp_iY);
    return GUIPointInRect(fp_Rect, static_cast<float>(tmp_iX), static_cast<float>(tmp_iY));
}

void PlayGUISound(int fp_iSound)
{
    // A negative sound number means none, so the -1 defaults play nothing.
    if (fp_iSound >= 0)
        GetEngine()->SoundPlay(fp_iSound, false, -1, -1, -101);
}

void CGUIElement::PlayElementSound(int fp_iSound) const
{
    // A disabled element plays no sounds.
    if (m_bEffEnabled)
        PlayGUISound(fp_iSound);
}

void CGUIElement::CheckTip()
{
    // Only a visible element with a tip sets it, and only while the pointer is over its effective
    // rectangle.
    if (m_bEffVisible && m_iTip != -1 && IsMouseOver())
        GetGUI()->SetCurTip(m_iTip);
}

int GUIValueToInt(const CGUIValue& fp_Value)
{
    // Numbers arrive as floats; ClampToInt turns them into the int.
    return ClampToInt(fp_Value.GetFloat());
}

void GUIStateTextures::SetNormal(int fp_iTexture)
{
    // States still at -1 take the normal texture too. Normal set first and selected after gives
    // selected its own texture; the reverse order keeps the earlier selected one.
    m_iNormal = fp_iTexture;
    if (m_iDisabled == -1)
        m_iDisabled = fp_iTexture;
    if (m_iSelected == -1)
        m_iSelected = fp_iTexture;
    if (m_iPressed == -1)
        m_iPressed = fp_iTexture;
}

void GUIStateTextures::SetSelected(int fp_iTexture)
{
    // Selected and pressed fill each other: whichever of the two is set first serves both until
    // the other is set.
    m_iSelected = fp_iTexture;
    if (m_iPressed == -1)
        m_iPressed = fp_iTexture;
}

void GUIStateTextures::SetPressed(int fp_iTexture)
{
    m_iPressed = fp_iTexture;
    if (m_iSelected == -1)
        m_iSelected = fp_iTexture;
}

void GUIStateTextures::Apply(int fp_iTexture) const
{
    // With no normal texture no texture call is made at all, whatever fp_iTexture is.
    if (m_iNormal == -1)
        return;
    // A state given -1 draws untextured rather than failing on a bad iID.
    if (fp_iTexture < 0)
        GetEngine()->TexSetNoTexture(0);
    else
        GetEngine()->TexSet(fp_iTexture, 0);
}

int GUIValueToTexture(const CGUIValue& fp_Value)
{
    // A string is a name resolved by DemandTexture; any other type is read as the number itself.
    if (fp_Value.GetType() == GUIVAL_STRING)
        return DemandTexture(fp_Value.GetString());
    return GUIValueToInt(fp_Value);
}

int GUIValueToTechnique(const CGUIValue& fp_Value)
{
    if (fp_Value.GetType() == GUIVAL_STRING)
        return GetEngine()->TechGetID(fp_Value.GetString());
    return GUIValueToInt(fp_Value);
}

int GUIValueToFont(const CGUIValue& fp_Value)
{
    if (fp_Value.GetType() == GUIVAL_STRING)
        return DemandFont(fp_Value.GetString());
    return GUIValueToInt(fp_Value);
}

int GUIValueToSound(const CGUIValue& fp_Value)
{
    if (fp_Value.GetType() == GUIVAL_STRING)
        return DemandSound(fp_Value.GetString());
    return GUIValueToInt(fp_Value);
}

void CGUIElement::SetParam(int fp_iID, const CGUIValue& fp_Value)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    case GUIPARAM_ZORDER:
        m_iZOrder = GUIValueToInt(fp_Value);
        // A z-order change re-sorts the siblings now, or after the running child pass.
        if (m_pParent != nullptr)
            m_pParent->SortChildren();
        break;
    case GUIPARAM_COORDS:
        m_Coords = fp_Value.GetRect();
        // UpdateEffective sets only x and y, so the width and height of m_EffRect come from this
        // copy alone.
        m_EffRect = m_Coords;
        break;
    case GUIPARAM_TECHNIQUE:
        m_iTechnique = GUIValueToTechnique(fp_Value);
        break;
    case GUIPARAM_TEXTURE:
        m_iTexture = GUIValueToTexture(fp_Value);
        break;
    case GUIPARAM_COLOR:
        m_Color = fp_Value.GetRect();
        // Holds until the next update multiplies in the parent colour.
        m_EffColor = m_Color;
        break;
    case GUIPARAM_VISIBLE:
        // Both flags reach the effective ones at the next update.
        m_bVisible = fp_Value.GetBool();
        break;
    case GUIPARAM_ENABLED:
        m_bEnabled = fp_Value.GetBool();
        break;
    case GUIPARAM_TIP:
    {
        // The manager updates and draws the tip on top of the tree: any other element there
        // would run twice a frame (the root: the whole tree).
        CVeloraGUI* tmp_pGUI = GetGUI();
        if (fp_Value.GetType() == GUIVAL_STRING)
        {
            // A tip named by string is looked up by ID and created under DESKTOP when missing; an
            // existing element of another class throws.
            int tmp_iTip = tmp_pGUI->GetElementID(fp_Value.GetString());
            if (tmp_iTip == -1)
                tmp_iTip = tmp_pGUI->AddElement("tip", fp_Value.GetString(), "DESKTOP");
            else if (!IsGUITip(tmp_pGUI->GetElement(tmp_iTip)))
                ThrowNotATip(fp_Value.GetString());
            m_iTip = tmp_iTip;
        }
        else
        {
            // A number of -1 clears the tip; any other number must name a tip element.
            const int tmp_iTip = GUIValueToInt(fp_Value);
            if (tmp_iTip != -1 && !IsGUITip(tmp_pGUI->GetElement(tmp_iTip)))
                ThrowNotATip(std::to_string(tmp_iTip));
            m_iTip = tmp_iTip;
        }
        break;
    }
    case GUIPARAM_TAG:
        m_iTag = GUIValueToInt(fp_Value);
        break;
    default:
        // Reached by any parameter no subclass handled, so the message carries the element ID.
        ThrowUnknownSetParam(fp_iID);
    }
}

void CGUIElement::GetParam(CGUIValue& fp_Value, int fp_iID)
{
    Checkpoint(kFileID);
    switch (fp_iID)
    {
    // Numbers come back as floats. GUIPARAM_TIP has no case here, so reading it throws.
    case GUIPARAM_ZORDER:
        fp_Value.SetFloat(static_cast<float>(m_iZOrder));
        break;
    case GUIPARAM_COORDS:
        fp_Value.SetRect(m_Coords);
        break;
    case GUIPARAM_TECHNIQUE:
        fp_Value.SetFloat(static_cast<float>(m_iTechnique));
        break;
    case GUIPARAM_TEXTURE:
        fp_Value.SetFloat(static_cast<float>(m_iTexture));
        break;
    case GUIPARAM_COLOR:
        fp_Value.SetRect(m_Color);
        break;
    case GUIPARAM_VISIBLE:
        fp_Value.SetBool(m_bVisible);
        break;
    case GUIPARAM_ENABLED:
        fp_Value.SetBool(m_bEnabled);
        break;
    case GUIPARAM_TAG:
        fp_Value.SetFloat(static_cast<float>(m_iTag));
        break;
    default:
        ThrowUnknownGetParam(fp_iID);
    }
}

void CGUIElement::ExecuteCommand(int fp_iCommand)
{
    Checkpoint(kFileID);
    switch (fp_iCommand)
    {
    // Commands change only the element's own flags; the effective ones follow at the next update.
    case GUICMD_SHOW:
        m_bVisible = true;
        break;
    case GUICMD_HIDE:
        m_bVisible = false;
        break;
    case GUICMD_ENABLE:
        m_bEnabled = true;
        break;
    case GUICMD_DISABLE:
        m_bEnabled = false;
        break;
    default:
        ThrowUnknownCommand(fp_iCommand);
    }
}

// The base update and draw do nothing; an element class needing either overrides them.
void CGUIElement::Update(float, float, float, float, float, float, float, float, bool, bool, float,
                         float)
{
}

void CGUIElement::Render() {}

void CGUIElement::UpdateEffective(float fp_fParentX, float fp_fParentY, float fp_fParentR,
                                  float fp_fParentG, float fp_fParentB, float fp_fParentA,
                                  bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                                  float fp_fShiftY)
{
    // Each channel is the product of parent and own: parent alpha 0.5 times own alpha 0.8 gives
    // 0.4, so tints compound down the tree.
    m_EffColor = {fp_fParentR * m_Color.x, fp_fParentG * m_Color.y, fp_fParentB * m_Color.w,
                  fp_fParentA * m_Color.h};
    // Parent position plus own offset minus shift: parent x 100, coords x 20 and shift 5 give 115.
    // The width and height stay as set.
    m_EffRect.x = fp_fParentX + m_Coords.x - fp_fShiftX;
    m_EffRect.y = fp_fParentY + m_Coords.y - fp_fShiftY;
    // An element counts as visible or enabled only if it and every ancestor are.
    m_bEffVisible = m_bVisible && fp_bParentVisible;
    m_bEffEnabled = m_bEnabled && fp_bParentEnabled;
}

void CGUIElement::StandardUpdate(float fp_fParentX, float fp_fParentY, float fp_fParentR,
                                 float fp_fParentG, float fp_fParentB, float fp_fParentA,
                                 bool fp_bParentVisible, bool fp_bParentEnabled, float fp_fShiftX,
                                 float fp_fShiftY)
{
    UpdateEffective(fp_fParentX, fp_fParentY, fp_fParentR, fp_fParentG, fp_fParentB, fp_fParentA,
                    fp_bParentVisible, fp_bParentEnabled, fp_fShiftX, fp_fShiftY);
    // The tip test uses the rectangle just computed, so it must come after UpdateEffective.
    CheckTip();
    UpdateChildren();
}

void CGUIElement::ApplyDrawState() const
{
    CVelora* tmp_pVLA = GetEngine();
    // A technique or texture of -1 leaves whatever the device has bound.
    if (m_iTechnique != -1)
        tmp_pVLA->TechApply(m_iTechnique);
    if (m_iTexture != -1)
        tmp_pVLA->TexSet(m_iTexture, 0);
    tmp_pVLA->VQuadSetColor(m_EffColor.x, m_EffColor.y, m_EffColor.w, m_EffColor.h);
}

namespace
{
// The clip in force while the tree is drawn (drawing runs on one thread).
bool g_bClipActive = false;
// The area of the innermost live CGUIClip, valid only while g_bClipActive is set.
CGUIClip::Area g_Clip;

// The part of the span (start, length), each truncated, that lies inside the outer span; empty
// spans have length 0. In doubles: element coordinates may lie far outside the int range.
void Overlap(float fp_fStart, float fp_fLength, int fp_iOuterStart, int fp_iOuterLength,
             int& fp_iOutStart, int& fp_iOutLength)
{
    // Truncation toward zero: start 10.7 and length 50.9 give the span 10 to 60; inside an outer
    // span of 0 to 40 that is start 10, length 30. A span wholly outside gives length 0.
    const double tmp_dStart = std::trunc(static_cast<double>(fp_fStart));
    const double tmp_dEnd = tmp_dStart + std::trunc(static_cast<double>(fp_fLength));
    const double tmp_dOuterEnd = static_cast<double>(fp_iOuterStart) + fp_iOuterLength;
    const double tmp_dFrom = std::max(tmp_dStart, static_cast<double>(fp_iOuterStart));
    const double tmp_dTo = std::min(tmp_dEnd, tmp_dOuterEnd);
    fp_iOutStart = ClampToInt(tmp_dFrom);
    fp_iOutLength = ClampToInt(std::max(tmp_dTo - tmp_dFrom, 0.0));
}
} // namespace

// Saves the clip in force for the destructor; a nested clip is the overlap with the enclosing one,
// so a child never draws outside its clipped parent.
CGUIClip::CGUIClip(const GUIRECT& fp_Rect) : m_Saved(g_Clip), m_bSavedClip(g_bClipActive)
{
    // The outermost clip is bounded by the screen.
    const Area tmp_Outer =
        g_bClipActive ? g_Clip : Area{0, 0, GetGUIScreenWidth(), GetGUIScreenHeight()};
    Area tmp_Area;
    Overlap(fp_Rect.x, fp_Rect.w, tmp_Outer.x, tmp_Outer.w, tmp_Area.x, tmp_Area.w);
    Overlap(fp_Rect.y, fp_Rect.h, tmp_Outer.y, tmp_Outer.h, tmp_Area.y, tmp_Area.h);
    GetEngine()->SceneSetViewport(tmp_Area.x, tmp_Area.y, tmp_Area.w, tmp_Area.h);
    g_Clip = tmp_Area;
    g_bClipActive = true;
}

CGUIClip::~CGUIClip()
{
    // Restoring the saved pair means clips must end in the reverse order of their creation, as
    // scoped objects do.
    g_Clip = m_Saved;
    g_bClipActive = m_bSavedClip;
    // The device took a viewport a moment ago; a failure now has nowhere to go (this may run
    // while an error unwinds the drawing), and the next clip or frame sets the viewport again.
    try
    {
        if (m_bSavedClip)
            GetEngine()->SceneSetViewport(m_Saved.x, m_Saved.y, m_Saved.w, m_Saved.h);
        else
            GetEngine()->SceneSetViewport(0, 0, GetGUIScreenWidth(), GetGUIScreenHeight());
    }
    catch (...)
    {
    }
}

void CGUIElement::ThrowUnknownSetParam(int fp_iID) const
{
    // Each of these throws names the element ID so the bad data can be found.
    ThrowGame("Cannot set GUI element param: unknown ID! ID = " + std::to_string(fp_iID) +
              "  Element ID = " + m_strID);
}

void CGUIElement::ThrowNotATip(const std::string& fp_strTip) const
{
    ThrowGame("Cannot set GUI element tip: the element is not of class tip! Tip ID = " + fp_strTip +
              "  Element ID = " + m_strID);
}

void CGUIElement::ThrowUnknownGetParam(int fp_iID) const
{
    ThrowGame("Cannot get GUI element param: unknown ID! ID = " + std::to_string(fp_iID) +
              "  Element ID = " + m_strID);
}

void CGUIElement::ThrowUnknownCommand(int fp_iCommand) const
{
    ThrowGame("Cannot execute GUI element command: unknown ID! ID = " +
              std::to_string(fp_iCommand) + "  Element ID = " + m_strID);
}
