// List boxes: cell height, count and scroll clamping; the cells handed to the redraw action and
// the viewport around them; selection under the pointer, checking by click and by arrow keys; the
// argument lists of both action kinds.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_listbox.h"
#include "Platform/plat_gfx.h"

#include <limits>
#include <vector>

namespace
{
constexpr int kKeyUp = 200;
constexpr int kKeyDown = 208;

struct RedrawnCell
{
    int m_iCell;
    float m_fX, m_fY;
    PlatViewport m_Viewport;
};

// What the program actions saw; reset by the fixture.
std::vector<RedrawnCell> g_Redrawn;
std::vector<int> g_Selected; // the selected cell at each on_selectcell
std::vector<int> g_Checked;  // the checked cell at each on_checkcell
std::vector<float> g_Shifts; // the argument of each on_scrollshift
std::vector<std::vector<CGUIValue>> g_Prepared;

CGUIListBox* g_pList = nullptr;

PlatViewport CurrentViewport()
{
    PlatViewport tmp_Viewport;
    GetEngine()->m_pD3DDevice->GetViewport(tmp_Viewport);
    return tmp_Viewport;
}

void OnRedraw()
{
    const std::vector<CGUIValue>& tmp_Args = GetGUI()->GetActionArgs();
    g_Redrawn.push_back({static_cast<int>(tmp_Args.at(0).GetFloat()), tmp_Args.at(1).GetPoint().x,
                         tmp_Args.at(1).GetPoint().y, CurrentViewport()});
}
// Redraws, and lowers the count to two while the cells are being redrawn.
void OnRedrawShrink()
{
    OnRedraw();
    GetGUI()->SetElementParam("LB", "cellscount", CGUIValue(2.0f));
}
void OnSelect()
{
    g_Selected.push_back(g_pList->m_iSelectedCell);
}
void OnCheck()
{
    g_Checked.push_back(g_pList->m_iCheckedCell);
}
void OnShift()
{
    g_Shifts.push_back(GetGUI()->GetActionArgs().at(0).GetFloat());
}
void OnPrepare()
{
    g_Prepared.push_back(GetGUI()->GetActionArgs());
}

class ListBoxTest : public GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        g_Redrawn.clear();
        g_Selected.clear();
        g_Checked.clear();
        g_Shifts.clear();
        g_Prepared.clear();
    }

    // A list box "LB" under the desktop; extra attributes are added to it.
    void MakeList(const std::string& fp_strCoords, float fp_fCellHeight, int fp_iCount,
                  const std::string& fp_strExtra = "")
    {
        Start();
        m_pGUI->RegisterAction(OnRedraw, "OnRedraw");
        m_pGUI->RegisterAction(OnSelect, "OnSelect");
        m_pGUI->RegisterAction(OnCheck, "OnCheck");
        m_pGUI->RegisterAction(OnShift, "OnShift");
        m_pGUI->RegisterAction(OnPrepare, "OnPrepare");
        LoadGUI("<desktop><listbox id=\"LB\" coords=\"" + fp_strCoords + "\" cellheight=\"" +
                std::to_string(fp_fCellHeight) + "\" cellscount=\"" + std::to_string(fp_iCount) +
                "\" visible=\"1\" enabled=\"1\" on_redrawcell=\"OnRedraw\" "
                "on_selectcell=\"OnSelect\" on_checkcell=\"OnCheck\" on_scrollshift=\"OnShift\" " +
                fp_strExtra + "/></desktop>");
        g_pList = dynamic_cast<CGUIListBox*>(Element("LB"));
        ASSERT_NE(g_pList, nullptr);
    }

    void SetFloat(const std::string& fp_strParam, float fp_fValue)
    {
        m_pGUI->SetElementParam("LB", fp_strParam, CGUIValue(fp_fValue));
    }
    float GetFloat(const std::string& fp_strParam)
    {
        CGUIValue tmp_Value;
        m_pGUI->GetElementParam("LB", fp_strParam, tmp_Value);
        return tmp_Value.GetFloat();
    }
    // One frame with the key held, then one with it released.
    void PressKey(int fp_iKey)
    {
        SetKey(fp_iKey, true);
        Frame();
        SetKey(fp_iKey, false);
        Frame();
    }
    void Click()
    {
        SetButton(1, true);
        Frame();
        SetButton(1, false);
        Frame();
    }
};
} // namespace

TEST_F(ListBoxTest, RedrawsTheVisibleCellsInsideItsViewport)
{
    struct Row
    {
        float m_fCellHeight;
        int m_iCount;
        float m_fScrollY;
        int m_iFirst, m_iLast; // cells redrawn, inclusive; m_iLast < m_iFirst: none
    };
    // The list box is 120 x 100 at (50, 50).
    const Row tmp_Rows[] = {
        {20.0f, 10, 30.0f, 1, 6}, // first 1, n = (10 + 100) / 20 + 1 = 6
        {20.0f, 10, 0.0f, 0, 5},
        {20.0f, 10, 100.0f, 5, 9}, // only 5 cells are left below the first
        {30.0f, 10, 0.0f, 0, 3},   // n = (15 + 100) / 30 + 1 = 4
        {20.0f, 3, 0.0f, 0, 2},
        {20.0f, 0, 0.0f, 0, -1},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE("cell height " + std::to_string(tmp_Row.m_fCellHeight) + " count " +
                     std::to_string(tmp_Row.m_iCount) + " scroll " +
                     std::to_string(tmp_Row.m_fScrollY));
        TearDown();
        SetUp();
        MakeList("50 50 120 100", tmp_Row.m_fCellHeight, tmp_Row.m_iCount);
        SetFloat("scrolly", tmp_Row.m_fScrollY);
        Frame();
        m_pGUI->Render();
        ASSERT_EQ(static_cast<int>(g_Redrawn.size()), tmp_Row.m_iLast - tmp_Row.m_iFirst + 1);
        for (size_t i = 0; i < g_Redrawn.size(); ++i)
        {
            const RedrawnCell& tmp_Cell = g_Redrawn[i];
            EXPECT_EQ(tmp_Cell.m_iCell, tmp_Row.m_iFirst + static_cast<int>(i));
            EXPECT_EQ(tmp_Cell.m_fX, 50.0f);
            EXPECT_EQ(tmp_Cell.m_fY, static_cast<float>(tmp_Cell.m_iCell) * tmp_Row.m_fCellHeight +
                                         50.0f - tmp_Row.m_fScrollY);
            EXPECT_EQ(tmp_Cell.m_Viewport.m_uiX, 50u);
            EXPECT_EQ(tmp_Cell.m_Viewport.m_uiY, 50u);
            EXPECT_EQ(tmp_Cell.m_Viewport.m_uiWidth, 120u);
            EXPECT_EQ(tmp_Cell.m_Viewport.m_uiHeight, 100u);
        }
        const PlatViewport tmp_After = CurrentViewport();
        EXPECT_EQ(tmp_After.m_uiX, 0u);
        EXPECT_EQ(tmp_After.m_uiWidth, 800u);
        EXPECT_EQ(tmp_After.m_uiHeight, 600u);
    }
}

TEST_F(ListBoxTest, ARedrawActionThatLowersTheCountEndsTheRedrawThere)
{
    MakeList("50 50 120 100", 20.0f, 10);
    m_pGUI->SetElementParam("LB", "on_redrawcell", CGUIValue(OnRedrawShrink));
    Frame();
    m_pGUI->Render();
    ASSERT_EQ(g_Redrawn.size(), 2u);
    EXPECT_EQ(g_Redrawn[1].m_iCell, 1);
}

TEST_F(ListBoxTest, InfiniteCellHeightShowsTheFirstCellOnly)
{
    MakeList("50 50 120 100", 20.0f, 10);
    SetFloat("cellheight", std::numeric_limits<float>::infinity());
    SetMouse(60, 80);
    Frame();
    EXPECT_EQ(g_pList->m_iSelectedCell, 0);
    m_pGUI->Render();
    ASSERT_EQ(g_Redrawn.size(), 1u);
    EXPECT_EQ(g_Redrawn[0].m_iCell, 0);
    EXPECT_EQ(g_Redrawn[0].m_fY, 50.0f);
}

TEST_F(ListBoxTest, CellOneOfScrollThirtyIsTenPixelsAboveTheBox)
{
    MakeList("50 50 120 100", 20.0f, 10);
    SetFloat("scrolly", 30.0f);
    Frame();
    m_pGUI->Render();
    ASSERT_FALSE(g_Redrawn.empty());
    EXPECT_EQ(g_Redrawn.front().m_iCell, 1);
    EXPECT_EQ(g_Redrawn.front().m_fY, g_pList->m_EffRect.y - 10.0f);
    // A hidden list box draws nothing and leaves the viewport alone.
    g_Redrawn.clear();
    m_pGUI->ExecuteElementCommand("LB", GUICMD_HIDE, 0.0f);
    Frame();
    m_pGUI->Render();
    EXPECT_TRUE(g_Redrawn.empty());
}

TEST_F(ListBoxTest, ParametersAreClamped)
{
    struct Row
    {
        std::string m_strParam;
        float m_fSet;
        float m_fStored;
    };
    // 10 cells of 20 in a box 100 high: the scroll stops at 10 x 20 - 100 = 100.
    const Row tmp_Rows[] = {
        {"scrolly", 500.0f, 100.0f},   {"scrolly", 40.0f, 40.0f},      {"scrolly", -5.0f, 0.0f},
        {"cellheight", 0.5f, 1.0f},    {"cellheight", 25.5f, 25.5f},   {"cellscount", -3.0f, 0.0f},
        {"cellscount", 7.9f, 7.0f},    {"selectedcell", 12.0f, -1.0f}, {"checkedcell", 3.7f, 3.0f},
        {"checkedcell", -4.0f, -1.0f},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_strParam + " " + std::to_string(tmp_Row.m_fSet));
        TearDown();
        SetUp();
        MakeList("50 50 120 100", 20.0f, 10);
        SetFloat(tmp_Row.m_strParam, tmp_Row.m_fSet);
        EXPECT_EQ(GetFloat(tmp_Row.m_strParam), tmp_Row.m_fStored);
    }
}

TEST_F(ListBoxTest, ScrollOfAShortListStaysAtZero)
{
    // 3 cells of 20 do not fill 100 pixels: the upper limit is negative, so 0.
    MakeList("50 50 120 100", 20.0f, 3);
    SetFloat("scrolly", 50.0f);
    EXPECT_EQ(GetFloat("scrolly"), 0.0f);
}

TEST_F(ListBoxTest, FewerCellsDropASelectionBeyondThem)
{
    MakeList("50 50 120 100", 20.0f, 10);
    SetFloat("selectedcell", 8.0f);
    SetFloat("checkedcell", 4.0f);
    SetFloat("cellscount", 6.0f);
    EXPECT_EQ(GetFloat("selectedcell"), -1.0f);
    EXPECT_EQ(GetFloat("checkedcell"), 4.0f);
    SetFloat("cellscount", 4.0f);
    EXPECT_EQ(GetFloat("checkedcell"), -1.0f);
}

TEST_F(ListBoxTest, PointerSelectsAndClickChecks)
{
    // On the screen the list box spans y 50..150; three cells of 20 fill 50..110.
    MakeList("50 50 120 100", 20.0f, 3);
    struct Row
    {
        int m_iY;
        bool m_bClick;
        int m_iSelected, m_iChecked;
    };
    const Row tmp_Rows[] = {
        {55, false, 0, -1}, {75, false, 1, -1}, {75, true, 1, 1}, {95, true, 2, 2}, // last cell
        {130, true, -1, 2}, // below the last cell: nothing selected, the last one checked
        {160, true, -1, 2}, // outside the box: a click changes nothing
        {50, true, 0, 0},   // the top edge is inside
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE("y " + std::to_string(tmp_Row.m_iY));
        SetMouse(60, tmp_Row.m_iY);
        if (tmp_Row.m_bClick)
            Click();
        else
            Frame();
        EXPECT_EQ(g_pList->m_iSelectedCell, tmp_Row.m_iSelected);
        EXPECT_EQ(g_pList->m_iCheckedCell, tmp_Row.m_iChecked);
    }
    // on_selectcell reports changes only; on_checkcell every check.
    const std::vector<int> tmp_Selected = {0, 1, 2, -1, 0};
    EXPECT_EQ(g_Selected, tmp_Selected);
    const std::vector<int> tmp_Checked = {1, 2, 2, 0};
    EXPECT_EQ(g_Checked, tmp_Checked);
}

TEST_F(ListBoxTest, ScrolledPointerPicksTheShiftedCell)
{
    MakeList("50 50 120 100", 20.0f, 10);
    SetFloat("scrolly", 30.0f);
    SetMouse(60, 50); // top of the box: content y 30, cell 1
    Click();
    EXPECT_EQ(g_pList->m_iCheckedCell, 1);
    SetMouse(60, 149); // content y 129, cell 6
    Frame();
    EXPECT_EQ(g_pList->m_iSelectedCell, 6);
}

TEST_F(ListBoxTest, DisabledListIgnoresThePointer)
{
    MakeList("50 50 120 100", 20.0f, 3, "on_prepareframe=\"OnPrepare\"");
    m_pGUI->ExecuteElementCommand("LB", GUICMD_DISABLE, 0.0f);
    SetMouse(60, 75);
    Click();
    EXPECT_EQ(g_pList->m_iSelectedCell, -1);
    EXPECT_EQ(g_pList->m_iCheckedCell, -1);
    // The frame is still prepared while visible, with enabled false.
    ASSERT_EQ(g_Prepared.size(), 2u);
    EXPECT_FALSE(g_Prepared.back().at(3).GetBool());
    m_pGUI->ExecuteElementCommand("LB", GUICMD_HIDE, 0.0f);
    Frame();
    EXPECT_EQ(g_Prepared.size(), 2u);
}

TEST_F(ListBoxTest, ArrowKeysMoveTheCheckedCellAndKeepItInView)
{
    struct Row
    {
        int m_iStart;
        float m_fScroll;
        int m_iKey;
        int m_iChecked;
        float m_fScrollAfter;
    };
    // 10 cells of 20 in a box 100 high.
    const Row tmp_Rows[] = {
        {3, 0.0f, kKeyDown, 4, 0.0f},
        {4, 0.0f, kKeyDown, 5, 20.0f},  // y 100 > 100 + 0 - 20: scroll 20 + 100 - 100
        {9, 0.0f, kKeyDown, 9, 100.0f}, // stays at the last cell, still scrolled into view
        {9, 100.0f, kKeyDown, 9, 100.0f},
        {5, 100.0f, kKeyUp, 4, 80.0f}, // y 80 < 100: scroll 80
        {0, 0.0f, kKeyUp, 0, 0.0f},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE("start " + std::to_string(tmp_Row.m_iStart) + " key " +
                     std::to_string(tmp_Row.m_iKey));
        TearDown();
        SetUp();
        MakeList("50 50 120 100", 20.0f, 10, "scroll_enabled=\"1\"");
        SetFloat("scrolly", tmp_Row.m_fScroll);
        SetFloat("checkedcell", static_cast<float>(tmp_Row.m_iStart));
        g_Checked.clear();
        SetMouse(700, 500); // away from the list box
        PressKey(tmp_Row.m_iKey);
        EXPECT_EQ(g_pList->m_iCheckedCell, tmp_Row.m_iChecked);
        EXPECT_EQ(g_pList->m_fScrollY, tmp_Row.m_fScrollAfter);
        // The shift and the check are reported even when the cell could not move.
        ASSERT_EQ(g_Shifts.size(), 1u);
        EXPECT_EQ(g_Shifts[0], tmp_Row.m_fScrollAfter);
        ASSERT_EQ(g_Checked.size(), 1u);
        EXPECT_EQ(g_Checked[0], tmp_Row.m_iChecked);
    }
}

TEST_F(ListBoxTest, ArrowKeysNeedACheckedCellAndTheSwitch)
{
    MakeList("50 50 120 100", 20.0f, 10, "scroll_enabled=\"1\"");
    PressKey(kKeyDown); // nothing checked yet
    EXPECT_EQ(g_pList->m_iCheckedCell, -1);
    SetFloat("checkedcell", 2.0f);
    m_pGUI->SetElementParam("LB", "scroll_enabled", CGUIValue(false));
    PressKey(kKeyDown);
    EXPECT_EQ(g_pList->m_iCheckedCell, 2);
    m_pGUI->SetElementParam("LB", "scroll_enabled", CGUIValue(true));
    PressKey(kKeyDown);
    EXPECT_EQ(g_pList->m_iCheckedCell, 3);
}

TEST_F(ListBoxTest, ScriptActionsGetNumbersAndBooleans)
{
    Start();
    // The script state has the base, math and io libraries only: events are joined by hand.
    RunLua(R"(
        events = ""
        function Note(s) if events ~= "" then events = events .. "|" end events = events .. s end
        function Redraw(i, x, y) Note("cell " .. i .. " " .. x .. " " .. y) end
        function Prepare(sel, chk, r, g, b, a, en)
            Note("frame " .. sel .. " " .. chk .. " " .. r .. " " .. g .. " " .. b .. " " .. a ..
                 " " .. tostring(en))
        end
        function Shift(y) Note("shift " .. y) end
        function Events() local s = events events = "" return s end
    )");
    LoadGUI(R"(<desktop><listbox id="LB" coords="100 200 80 40" color="1 0.5 0.25 1"
        cellheight="20" cellscount="5" scrolly="10" scroll_enabled="1" checkedcell="1"
        visible="1" enabled="1" on_redrawcell="Redraw" on_prepareframe="Prepare"
        on_scrollshift="Shift"/></desktop>)");
    auto tmp_Events = [this]
    {
        m_pVLA->CallScriptFunction("Events", 1);
        return m_pVLA->m_ScriptResults.at(0).GetString();
    };
    SetMouse(120, 215); // content y 25: cell 1
    ASSERT_EQ(ErrorOf([this] { Frame(); }), "");
    EXPECT_EQ(tmp_Events(), "frame 1 1 1 0.5 0.25 1 true");
    m_pGUI->Render();
    // (5 cells visible fit: n = (10 + 40) / 20 + 1 = 3 from the first cell 0)
    EXPECT_EQ(tmp_Events(), "cell 0 100 190|cell 1 100 210|cell 2 100 230");
    SetKey(kKeyDown, true);
    Frame();
    // Cell 2 at y 40 > 40 + 10 - 20: scroll 20 + 40 - 40 = 20.
    EXPECT_EQ(tmp_Events(), "shift 20|frame 1 2 1 0.5 0.25 1 true");
}
