// GUI values, actions and enumerations: typed reads, reset-then-store, action binding and the
// argument pattern for script and program actions.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_checkbox.h"
#include "CVeloraGUI/vlagui_value.h"

namespace
{
// Shared by CountCall and BoxChecksItself; each test that reads it sets it to 0 first, because it
// carries over between tests.
int g_iCalls = 0;
// Filled by RecordArgs. The test checks it after the action has returned, when GetActionArgs() is
// already empty again.
std::vector<CGUIValue> g_SeenArgs;
void CountCall()
{
    ++g_iCalls;
}
// Copies the list instead of keeping a reference, because the GUI clears its arguments right after
// the call returns.
void RecordArgs()
{
    g_SeenArgs = GetGUI()->GetActionArgs();
}

// An action that causes another: the outer one's arguments before and after the inner call.
std::vector<CGUIValue> g_OuterBefore;
std::vector<CGUIValue> g_OuterAfter;
// Takes the outer arguments before and after a nested check of "CB". The two copies show whether
// the inner action's one argument replaced the outer action's four.
void OuterChecksTheBox()
{
    g_OuterBefore = GetGUI()->GetActionArgs();
    GetGUI()->ExecuteElementCommand("CB", GUICMD_CHECK, 0.0f);
    g_OuterAfter = GetGUI()->GetActionArgs();
}

// Checks "CB" from inside the on_check action of "CB" itself. The count of 1 at the end of the
// test shows that the nested check does not run the action again.
void BoxChecksItself()
{
    ++g_iCalls;
    GetGUI()->ExecuteElementCommand("CB", GUICMD_CHECK, 0.0f);
}
} // namespace

// A default-built value has type GUIVAL_NONE, so every typed getter fails with its own message.
// All seven failures are of type EHS_GENERAL.
TEST(GUIValue, EveryGetterRaisesItsErrorOnAnotherType)
{
    const CGUIValue tmp_None;
    EXPECT_EQ(tmp_None.GetType(), GUIVAL_NONE);
    const std::pair<std::function<void()>, std::string> tmp_Rows[] = {
        {[&] { tmp_None.GetFloat(); }, "CGUIValue error: current type is not float!"},
        {[&] { tmp_None.GetBool(); }, "CGUIValue error: current type is not boolean!"},
        {[&] { tmp_None.GetString(); }, "CGUIValue error: current type is not string!"},
        {[&] { tmp_None.GetFunction(); }, "CGUIValue error: current type is not function pointer!"},
        {[&] { tmp_None.GetPoint(); }, "CGUIValue error: current type is not GUIPOINT!"},
        {[&] { tmp_None.GetRect(); }, "CGUIValue error: current type is not GUIRECT!"},
        {[&] { tmp_None.GetEnum(); }, "CGUIValue error: current type is not CGUIEnum*!"},
    };
    // ErrorOf and ErrorTypeOf run each body and report the text and the type of the error it
    // raised. ErrorOf gives "" when no error was raised.
    for (const auto& [tmp_Body, tmp_strError] : tmp_Rows)
    {
        EXPECT_EQ(ErrorOf(tmp_Body), tmp_strError);
        EXPECT_EQ(ErrorTypeOf(tmp_Body), EHS_GENERAL);
    }
}

TEST(GUIValue, SettingResetsTheOtherSlots)
{
    // Starts as a string, so the float set below must also clear the string slot.
    CGUIValue tmp_Value("text");
    tmp_Value.SetFloat(2.5f);
    EXPECT_EQ(tmp_Value.GetType(), GUIVAL_FLOAT);
    EXPECT_EQ(ErrorOf([&] { tmp_Value.GetString(); }),
              "CGUIValue error: current type is not string!");
    tmp_Value.SetString("again");
    EXPECT_EQ(ErrorOf([&] { tmp_Value.GetFloat(); }),
              "CGUIValue error: current type is not float!");
    // A copy owns its text.
    CGUIValue tmp_Copy = tmp_Value;
    // The copy was taken before this change and must still read "again".
    tmp_Value.SetString("changed");
    EXPECT_EQ(tmp_Copy.GetString(), "again");
    // The argument comes from the value that is being reset. The check shows the text survives the
    // reset-then-store.
    tmp_Value.SetString(tmp_Value.GetString()); // setting a value from its own text keeps it
    EXPECT_EQ(tmp_Value.GetString(), "changed");
    // Each constructor stores the matching type, so the typed getter succeeds without a set call.
    EXPECT_EQ(CGUIValue(GUIPOINT{1, 2}).GetPoint().y, 2.0f);
    EXPECT_EQ(CGUIValue(GUIRECT{1, 2, 3, 4}).GetRect().h, 4.0f);
    EXPECT_TRUE(CGUIValue(true).GetBool());
}

TEST(GUIValue, EnumerationKeepsPairsInOrder)
{
    CGUIEnum tmp_Enum;
    tmp_Enum.Add("a", "first");
    // An empty text is still stored as a pair and counted.
    tmp_Enum.Add("b", "");
    EXPECT_EQ(tmp_Enum.GetCount(), 2);
    EXPECT_EQ(tmp_Enum.GetValue(0), "first");
    EXPECT_EQ(tmp_Enum.GetValue(1), "");
    // Indexes past either end give the empty text instead of failing.
    EXPECT_EQ(tmp_Enum.GetValue(2), ""); // outside the list: the empty text, no crash
    EXPECT_EQ(tmp_Enum.GetValue(-1), "");
}

TEST_F(GUITest, ActionBindsScriptThenProgramAndIgnoresOtherTypes)
{
    Start();
    RunLua("calls = 0 function Hit() calls = calls + 1 end");
    CGUIAction tmp_Action;
    // A new action has no kind, and invoking it raises "Unknown action type!".
    EXPECT_FALSE(tmp_Action.IsSet());
    EXPECT_EQ(ErrorOf([&] { tmp_Action.Invoke(); }), "Unknown action type!");
    // A string binds the script function of that name, so Invoke runs Lua Hit and calls becomes 1.
    tmp_Action.Set(CGUIValue("Hit"));
    EXPECT_EQ(tmp_Action.GetKind(), GUIACT_SCRIPT);
    tmp_Action.Invoke();
    RunLua("assert(calls == 1)");
    // A value that is neither text nor a function leaves the earlier binding as it was.
    tmp_Action.Set(CGUIValue(2.0f)); // a float keeps the binding
    EXPECT_EQ(tmp_Action.GetKind(), GUIACT_SCRIPT);
    g_iCalls = 0;
    // A function pointer replaces the script binding. calls stays 1 below, so Hit is no longer
    // reached.
    tmp_Action.Set(CGUIValue(CountCall));
    EXPECT_EQ(tmp_Action.GetKind(), GUIACT_PROGRAM);
    tmp_Action.Invoke();
    EXPECT_EQ(g_iCalls, 1);
    RunLua("assert(calls == 1)");
}

TEST_F(GUITest, ActionArgumentsReachScriptAndProgramActions)
{
    Start();
    // Args appends each argument and a ';'. select('#') counts every argument, including nil or
    // false.
    RunLua("got = '' function Args(...) for i = 1, select('#', ...) do got = got .. "
           "tostring(select(i, ...)) .. ';' end end");
    CGUIAction tmp_Script;
    tmp_Script.Set(CGUIValue("Args"));
    // Points and rects are spread into their parts, so four values arrive as eight script
    // arguments: 1.5, true, 2, 3, 4, 5, 6, 7.
    tmp_Script.InvokeWithArgs({CGUIValue(1.5f), CGUIValue(true), CGUIValue(GUIPOINT{2, 3}),
                               CGUIValue(GUIRECT{4, 5, 6, 7})});
    RunLua("assert(got == '1.5;true;2;3;4;5;6;7;', got)");

    CGUIAction tmp_Program;
    tmp_Program.Set(CGUIValue(RecordArgs));
    // A program action reads its arguments through GetActionArgs() as typed values, in the order
    // given.
    tmp_Program.InvokeWithArgs({CGUIValue(0.25f), CGUIValue(GUIRECT{1, 2, 3, 4})});
    ASSERT_EQ(g_SeenArgs.size(), 2u);
    EXPECT_EQ(g_SeenArgs[0].GetFloat(), 0.25f);
    EXPECT_EQ(g_SeenArgs[1].GetRect().w, 3.0f);
    EXPECT_TRUE(m_pGUI->GetActionArgs().empty()); // cleared right after the call

    // No arguments must be queued on m_ScriptParams for an action that has no binding.
    CGUIAction tmp_Unset; // kind 0: nothing queued, nothing called
    tmp_Unset.InvokeWithArgs({CGUIValue(1.0f)});
    EXPECT_TRUE(m_pVLA->m_ScriptParams.empty());
}

TEST_F(GUITest, NestedProgramActionsKeepTheirOwnArguments)
{
    Start();
    m_pGUI->RegisterAction(OuterChecksTheBox, "Outer");
    m_pGUI->RegisterAction(RecordArgs, "Inner");
    // The flex's on_update runs during the frame with four arguments, the first being its rect (w
    // = 3) and the third the bool true. The checkbox's on_check gets one float, its tag 7.
    LoadGUI(R"(<desktop><flex id="F" coords="1 2 3 4" visible="1" on_update="Outer"/>
      <checkbox id="CB" tag="7" on_check="Inner"/></desktop>)");
    Frame();
    ASSERT_EQ(g_OuterBefore.size(), 4u);
    EXPECT_EQ(g_OuterBefore[0].GetRect().w, 3.0f);
    ASSERT_EQ(g_SeenArgs.size(), 1u);
    EXPECT_EQ(g_SeenArgs[0].GetFloat(), 7.0f);
    // After the inner call returns, the outer action sees its own four arguments again and not the
    // inner list of one.
    ASSERT_EQ(g_OuterAfter.size(), 4u);
    EXPECT_EQ(g_OuterAfter[0].GetRect().w, 3.0f);
    EXPECT_EQ(g_OuterAfter[2].GetBool(), true);
    EXPECT_TRUE(m_pGUI->GetActionArgs().empty());
}

TEST_F(GUITest, AnActionReissuingItsOwnEventDoesNotRunAgain)
{
    Start();
    struct Row
    {
        const char* m_pszXML;    // element E bound to Act
        const char* m_pszAct;    // what Act does besides counting
        const char* m_pszCause;  // the first event
        const char* m_pszResult; // a Lua condition on the state after it
    };
    // In each row, Act counts its runs and reissues the very event that caused it: check (7), show
    // (1), setting curvalue, or enable (3). The last field is a Lua condition on the state
    // afterwards.
    const Row tmp_Rows[] = {
        {R"(<checkbox id="E" on_check="Act"/>)", "VLAGUI_ExecuteElementCommand('E', 7)",
         "VLAGUI_ExecuteElementCommand('E', 7)", "VLAGUI_GetElementParam('E', 'checked')"},
        {R"(<window id="E" on_show="Act"/>)", "VLAGUI_ExecuteElementCommand('E', 1)",
         "VLAGUI_ExecuteElementCommand('E', 1)", "true"},
        // The value set by the action still applies.
        {R"(<verscroll id="E" maxvalue="10" on_scroll="Act"/>)",
         "VLAGUI_SetElementParam('E', 'curvalue', 3)", "VLAGUI_SetElementParam('E', 'curvalue', 5)",
         "VLAGUI_GetElementParam('E', 'curvalue') == 3"},
        {R"(<textbox id="E" on_enable="Act"/>)", "VLAGUI_ExecuteElementCommand('E', 3)",
         "VLAGUI_ExecuteElementCommand('E', 3)", "VLAGUI_GetElementParam('E', 'enabled')"},
        {R"(<button id="E" on_enable="Act"/>)", "VLAGUI_ExecuteElementCommand('E', 3)",
         "VLAGUI_ExecuteElementCommand('E', 3)", "VLAGUI_GetElementParam('E', 'enabled')"},
    };
    int tmp_iRow = 0;
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(r.m_pszXML);
        // Each row gets an element of its own: IDs are never reused.
        std::string tmp_strXML = r.m_pszXML;
        const std::string tmp_strID = "E" + std::to_string(tmp_iRow++);
        // Replaces every 'E' in a Lua snippet with the row's ID, e.g. 'E' becomes 'E2' in row 2.
        // The search resumes at p, where the new text no longer matches "'E'", so the loop ends.
        auto tmp_Rename = [&tmp_strID](std::string fp_str)
        {
            for (size_t p = fp_str.find("'E'"); p != std::string::npos; p = fp_str.find("'E'", p))
                fp_str.replace(p, 3, "'" + tmp_strID + "'");
            return fp_str;
        };
        // Only the first "E" in the XML is renamed, which is the id attribute.
        tmp_strXML.replace(tmp_strXML.find("\"E\""), 3, "\"" + tmp_strID + "\"");
        // Redefines Act and resets n to 0 for every row.
        RunLua("n = 0 function Act() n = n + 1 " + tmp_Rename(r.m_pszAct) + " end");
        LoadGUI(std::string("<desktop>") + tmp_strXML + "</desktop>");
        EXPECT_EQ(ErrorOf([&] { RunLua(tmp_Rename(r.m_pszCause)); }), "");
        // n == 1 shows that the event Act reissued did not run Act a second time.
        EXPECT_EQ(
            ErrorOf([&] { RunLua("assert(n == 1, n) assert(" + tmp_Rename(r.m_pszResult) + ")"); }),
            "");
    }
    // A program action too: checking itself from its own call does not overflow the stack.
    g_iCalls = 0;
    // Same rule for a program action, whose nested check would otherwise call BoxChecksItself
    // again from inside itself.
    LoadGUI(R"(<desktop><checkbox id="CB"/></desktop>)");
    m_pGUI->SetElementParam("CB", "on_check", CGUIValue(BoxChecksItself));
    m_pGUI->ExecuteElementCommand("CB", GUICMD_CHECK, 0.0f);
    EXPECT_EQ(g_iCalls, 1);
    EXPECT_TRUE(static_cast<CGUICheckBox*>(Element("CB"))->m_bChecked);
}
