// The GUI script API: the six functions, their argument checks, and the forms chosen from the
// Lua types and the argument count.
#include "vlagui_fixture.h"

namespace
{
class GUIGlueTest : public GUITest
{
protected:
    // Every test starts the engine and GUI manager first, so each chunk can call the GUI functions
    // at once.
    void SetUp() override
    {
        GUITest::SetUp();
        Start();
    }
    // The engine error a chunk raised, or "" when it ran through.
    std::string LuaError(const std::string& fp_strCode)
    {
        return ErrorOf([&] { RunLua(fp_strCode); });
    }
};
} // namespace

TEST_F(GUIGlueTest, AddElementAndFindIt)
{
    // An element's parent may be given by name or by number; new elements take the next ID, here
    // 1, 2 and 3, and a name never added looks up as -1.
    RunLua(R"(
        assert(VLAGUI_AddNewElement("window", "W1", "DESKTOP") == 1)
        assert(VLAGUI_AddNewElement("window", "W2", 0) == 2)
        assert(VLAGUI_AddNewElement("tile", "T", "W1") == 3)
        assert(VLAGUI_GetElementID("T") == 3)
        assert(VLAGUI_GetElementID("nope") == -1)
    )");
    // The tree built from the script is checked from the C++ side: T sits under W1.
    EXPECT_EQ(Element("T")->m_pParent, Element("W1"));
}

TEST_F(GUIGlueTest, SetAndGetChooseTheirForms)
{
    // The form of a set follows the arguments after the parameter: four numbers make a rectangle
    // and a boolean a flag. The element and the parameter may each be named or numbered, so
    // element 1 is W, and the value 4.9 given to parameter 123 reads back as 4.
    RunLua(R"(
        VLAGUI_AddNewElement("window", "W", "DESKTOP")
        VLAGUI_SetElementParam("W", "coords", 10, 20, 300, 40)
        VLAGUI_SetElementParam(1, 6, true)
        VLAGUI_SetElementParam("W", 123, 4.9)
        local x, y, w, h = VLAGUI_GetElementParam("W", "coords")
        assert(x == 10 and y == 20 and w == 300 and h == 40)
        assert(VLAGUI_GetElementParam(1, "visible") == true)
        assert(VLAGUI_GetElementParam("W", 123) == 4)
    )");
    // The changes made in the script show on the element itself.
    EXPECT_TRUE(Element("W")->m_bVisible);
    EXPECT_EQ(Element("W")->m_Coords.w, 300.0f);
}

TEST_F(GUIGlueTest, ArgumentErrors)
{
    RunLua(R"(VLAGUI_AddNewElement("window", "W", "DESKTOP"))");
    // Each row pairs a chunk with the exact message it raises. Type checks report the first bad
    // argument's index, with a missing argument counting as bad; setting a rectangle with three or
    // five numbers, with a table or on a boolean element has no form.
    const std::pair<std::string, std::string> tmp_Rows[] = {
        {R"(VLAGUI_AddNewElement(1, "X", 0))",
         "Error in glue function: glue_VLAGUI_AddNewElement.Invalid argument type. Index = 1"},
        {R"(VLAGUI_AddNewElement("window", "X", true))",
         "Error in glue function: glue_VLAGUI_AddNewElement.Invalid argument type. Index = 3"},
        {R"(VLAGUI_AddNewElement("window", "X"))",
         "Error in glue function: glue_VLAGUI_AddNewElement.Invalid argument type. Index = 3"},
        {R"(VLAGUI_GetElementID(3))",
         "Error in glue function: glue_VLAGUI_GetElementID.Invalid argument type. Index = 1"},
        {R"(VLAGUI_SetCurTip(nil))",
         "Error in glue function: glue_VLAGUI_SetCurTip.Invalid argument type. Index = 1"},
        {R"(VLAGUI_ExecuteElementCommand("W", "2"))",
         "Error in glue function: glue_VLAGUI_ExecuteElementCommand.Invalid argument type. Index = "
         "2"},
        {R"(VLAGUI_ExecuteElementCommand("W", 2, "x"))",
         "Error in glue function: glue_VLAGUI_ExecuteElementCommand.Invalid argument type. Index = "
         "3"},
        {R"(VLAGUI_SetElementParam("W", "coords", 1, 2, 3))",
         "Error in glue function glue_VLAGUI_SetElementParam: invalid combination of arguments!"},
        {R"(VLAGUI_SetElementParam("W", "coords", 1, 2, 3, 4, 5))",
         "Error in glue function glue_VLAGUI_SetElementParam: invalid combination of arguments!"},
        {R"(VLAGUI_SetElementParam(true, "coords", 1))",
         "Error in glue function glue_VLAGUI_SetElementParam: invalid combination of arguments!"},
        {R"(VLAGUI_SetElementParam("W", "coords", {}))",
         "Error in glue function glue_VLAGUI_SetElementParam: invalid combination of arguments!"},
        {R"(VLAGUI_GetElementParam("W", nil))",
         "Error in glue function glue_VLAGUI_GetElementParam: invalid combination of arguments!"},
        // Errors of the manager and the elements pass through unchanged.
        {R"(VLAGUI_GetElementParam("W", "on_click"))",
         "Cannot get GUI element param: unknown ID! ID = 15  Element ID = W"},
        // Two numbers make a point, which a rectangle parameter refuses.
        {R"(VLAGUI_SetElementParam("W", "coords", 1, 2))",
         "CGUIValue error: current type is not GUIRECT!"},
        {R"(VLAGUI_SetElementParam("W", "zorder", "high"))",
         "CGUIValue error: current type is not float!"},
        {R"(VLAGUI_AddNewElement("window", "W", "DESKTOP"))",
         "Cannot add GUI element: dublicated element ID! Element ID = W"},
    };
    // Each chunk runs on its own and W exists from the first chunk, so the last row meets a
    // duplicate.
    for (const auto& [tmp_strCode, tmp_strError] : tmp_Rows)
        EXPECT_EQ(LuaError(tmp_strCode), tmp_strError) << tmp_strCode;
}

TEST_F(GUIGlueTest, CommandsWithDelayAndTips)
{
    RunLua(R"(
        VLAGUI_AddNewElement("tile", "W", "DESKTOP")
        VLAGUI_SetElementParam("W", "visible", true)
        VLAGUI_ExecuteElementCommand("W", 2, 1.5)
    )");
    // The delay counts down by the frame time: after 1.0 of the 1.5 seconds the tile is still
    // visible, and the command runs on the frame that brings the total to 1.5.
    Frame(1.0f);
    EXPECT_TRUE(Element("W")->m_bVisible);
    Frame(0.5f);
    EXPECT_FALSE(Element("W")->m_bVisible);
    // With four arguments the delay is neither checked nor used: the command runs at once.
    RunLua(R"(VLAGUI_ExecuteElementCommand(1, 1, 5, "ignored"))");
    // The tile is visible again straight after the chunk, with no frame run in between.
    EXPECT_TRUE(Element("W")->m_bVisible);
    RunLua(R"(VLAGUI_AddNewElement("tip", "T", "DESKTOP") VLAGUI_SetCurTip("T"))");
    // T is the second element added, so the current tip is its ID 2.
    EXPECT_EQ(m_pGUI->m_iCurTip, 2);
    // Unknown IDs and elements of other classes are ignored.
    RunLua(R"(VLAGUI_SetCurTip("unknown") VLAGUI_SetCurTip(99) VLAGUI_SetCurTip("W"))");
    EXPECT_EQ(m_pGUI->m_iCurTip, 2);
}

TEST_F(GUIGlueTest, FunctionsAfterTheManagerIsGoneRaiseAClearError)
{
    // The manager is deleted while the script functions stay registered; TearDown then finds a
    // null pointer and deletes nothing.
    delete m_pGUI;
    m_pGUI = nullptr;
    const std::pair<std::string, std::string> tmp_Rows[] = {
        {R"(VLAGUI_AddNewElement("window", "W", "DESKTOP"))", "AddNewElement"},
        {R"(VLAGUI_GetElementID("DESKTOP"))", "GetElementID"},
        {R"(VLAGUI_SetElementParam("DESKTOP", "visible", true))", "SetElementParam"},
        {R"(VLAGUI_GetElementParam("DESKTOP", "visible"))", "GetElementParam"},
        {R"(VLAGUI_ExecuteElementCommand("DESKTOP", 1))", "ExecuteElementCommand"},
        {R"(VLAGUI_SetCurTip("DESKTOP"))", "SetCurTip"},
    };
    // Each function reports the same message form, built from its own name.
    for (const auto& [tmp_strCode, tmp_strName] : tmp_Rows)
        EXPECT_EQ(LuaError(tmp_strCode), "Error in glue function glue_VLAGUI_" + tmp_strName +
                                             ": the GUI manager does not exist!");
}
