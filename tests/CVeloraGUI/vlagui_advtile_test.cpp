// Advanced tiles: enter, leave and click events frame by frame, input only while effectively
// visible and enabled, the hot key by name or code.
#include "vlagui_event_recorder.h"
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_advtile.h"

namespace
{
constexpr int kEscape = 0x01;

class AdvTileTest : public GUITest
{
protected:
    void StartAdvTile(const std::string& fp_strExtra = "")
    {
        Start();
        RegisterEventRecorders(m_pGUI);
        LoadGUI(R"(<desktop><advtile id="A" coords="100 100 50 20" on_gotfocus="REC_enter"
  on_lostfocus="REC_leave" on_click="REC_click" on_hotkey="REC_hotkey" visible="1"
  enabled="1" )" +
                fp_strExtra + "/></desktop>");
    }
};

// One frame of input and the events it must give.
struct Step
{
    int m_iX, m_iY;
    bool m_bLeft;
    std::vector<std::string> m_Want;
};
} // namespace

TEST_F(AdvTileTest, EnterClickAndLeaveFrameByFrame)
{
    const Step tmp_Steps[] = {
        {10, 10, false, {}},         {100, 100, false, {"enter"}}, // the top-left corner is inside
        {120, 110, false, {}},       {120, 110, true, {"click"}},  // the frame the button goes down
        {120, 110, true, {}},                                      // held: no second click
        {120, 110, false, {}},       {150, 110, false, {"leave"}}, // x + w is outside
        {150, 110, true, {}},                                      // a click outside
        {140, 110, true, {"enter"}}, // moving in with the button held is no click
        {140, 110, false, {}},       {140, 110, true, {"click"}},
    };
    StartAdvTile();
    for (size_t i = 0; i < std::size(tmp_Steps); ++i)
    {
        SCOPED_TRACE(i);
        SetMouse(tmp_Steps[i].m_iX, tmp_Steps[i].m_iY);
        SetButton(1, tmp_Steps[i].m_bLeft);
        Frame();
        EXPECT_EQ(TakeEvents(), tmp_Steps[i].m_Want);
    }
}

TEST_F(AdvTileTest, PassingThroughWithinOneFrameReportsNothing)
{
    StartAdvTile();
    SetMouse(10, 10);
    Frame();
    SetMouse(120, 110); // over it between two frames only
    SetMouse(300, 300);
    Frame();
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(AdvTileTest, EnteredWhileDisabledReportsTheEnterWhenEnabled)
{
    StartAdvTile();
    m_pGUI->ExecuteElementCommand("A", 4, 0.0f);
    SetMouse(120, 110);
    Frame();
    Frame();
    EXPECT_TRUE(TakeEvents().empty());
    m_pGUI->ExecuteElementCommand("A", 3, 0.0f);
    Frame();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"enter"});
}

TEST_F(AdvTileTest, HiddenUnderThePointerItReportsNoLeaveUntilShown)
{
    StartAdvTile();
    SetMouse(120, 110);
    Frame();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"enter"});
    m_pGUI->ExecuteElementCommand("A", 2, 0.0f);
    SetMouse(300, 300);
    Frame();
    Frame();
    EXPECT_TRUE(TakeEvents().empty());
    m_pGUI->ExecuteElementCommand("A", 1, 0.0f);
    Frame();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"leave"});
}

TEST_F(AdvTileTest, TheEscapeHotKeyFiresOncePerPressWherever)
{
    StartAdvTile(R"(hotkey="ESCAPE")");
    SetMouse(500, 500); // far from the tile
    const bool tmp_Keys[] = {false, true, true, true, false, true, false};
    for (bool tmp_bDown : tmp_Keys)
    {
        SetKey(kEscape, tmp_bDown);
        Frame();
    }
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"hotkey", "hotkey"}));
    // Not while hidden.
    m_pGUI->ExecuteElementCommand("A", 2, 0.0f);
    SetKey(kEscape, true);
    Frame();
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(AdvTileTest, HotKeyTakesANameOrACode)
{
    struct Row
    {
        CGUIValue m_Value;
        float m_fWant;
    };
    const Row tmp_Rows[] = {
        {CGUIValue("ESCAPE"), 1.0f},    {CGUIValue("RETURN"), 28.0f},
        {CGUIValue(57.9f), 57.0f},      {CGUIValue(), 57.0f}, // an empty attribute keeps the key
        {CGUIValue(true), 57.0f},                             // so does any other type
        {CGUIValue("NOSUCHKEY"), 0.0f},                       // not a key name: no key
    };
    StartAdvTile();
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->SetElementParam("A", "hotkey", tmp_Row.m_Value);
        CGUIValue tmp_Value;
        m_pGUI->GetElementParam("A", "hotkey", tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), tmp_Row.m_fWant);
    }
    // The actions cannot be read back.
    EXPECT_EQ(ErrorOf(
                  [this]
                  {
                      CGUIValue tmp_Value;
                      m_pGUI->GetElementParam("A", "on_click", tmp_Value);
                  }),
              "Cannot get GUI element param: unknown ID! ID = 15  Element ID = A");
}
