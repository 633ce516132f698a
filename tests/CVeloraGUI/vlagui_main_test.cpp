// GUI manager: the element list and its root, registries and their duplicate errors, adding
// elements, the four set and get forms, delayed commands, tool tips and the tree update.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_desktop.h"

#include <climits>
#include <cmath>

namespace
{
// Does nothing; it only gives the registry an action to hold.
void NoAction() {}

// The desktop, window W1 and button B1 inside it, which take indices 0, 1 and 2.
const char* const kTwoLevels = R"(<desktop>
  <window id="W1" coords="100 50 400 300" visible="1" enabled="1">
    <button id="B1" coords="10 20 100 30" visible="1" enabled="1"/>
  </window>
</desktop>)";
} // namespace

// A started manager holds only the root: index 0, ID DESKTOP, sized to the 800 x 600 screen.
// Lookup is case-sensitive, so "desktop" gives -1. The class names are compared in this exact
// order.
TEST_F(GUITest, FreshManagerHoldsOnlyTheDesktop)
{
    Start();
    ASSERT_EQ(m_pGUI->GetElementCount(), 1);
    EXPECT_EQ(GetGUI(), m_pGUI);
    CGUIElement* tmp_pRoot = m_pGUI->GetElement(0);
    EXPECT_EQ(tmp_pRoot->m_strID, "DESKTOP");
    EXPECT_NE(dynamic_cast<CGUIDesktop*>(tmp_pRoot), nullptr);
    EXPECT_EQ(tmp_pRoot->m_Coords.w, 800.0f);
    EXPECT_EQ(tmp_pRoot->m_Coords.h, 600.0f);
    EXPECT_EQ(m_pGUI->GetElementID("DESKTOP"), 0);
    EXPECT_EQ(m_pGUI->GetElementID("desktop"), -1);
    const std::vector<std::string> tmp_Classes = {
        "desktop", "tile",     "tip",       "advtile",   "window",  "animtile",  "label", "textbox",
        "button",  "checkbox", "verscroll", "horscroll", "listbox", "scrollbox", "flex",  "timer"};
    EXPECT_EQ(m_pGUI->GetClassNames(), tmp_Classes);
}

// The constructor's assertion refuses a second manager while one exists. GetGUI keeps pointing at
// the first until that one is deleted, then returns null.
TEST_F(GUITest, SecondManagerFailsAndTheFirstStays)
{
    Start();
    EXPECT_EQ(ErrorOf([] { CVeloraGUI tmp_Second; }), "EHS Assertion failed.");
    EXPECT_EQ(GetGUI(), m_pGUI);
    delete m_pGUI;
    m_pGUI = nullptr;
    EXPECT_EQ(GetGUI(), nullptr);
}

// Each row repeats a registration that is already taken and expects a game error with its exact
// text, spelling included. Parameters are checked by name and by number in one scan in name order,
// and the first clash is reported. zorder with 500 clashes by name; newparam with 123 clashes with
// tag.
TEST_F(GUITest, DuplicateRegistrationsRaiseGameErrors)
{
    Start();
    m_pGUI->RegisterAction(NoAction, "Act");
    struct Row
    {
        std::function<void()> m_Body;
        std::string m_strError;
    };
    const Row tmp_Rows[] = {
        {[this] { m_pGUI->RegisterAction(NoAction, "Act"); },
         "Dublicated C++ Action function! ID = Act"},
        {[this] { m_pGUI->RegisterElementClass(GUIFactory<CGUIDesktop>, "tile"); },
         "Dublicated GUI Element class !ID = tile"},
        {[this] { m_pGUI->RegisterElementParam("zorder", 500, 1); },
         "Dublicated GUI Element parameter(strID)! strID = zorder iID = 500"},
        {[this] { m_pGUI->RegisterElementParam("newparam", 123, 1); },
         "Dublicated GUI Element parameter(iID)! strID = newparam iID = 123"},
        // Checked in name order: "coords" (iID 2) comes before "zorder".
        {[this] { m_pGUI->RegisterElementParam("zorder", 2, 1); },
         "Dublicated GUI Element parameter(iID)! strID = zorder iID = 2"},
        // "activerect" sorts before "visible".
        {[this] { m_pGUI->RegisterElementParam("visible", 56, 2); },
         "Dublicated GUI Element parameter(iID)! strID = visible iID = 56"},
    };
    // Every body runs twice, once for the error kind and once for its text, so it must fail the
    // same way both times.
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_strError);
        EXPECT_EQ(ErrorTypeOf(tmp_Row.m_Body), EHS_GAME);
        EXPECT_EQ(ErrorOf(tmp_Row.m_Body), tmp_Row.m_strError);
    }
    // Built-in parameters keep their numbers and types: tag is 123, and scroll_enabled is 125 with
    // type 2. The lookup is case-sensitive.
    int tmp_iID = 0;
    int tmp_iType = 0;
    ASSERT_TRUE(m_pGUI->FindParam("tag", tmp_iID, tmp_iType));
    EXPECT_EQ(tmp_iID, 123);
    ASSERT_TRUE(m_pGUI->FindParam("scroll_enabled", tmp_iID, tmp_iType));
    EXPECT_EQ(tmp_iID, 125);
    EXPECT_EQ(tmp_iType, 2);
    EXPECT_FALSE(m_pGUI->FindParam("Tag", tmp_iID, tmp_iType));
    // A refused registration leaves nothing behind: not the new name of a taken number.
    EXPECT_FALSE(m_pGUI->FindParam("newparam", tmp_iID, tmp_iType));
}

// The rows fix the order of the checks. The parent index comes first, even with an unknown class
// or an empty ID, then the class, then a taken ID, and the empty ID last. Only T1 is ever added.
TEST_F(GUITest, AddElementChecksInOrder)
{
    Start();
    m_pGUI->AddElement("tile", "T1", 0);
    struct Row
    {
        std::string m_strClass, m_strID;
        int m_iParent;
        std::string m_strError;
    };
    const Row tmp_Rows[] = {
        {"nosuch", "T1", 2,
         "Cannot add GUI element: invalid parent ID! Parent ID = 2 Element ID = T1"},
        {"nosuch", "", -1,
         "Cannot add GUI element: invalid parent ID! Parent ID = -1 Element ID = "},
        {"nosuch", "T1", 0,
         "Cannot add GUI element: invalid class! Class ID = nosuch Element ID = T1"},
        {"window", "T1", 0, "Cannot add GUI element: dublicated element ID! Element ID = T1"},
        {"tile", "", 1, "Cannot add GUI element: element ID is null string!"},
    };
    for (const Row& tmp_Row : tmp_Rows)
        EXPECT_EQ(
            ErrorOf(
                [&]
                { m_pGUI->AddElement(tmp_Row.m_strClass, tmp_Row.m_strID, tmp_Row.m_iParent); }),
            tmp_Row.m_strError);
    // Two elements, the desktop and T1: no failed row added anything.
    EXPECT_EQ(m_pGUI->GetElementCount(), 2);
    // The text form resolves the parent first: an unknown parent is number -1.
    EXPECT_EQ(ErrorOf([this] { m_pGUI->AddElement("tile", "T2", "NOPE"); }),
              "Cannot add GUI element: invalid parent ID! Parent ID = -1 Element ID = T2");
    // Returns the new index, 2, and links the element both ways, through the parent pointer and
    // the child list.
    EXPECT_EQ(m_pGUI->AddElement("tile", "T2", "T1"), 2);
    EXPECT_EQ(m_pGUI->GetElement(2)->m_pParent, m_pGUI->GetElement(1));
    ASSERT_EQ(m_pGUI->GetElement(1)->m_Children.size(), 1u);
}

// Element and parameter can each be named by string or by number, giving four forms. tag (123)
// truncates 7.9 to 7, and number 5 stores the rect that is read back.
TEST_F(GUITest, SetAndGetInFourFormsWithTheirErrors)
{
    Start();
    m_pGUI->AddElement("window", "W", 0);
    const CGUIValue tmp_Rect(GUIRECT{1, 2, 3, 4});
    m_pGUI->SetElementParam("W", "coords", tmp_Rect);
    m_pGUI->SetElementParam("W", 5, CGUIValue(GUIRECT{0.5f, 0.5f, 0.5f, 1}));
    m_pGUI->SetElementParam(1, "visible", CGUIValue(true));
    m_pGUI->SetElementParam(1, 123, CGUIValue(7.9f));
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam("W", "coords", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().w, 3.0f);
    m_pGUI->GetElementParam("W", 5, tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().x, 0.5f);
    m_pGUI->GetElementParam(1, "visible", tmp_Value);
    EXPECT_TRUE(tmp_Value.GetBool());
    m_pGUI->GetElementParam(1, 123, tmp_Value);
    EXPECT_EQ(tmp_Value.GetFloat(), 7.0f);

    // With a string element ID, the element is checked first. With an element index and a
    // parameter name, the name is checked first: index 2 does not exist, yet "nosuch" is reported.
    // Unknown parameter and command numbers pass the manager and are refused by the element
    // itself.
    const std::pair<std::function<void()>, std::string> tmp_Rows[] = {
        {[&] { m_pGUI->SetElementParam("X", "nosuch", tmp_Rect); },
         "Cannot set element param: invalid element ID! Element ID = X"},
        {[&] { m_pGUI->SetElementParam("W", "nosuch", tmp_Rect); },
         "Cannot set element param: invalid param ID! Param ID = nosuch"},
        {[&] { m_pGUI->SetElementParam(2, "nosuch", tmp_Rect); },
         "Cannot set element param: invalid param ID! Param ID = nosuch"},
        {[&] { m_pGUI->SetElementParam(2, 2, tmp_Rect); },
         "Cannot set element param: invalid element ID! Element ID = 2"},
        {[&] { m_pGUI->SetElementParam(-1, 2, tmp_Rect); },
         "Cannot set element param: invalid element ID! Element ID = -1"},
        {[&] { m_pGUI->SetElementParam("W", 999, tmp_Rect); },
         "Cannot set GUI element param: unknown ID! ID = 999  Element ID = W"},
        {[&] { m_pGUI->GetElementParam("X", "coords", tmp_Value); },
         "Cannot get element param: invalid element ID! Element ID = X"},
        {[&] { m_pGUI->GetElementParam(1, "nosuch", tmp_Value); },
         "Cannot get element param: invalid param ID! Param ID = nosuch"},
        {[&] { m_pGUI->GetElementParam(5, 1, tmp_Value); },
         "Cannot get element param: invalid element ID! Element ID = 5"},
        {[&] { m_pGUI->GetElementParam("W", "tip", tmp_Value); },
         "Cannot get GUI element param: unknown ID! ID = 8  Element ID = W"},
        {[&] { m_pGUI->ExecuteElementCommand("X", 1, 0.0f); },
         "Cannot pass command to element: invalid element ID! Element ID = X"},
        {[&] { m_pGUI->ExecuteElementCommand(9, 1, 0.0f); },
         "Cannot pass command to element: invalid element ID! Element ID = 9"},
        {[&] { m_pGUI->ExecuteElementCommand("W", 77, 0.0f); },
         "Cannot execute GUI element command: unknown ID! ID = 77  Element ID = W"},
        // A value of the wrong type fails in the element's setter.
        {[&] { m_pGUI->SetElementParam("W", "visible", CGUIValue(1.0f)); },
         "CGUIValue error: current type is not boolean!"},
    };
    for (const auto& [tmp_Body, tmp_strError] : tmp_Rows)
        EXPECT_EQ(ErrorOf(tmp_Body), tmp_strError);
}

// Hide is due after 0.5 s and show after 0.45 s. The first 0.3 s frame runs neither. The second,
// at 0.6 s, runs both in queue order, hide then show, so B1 stays shown.
TEST_F(GUITest, DelayedCommandsRunInQueueOrderWhenDue)
{
    Start();
    LoadGUI(kTwoLevels);
    CGUIElement* tmp_pB1 = Element("B1");
    // Hide then show, both due in the same frame: queue order leaves it shown.
    m_pGUI->ExecuteElementCommand("B1", GUICMD_HIDE, 0.5f);
    m_pGUI->ExecuteElementCommand("B1", GUICMD_SHOW, 0.45f);
    Frame(0.3f);
    EXPECT_TRUE(tmp_pB1->m_bVisible);
    Frame(0.3f);
    EXPECT_TRUE(tmp_pB1->m_bVisible);
    // Due after exactly 0.5 s: 0.49 is not enough, while 0.49 + 0.01 is.
    m_pGUI->ExecuteElementCommand("B1", GUICMD_HIDE, 0.5f);
    Frame(0.49f);
    EXPECT_TRUE(tmp_pB1->m_bVisible);
    Frame(0.01f);
    EXPECT_FALSE(tmp_pB1->m_bVisible);
    // Zero and negative delays act at once.
    m_pGUI->ExecuteElementCommand(2, GUICMD_SHOW, 0.0f);
    EXPECT_TRUE(tmp_pB1->m_bVisible);
    m_pGUI->ExecuteElementCommand(2, GUICMD_DISABLE, -1.0f);
    EXPECT_FALSE(tmp_pB1->m_bEnabled);
}

// Positions add up from the desktop down, while sizes are kept: W2 is at (100 + 10, 50 + 20) and
// W3 at x 110 + 1. Colours multiply per channel: W2's red is 0.5 x 1, its green 1 x 0.5 and its
// alpha 0.5 x 1.
TEST_F(GUITest, TreeUpdateGivesAbsolutePositionsColoursAndInheritedFlags)
{
    Start();
    LoadGUI(R"(<desktop>
  <tile id="W1" coords="100 50 400 300" color="0.5 1 1 0.5" visible="1" enabled="1">
    <tile id="W2" coords="10 20 100 30" color="1 0.5 1 1" visible="1" enabled="1">
      <tile id="W3" coords="1 1 5 5" visible="1" enabled="1"/>
    </tile>
    <tile id="N" coords="1 2 3 4"/>
  </tile>
</desktop>)");
    Frame();
    CGUIElement* tmp_pW2 = Element("W2");
    EXPECT_EQ(tmp_pW2->m_EffRect.x, 110.0f);
    EXPECT_EQ(tmp_pW2->m_EffRect.y, 70.0f);
    EXPECT_EQ(tmp_pW2->m_EffRect.w, 100.0f);
    EXPECT_EQ(tmp_pW2->m_EffColor.x, 0.5f);
    EXPECT_EQ(tmp_pW2->m_EffColor.y, 0.5f);
    EXPECT_EQ(tmp_pW2->m_EffColor.h, 0.5f);
    EXPECT_EQ(Element("W3")->m_EffRect.x, 111.0f);
    EXPECT_TRUE(Element("W3")->m_bEffVisible);
    // New elements are invisible and disabled.
    EXPECT_FALSE(Element("N")->m_bEffVisible);
    EXPECT_FALSE(Element("N")->m_bEffEnabled);

    // Invisible but enabled: children still updated, with parent visible false.
    m_pGUI->SetElementParam("W2", "visible", CGUIValue(false));
    m_pGUI->SetElementParam("W2", "coords", CGUIValue(GUIRECT{30, 20, 100, 30}));
    Frame();
    EXPECT_FALSE(Element("W3")->m_bEffVisible);
    EXPECT_TRUE(Element("W3")->m_bEffEnabled);
    EXPECT_EQ(Element("W3")->m_EffRect.x, 131.0f);
    // Neither visible nor enabled: children keep their last effective values.
    m_pGUI->SetElementParam("W2", "enabled", CGUIValue(false));
    // Moving W2 to 50 would put W3 at 151, but it stays at 131.
    m_pGUI->SetElementParam("W2", "coords", CGUIValue(GUIRECT{50, 20, 100, 30}));
    Frame();
    EXPECT_EQ(Element("W3")->m_EffRect.x, 131.0f);
    EXPECT_TRUE(Element("W3")->m_bEffEnabled);
}

// The sort is stable. Setting A back to 0 keeps it after B and C rather than restoring ABC. C at
// -1 moves to the front.
TEST_F(GUITest, ZOrderSortIsStable)
{
    Start();
    for (const char* tmp_pszID : {"A", "B", "C"})
        m_pGUI->AddElement("window", tmp_pszID, 0);
    auto tmp_Order = [this]()
    {
        std::string tmp_str;
        for (CGUIElement* tmp_pChild : m_pGUI->GetElement(0)->m_Children)
            tmp_str += tmp_pChild->m_strID;
        return tmp_str;
    };
    m_pGUI->SetElementParam("A", "zorder", CGUIValue(5.0f));
    EXPECT_EQ(tmp_Order(), "BCA");
    m_pGUI->SetElementParam("A", "zorder", CGUIValue(0.0f));
    EXPECT_EQ(tmp_Order(), "BCA");
    m_pGUI->SetElementParam("C", "zorder", CGUIValue(-1.5f)); // truncated to -1
    EXPECT_EQ(tmp_Order(), "CBA");
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam("C", "zorder", tmp_Value);
    EXPECT_EQ(tmp_Value.GetFloat(), -1.0f);
    // Numbers beyond the integer range are clamped, not undefined.
    const std::pair<float, int> tmp_Rows[] = {
        {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {std::nanf(""), 0}, {2.99f, 2}, {-2.99f, -2}};
    for (const auto& [tmp_fIn, tmp_iOut] : tmp_Rows)
        EXPECT_EQ(GUIValueToInt(CGUIValue(tmp_fIn)), tmp_iOut) << tmp_fIn;
}

// Naming a tip that does not exist creates it as a child of the desktop, after W1 and B1, so at
// index 3. Naming it again reuses it, -1 clears it, and 3.7 truncates to that same index 3.
TEST_F(GUITest, TipElementIsMadeOnDemandAndReused)
{
    Start();
    LoadGUI(kTwoLevels);
    m_pGUI->SetElementParam("W1", "tip", CGUIValue("TIP1"));
    const int tmp_iTip = m_pGUI->GetElementID("TIP1");
    ASSERT_EQ(tmp_iTip, 3);
    EXPECT_EQ(m_pGUI->GetElement(tmp_iTip)->m_pParent, m_pGUI->GetElement(0));
    m_pGUI->SetElementParam("B1", "tip", CGUIValue("TIP1"));
    EXPECT_EQ(m_pGUI->GetElementCount(), 4);
    EXPECT_EQ(Element("B1")->m_iTip, tmp_iTip);
    m_pGUI->SetElementParam("B1", "tip", CGUIValue(-1.0f));
    EXPECT_EQ(Element("B1")->m_iTip, -1);
    m_pGUI->SetElementParam("B1", "tip", CGUIValue(3.7f)); // a number is truncated
    EXPECT_EQ(Element("B1")->m_iTip, tmp_iTip);
}

// E covers x 10..109 and y 20..49. The left and top edges count; x + w and y + h do not.
TEST_F(GUITest, MouseOverUsesHalfOpenRectangle)
{
    Start();
    m_pGUI->AddElement("window", "E", 0);
    m_pGUI->SetElementParam("E", "coords", CGUIValue(GUIRECT{10, 20, 100, 30}));
    Frame();
    const std::tuple<int, int, bool> tmp_Rows[] = {
        {10, 20, true}, {109, 49, true}, {110, 50, false}, {9, 20, false}, {110, 30, false}};
    for (const auto& [x, y, tmp_bOver] : tmp_Rows)
    {
        SetMouse(x, y);
        EXPECT_EQ(Element("E")->IsMouseOver(), tmp_bOver) << x << "," << y;
    }
}

// The tip shows once the pointer has rested for 1 s over W1, whose tip TIP is index 2. Nine frames
// of 0.1 s still leave time remaining.
TEST_F(GUITest, ToolTipAfterOneSecondRestartedByMovementAtOnceWithRightButton)
{
    Start();
    LoadGUI(R"(<desktop>
  <tile id="W1" coords="100 100 200 100" visible="1" enabled="1" tip="TIP"/>
</desktop>)");
    m_pGUI->SetElementParam("TIP", "coords", CGUIValue(GUIRECT{16, 16, 100, 20}));
    CGUIElement* tmp_pTip = Element("TIP");
    SetMouse(150, 150);
    for (int i = 0; i < 9; ++i)
        Frame(0.1f);
    EXPECT_EQ(m_pGUI->m_iCurTip, 2);
    EXPECT_GT(m_pGUI->m_fTipDelay, 0.0f);
    EXPECT_FALSE(tmp_pTip->m_bVisible);
    // One pixel of movement restarts the second.
    SetMouse(151, 150);
    // Movement resets the delay to 1, and this frame's 0.1 brings it down to 0.9.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(m_pGUI->m_fTipDelay, 0.9f);
    for (int i = 0; i < 8; ++i)
        Frame(0.1f);
    EXPECT_GT(m_pGUI->m_fTipDelay, 0.0f);
    // 0.9 - 0.8 leaves 0.1. A 0.15 frame ends it at 0, not below, and shows the tip.
    Frame(0.15f);
    EXPECT_EQ(m_pGUI->m_fTipDelay, 0.0f);
    EXPECT_TRUE(tmp_pTip->m_bVisible);
    // Leaving every element that asks for it drops the tip in that frame.
    SetMouse(10, 10);
    // (10, 10) is outside W1, so the current tip becomes -1 and the delay is back to 1.
    Frame(0.1f);
    EXPECT_EQ(m_pGUI->m_iCurTip, -1);
    EXPECT_EQ(m_pGUI->m_fTipDelay, 1.0f);
    // Button 2 shows it at once.
    tmp_pTip->m_bVisible = false;
    SetMouse(150, 150);
    SetButton(2, true);
    Frame(0.01f);
    EXPECT_EQ(m_pGUI->m_fTipDelay, 0.0f);
    EXPECT_TRUE(tmp_pTip->m_bVisible);
}

// Each handler queues, with a 0.1 s delay, the command that triggers the other handler. A command
// queued while the queue is being run waits for the next update, even though the 0.3 s frame
// already covers its delay. So each frame adds exactly one event: 1/0, then 1/1, then 2/1.
TEST_F(GUITest, DelayedCommandQueuedDuringThePassWaitsForTheNextUpdate)
{
    Start();
    // A box that toggles itself every 0.1 s; a 0.3 s frame must not run it over and over.
    RunLua("checks, unchecks = 0, 0\n"
           "function OnCheck() checks = checks + 1 VLAGUI_ExecuteElementCommand('CB', 8, 0.1) end\n"
           "function OnUncheck() unchecks = unchecks + 1 "
           "VLAGUI_ExecuteElementCommand('CB', 7, 0.1) end");
    LoadGUI(R"(<desktop><checkbox id="CB" on_check="OnCheck" on_uncheck="OnUncheck"/></desktop>)");
    m_pGUI->ExecuteElementCommand("CB", 7, 0.1f);
    const std::pair<int, int> tmp_After[] = {{1, 0}, {1, 1}, {2, 1}};
    for (const auto& [tmp_iChecks, tmp_iUnchecks] : tmp_After)
    {
        Frame(0.3f);
        RunLua("assert(checks == " + std::to_string(tmp_iChecks) + " and unchecks == " +
               std::to_string(tmp_iUnchecks) + ", checks .. ' ' .. unchecks)");
    }
}

// Updating or drawing a flex raises its z-order past all the others. The pass keeps the order it
// started with and sorts only afterwards. So the frame visits A, B, C and leaves them sorted by z
// 1, 2, 3.
TEST_F(GUITest, ZOrderChangeDuringAPassSortsAfterIt)
{
    Start();
    // Each flex brings itself to the front when it is updated or drawn.
    RunLua("seen = '' z = 0\n"
           "function Front(id) seen = seen .. id z = z + 1 "
           "VLAGUI_SetElementParam(id, 'zorder', z) end\n"
           "function UpA() Front('A') end function UpB() Front('B') end "
           "function UpC() Front('C') end");
    LoadGUI(R"(<desktop>
  <flex id="A" visible="1" on_update="UpA" on_redraw="UpA"/>
  <flex id="B" visible="1" on_update="UpB" on_redraw="UpB"/>
  <flex id="C" visible="1" on_update="UpC" on_redraw="UpC"/>
</desktop>)");
    auto tmp_Order = [this]()
    {
        std::string tmp_str;
        for (CGUIElement* tmp_pChild : m_pGUI->GetElement(0)->m_Children)
            tmp_str += tmp_pChild->m_strID;
        return tmp_str;
    };
    Frame();
    RunLua("assert(seen == 'ABC', seen) seen = ''");
    EXPECT_EQ(tmp_Order(), "ABC");
    m_pGUI->SetElementParam("B", "zorder", CGUIValue(-1.0f)); // outside a pass: sorted at once
    EXPECT_EQ(tmp_Order(), "BAC");
    // Drawing visits B, A, C, and each gets the next z in that order, so BAC is also the sorted
    // result.
    m_pVLA->SceneBegin();
    m_pGUI->Render();
    m_pVLA->SceneEnd();
    RunLua("assert(seen == 'BAC', seen)");
    EXPECT_EQ(tmp_Order(), "BAC");
}

// The chain T1..Tn puts Ti i levels below the desktop. With n = kMaxDepth the tree is as deep as
// allowed and holds kMaxDepth + 1 elements counting the root.
TEST_F(GUITest, NestingDeeperThanTheLimitIsAGameErrorNamingTheElement)
{
    Start();
    // A chain built by a script, one level below the other.
    RunLua("function Chain(n) local parent = 'DESKTOP' for i = 1, n do "
           "VLAGUI_AddNewElement('tile', 'T' .. i, parent) parent = 'T' .. i end end");
    const int tmp_iLimit = CVeloraGUI::kMaxDepth;
    // The script function receives n as its single argument.
    m_pVLA->AddScriptParam(CLuaValue(static_cast<double>(tmp_iLimit)));
    m_pVLA->CallScriptFunction("Chain", 0);
    EXPECT_EQ(m_pGUI->GetElementCount(), tmp_iLimit + 1);
    Frame(); // the deepest tree allowed updates
    const std::string tmp_strError = "Cannot add GUI element: nested deeper than " +
                                     std::to_string(tmp_iLimit) + " levels! Element ID = X";
    // A child of the deepest T would sit one level too deep, so it is refused and the count does
    // not change.
    EXPECT_EQ(ErrorOf([&] { m_pGUI->AddElement("tile", "X", "T" + std::to_string(tmp_iLimit)); }),
              tmp_strError);
    EXPECT_EQ(m_pGUI->GetElementCount(), tmp_iLimit + 1);
    // A sibling of the deepest element is still allowed.
    m_pGUI->AddElement("tile", "Y", "T" + std::to_string(tmp_iLimit - 1));
}

// A tip must name an element of class tip. DESKTOP, W, index 0 and index 9 (no element at all) are
// refused with the same message. TIP by name, its index 2 and -1 are accepted.
TEST_F(GUITest, OnlyAnElementOfTheTipClassCanBeATip)
{
    Start();
    LoadGUI(R"(<desktop><tile id="W" coords="0 0 800 600" visible="1" enabled="1"/>
      <tip id="TIP"/></desktop>)");
    const std::pair<CGUIValue, std::string> tmp_Rows[] = {
        {CGUIValue("DESKTOP"),
         "Cannot set GUI element tip: the element is not of class tip! Tip ID = DESKTOP  "
         "Element ID = W"},
        {CGUIValue("W"), "Cannot set GUI element tip: the element is not of class tip! Tip ID = "
                         "W  Element ID = W"},
        {CGUIValue(0.0f), "Cannot set GUI element tip: the element is not of class tip! Tip ID = "
                          "0  Element ID = W"},
        {CGUIValue(9.0f), "Cannot set GUI element tip: the element is not of class tip! Tip ID = "
                          "9  Element ID = W"},
        {CGUIValue("TIP"), ""},
        {CGUIValue(2.0f), ""},
        {CGUIValue(-1.0f), ""},
    };
    for (const auto& [tmp_Value, tmp_strError] : tmp_Rows)
        EXPECT_EQ(ErrorOf([&] { m_pGUI->SetElementParam("W", "tip", tmp_Value); }), tmp_strError)
            << tmp_strError;
    // A script asking for the root or a tile as the current tip is ignored like an unknown ID.
    SetMouse(10, 10);
    // Script requests for the root or for W (index 1) do not replace the current tip.
    RunLua("function AskRoot() VLAGUI_SetCurTip('DESKTOP') VLAGUI_SetCurTip(1) end");
    m_pGUI->SetElementParam("W", "tip", CGUIValue("TIP"));
    // With the pointer at (10, 10), inside W, the update makes W's tip, index 2, current.
    m_pGUI->Update();
    EXPECT_EQ(m_pGUI->m_iCurTip, 2);
    m_pVLA->CallScriptFunction("AskRoot", 0);
    EXPECT_EQ(m_pGUI->m_iCurTip, 2);
}

// GUI_MAIN holds kTwoLevels as a GUIDATA resource in group 1. Deleting the manager removes its
// GUIDATA loader, so loading the group fails. A new manager registers the loader again, and the
// group then builds the tree with B1 at index 2.
TEST_F(GUITest, ManagerGoneLeavesNoLoadersAndASecondOneWorks)
{
    AddResource("GUI_MAIN", "GUIDATA", "main.xml", kTwoLevels, 1);
    Start();
    delete m_pGUI;
    m_pGUI = nullptr;
    EXPECT_EQ(ErrorOf([this] { m_pVLA->LoadResources(1); }),
              "Cannot load resource: no function registered for Res_Type = GUIDATA");
    m_pGUI = new CVeloraGUI();
    m_pVLA->LoadResources(1);
    EXPECT_EQ(m_pGUI->GetElementID("B1"), 2);
}

// GUISTYLEDATA is taken before the constructor runs, so construction fails at its third loader.
// The two loaders it had already registered must be removed again; otherwise the new manager below
// would hit them as duplicates.
TEST_F(GUITest, FailedConstructionUnregistersItsLoaders)
{
    Start();
    delete m_pGUI;
    m_pGUI = nullptr;
    // The third loader's type is taken: the constructor fails after registering two.
    m_pVLA->RegisterLoadRes(RESLOAD_Texture, "GUISTYLEDATA");
    EXPECT_EQ(ErrorOf([] { CVeloraGUI tmp_GUI; }),
              "LoadRes function already registered for TypeID = GUISTYLEDATA");
    EXPECT_EQ(GetGUI(), nullptr);
    // Freed so the next constructor can register its own GUISTYLEDATA loader.
    m_pVLA->m_LoadResFuncs.erase("GUISTYLEDATA");
    m_pGUI = new CVeloraGUI();
    EXPECT_EQ(GetGUI(), m_pGUI);
}
