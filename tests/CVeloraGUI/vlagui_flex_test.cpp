// Flex elements: the update action's arguments for program actions and script functions, every
// frame visible or not; the redraw action only when visible, at its place in the drawing order.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_flex.h"

#include <string>
#include <vector>

namespace
{
// One call of the update program action, as read from its arguments: rectangle, colour, then the
// visible and enabled flags.
struct UpdateCall
{
    GUIRECT m_Rect;
    // The colour comes as a rectangle value, with its x, y, w and h holding the four colour
    // components in order.
    GUIRECT m_Color;
    bool m_bVisible;
    bool m_bEnabled;
    // The argument count, kept even when it is not four.
    size_t m_uCount;
};
// Records of the program actions; they outlive each test, so SetUp empties them.
std::vector<UpdateCall> g_Updates;
std::vector<std::string> g_Draws;

void OnUpdate()
{
    const std::vector<CGUIValue>& a = GetGUI()->GetActionArgs();
    UpdateCall c{};
    c.m_uCount = a.size();
    // The fields are filled only when exactly four arguments came, so a wrong count shows in
    // m_uCount with everything else zero.
    if (a.size() == 4)
        c = {a[0].GetRect(), a[1].GetRect(), a[2].GetBool(), a[3].GetBool(), a.size()};
    g_Updates.push_back(c);
}
// Each redraw action records its name, so the order of the list is the drawing order.
void OnRedrawF1()
{
    g_Draws.push_back("F1");
    // Nothing is handed to a redraw action.
    if (!GetGUI()->GetActionArgs().empty())
        g_Draws.push_back("args!");
}
void OnRedrawF2()
{
    g_Draws.push_back("F2");
}

// Lua side (no table library in the engine's state): each call appends its arguments joined
// by commas; calls are separated by semicolons.
const char* const kRecorder = R"(
calls = ""
function OnFlex(...)
  local s = ""
  for i = 1, select('#', ...) do
    if i > 1 then s = s .. "," end
    s = s .. tostring(select(i, ...))
  end
  if calls ~= "" then calls = calls .. ";" end
  calls = calls .. s
end
function TakeCalls()
  local s = calls
  calls = ""
  return s
end
)";

class GUIFlexTest : public GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        g_Updates.clear();
        g_Draws.clear();
    }
    void StartFlex()
    {
        // Actions are registered after Start because the GUI manager only exists from then on; the
        // script chunk defines OnFlex and TakeCalls for the script-function test.
        Start();
        m_pGUI->RegisterAction(OnUpdate, "OnUpdate");
        m_pGUI->RegisterAction(OnRedrawF1, "OnRedrawF1");
        m_pGUI->RegisterAction(OnRedrawF2, "OnRedrawF2");
        RunLua(kRecorder);
    }
    std::string TakeScriptCalls()
    {
        // TakeCalls returns the record and empties it, so each check sees only the calls since the
        // previous one.
        m_pVLA->CallScriptFunction("TakeCalls", -1);
        return m_pVLA->m_ScriptResults.at(0).GetString();
    }
    void Draw()
    {
        m_pVLA->SceneBegin();
        m_pGUI->Render();
        m_pVLA->SceneEnd();
    }
};
} // namespace

TEST_F(GUIFlexTest, ProgramActionGetsRectangleColourAndFlags)
{
    StartFlex();
    LoadGUI(R"(<desktop><tile id="P" coords="100 50 500 400" color="1 0.5 1 0.5" visible="1"
        enabled="1"><flex id="F" coords="10 20 30 40" color="0.5 0.5 0.25 1" visible="1"
        enabled="1" on_update="OnUpdate"/></tile></desktop>)");
    struct Row
    {
        bool m_bVisible, m_bEnabled;
    };
    const Row tmp_Rows[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Row& r : tmp_Rows)
    {
        // The trace names the row as two digits, visible then enabled, for example 10.
        SCOPED_TRACE(std::to_string(r.m_bVisible) + std::to_string(r.m_bEnabled));
        m_pGUI->SetElementParam("F", "visible", CGUIValue(r.m_bVisible));
        m_pGUI->SetElementParam("F", "enabled", CGUIValue(r.m_bEnabled));
        g_Updates.clear();
        Frame();
        // Called every frame, visible or not.
        ASSERT_EQ(g_Updates.size(), 1u);
        const UpdateCall& c = g_Updates[0];
        EXPECT_EQ(c.m_uCount, 4u);
        // The rectangle is in screen coordinates: the parent's 100,50 plus the flex's 10,20 gives
        // 110,70, while width and height are the flex's own 30 and 40.
        EXPECT_EQ(c.m_Rect.x, 110.0f);
        EXPECT_EQ(c.m_Rect.y, 70.0f);
        EXPECT_EQ(c.m_Rect.w, 30.0f);
        EXPECT_EQ(c.m_Rect.h, 40.0f);
        // The colour is multiplied component by component with the parent's: 0.5*1, 0.5*0.5,
        // 0.25*1 and 1*0.5.
        EXPECT_EQ(c.m_Color.x, 0.5f);
        EXPECT_EQ(c.m_Color.y, 0.25f);
        EXPECT_EQ(c.m_Color.w, 0.25f);
        EXPECT_EQ(c.m_Color.h, 0.5f);
        EXPECT_EQ(c.m_bVisible, r.m_bVisible);
        EXPECT_EQ(c.m_bEnabled, r.m_bEnabled);
    }
    // The arguments are gone after the call.
    EXPECT_TRUE(m_pGUI->GetActionArgs().empty());
}

TEST_F(GUIFlexTest, ScriptFunctionGetsTenArgumentsEveryFrame)
{
    StartFlex();
    LoadGUI(R"(<desktop><flex id="F" coords="10 20 30 40" color="0.5 0.25 1 0.75" visible="1"
        on_update="OnFlex"/></desktop>)");
    Frame();
    Frame();
    // A script function gets ten plain values instead: the rectangle's four numbers, the four
    // colour components and the two flags; enabled is false because the element never sets it.
    EXPECT_EQ(TakeScriptCalls(), "10,20,30,40,0.5,0.25,1,0.75,true,false;"
                                 "10,20,30,40,0.5,0.25,1,0.75,true,false");
    m_pGUI->SetElementParam("F", "visible", CGUIValue(false));
    Frame();
    // After hiding, the call still comes, now with visible false.
    EXPECT_EQ(TakeScriptCalls(), "10,20,30,40,0.5,0.25,1,0.75,false,false");
}

TEST_F(GUIFlexTest, RedrawOnlyWhenVisibleInDrawingOrder)
{
    StartFlex();
    LoadGUI(R"(<desktop>
  <flex id="F1" coords="0 0 10 10" visible="1" on_redraw="OnRedrawF1" on_update="OnUpdate">
    <flex id="Child" coords="0 0 10 10" visible="1" on_redraw="OnRedrawF2" on_update="OnUpdate"/>
  </flex>
  <flex id="F2" coords="0 0 10 10" visible="1" on_redraw="OnRedrawF2"/>
</desktop>)");
    Frame();
    // The child of a flex element is neither updated nor drawn.
    EXPECT_EQ(g_Updates.size(), 1u);
    EXPECT_TRUE(g_Draws.empty()); // drawing happens in Render, not in Update
    Draw();
    // Siblings at equal z-order draw in document order, F1 before F2; had the child been drawn,
    // its redraw would have added a second F2.
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"F1", "F2"}));
    // A higher z-order draws later.
    m_pGUI->SetElementParam("F1", "zorder", CGUIValue(3.0f));
    g_Draws.clear();
    Draw();
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"F2", "F1"}));
    // Invisible: still updated, not drawn.
    m_pGUI->SetElementParam("F1", "visible", CGUIValue(false));
    g_Updates.clear();
    g_Draws.clear();
    Frame();
    Draw();
    EXPECT_EQ(g_Updates.size(), 1u);
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"F2"}));
}

TEST_F(GUIFlexTest, InsideAWindowFollowsItsShowAndHide)
{
    StartFlex();
    LoadGUI(R"(<desktop><window id="W" coords="0 0 100 100" enabled="1"
        location_shown="200 100"><flex id="F" coords="5 5 10 10" visible="1" enabled="1"
        on_update="OnUpdate" on_redraw="OnRedrawF1"/></window></desktop>)");
    Frame();
    Draw();
    // A hidden window neither updates nor draws its children.
    EXPECT_TRUE(g_Updates.empty());
    EXPECT_TRUE(g_Draws.empty());
    // The show command with no delay takes effect in time for the next frame's update.
    m_pGUI->ExecuteElementCommand("W", GUICMD_SHOW, 0.0f);
    Frame();
    Draw();
    ASSERT_EQ(g_Updates.size(), 1u);
    // Once shown, the window stands at its location_shown, so the flex's x is 200 + 5 = 205.
    EXPECT_EQ(g_Updates[0].m_Rect.x, 205.0f);
    EXPECT_TRUE(g_Updates[0].m_bEnabled);
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"F1"}));
}

TEST_F(GUIFlexTest, ParametersPassToTheBase)
{
    StartFlex();
    LoadGUI(R"(<desktop><flex id="F" tag="7"/></desktop>)");
    CGUIValue v;
    // tag belongs to the base element and reads back as a float.
    m_pGUI->GetElementParam("F", "tag", v);
    EXPECT_EQ(v.GetFloat(), 7.0f);
    // The action parameter can be set but not read, and text and command 13 are unknown to a flex
    // element; each error names the numeric ID it could not place.
    EXPECT_EQ(ErrorOf([&] { m_pGUI->GetElementParam("F", "on_update", v); }),
              "Cannot get GUI element param: unknown ID! ID = 114  Element ID = F");
    EXPECT_EQ(ErrorOf([&] { m_pGUI->SetElementParam("F", "text", CGUIValue("x")); }),
              "Cannot set GUI element param: unknown ID! ID = 53  Element ID = F");
    EXPECT_EQ(ErrorOf([&] { m_pGUI->ExecuteElementCommand("F", 13, 0.0f); }),
              "Cannot execute GUI element command: unknown ID! ID = 13  Element ID = F");
    // An action set from a float keeps its unset state: nothing is called.
    m_pGUI->SetElementParam("F", "on_update", CGUIValue(1.0f));
    m_pGUI->SetElementParam("F", "visible", CGUIValue(true));
    Frame();
    EXPECT_TRUE(g_Updates.empty());
}
