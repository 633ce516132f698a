// Text boxes: starting and ending editing (click inside or outside the active rectangle, right
// button, Enter, commands), typing with the maximum length, Backspace, the blinking caret,
// language 2, cutting a long text, parameters.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_textbox.h"

#include <string>
#include <vector>

namespace
{
constexpr int kKeyA = 30;
constexpr int kKeyB = 48;
constexpr int kKeyLShift = 42;
constexpr int kKeyBackspace = 14;
constexpr int kKeyEnter = 28;

std::vector<std::string> g_Events;
void OnEnable()
{
    g_Events.push_back("enable");
}
void OnDisable()
{
    g_Events.push_back("disable");
}
void OnInput()
{
    g_Events.push_back("input");
}

class GUITextBoxTest : public GUITest
{
protected:
    // A box at (100, 100, 200, 30) inside a panel at (0, 0), actions bound.
    void StartWith(const std::string& fp_strAttrs)
    {
        g_Events.clear();
        Start();
        m_pGUI->RegisterAction(OnEnable, "OnEnable");
        m_pGUI->RegisterAction(OnDisable, "OnDisable");
        m_pGUI->RegisterAction(OnInput, "OnInput");
        LoadGUI("<desktop><textbox id=\"T\" coords=\"100 100 200 30\" visible=\"1\" "
                "on_enable=\"OnEnable\" on_disable=\"OnDisable\" on_input=\"OnInput\" " +
                fp_strAttrs + "/></desktop>");
        m_pBox = dynamic_cast<CGUITextBox*>(Element("T"));
        ASSERT_NE(m_pBox, nullptr);
        Frame(0.1f);
    }

    // Holds a button or key for one frame, then releases it in the next.
    void Click(int fp_iButton, int fp_iX, int fp_iY)
    {
        SetMouse(fp_iX, fp_iY);
        SetButton(fp_iButton, true);
        Frame(0.1f);
        SetButton(fp_iButton, false);
        Frame(0.1f);
    }
    void Type(int fp_iKey, bool fp_bShift = false)
    {
        SetKey(kKeyLShift, fp_bShift);
        SetKey(fp_iKey, true);
        Frame(0.1f);
        SetKey(fp_iKey, false);
        SetKey(kKeyLShift, false);
        Frame(0.1f);
    }

    CGUITextBox* m_pBox = nullptr;
};
} // namespace

TEST_F(GUITextBoxTest, EditingSession)
{
    StartWith("blink_time=\"10\"");
    struct Step
    {
        const char* m_pszWhat;
        std::function<void()> m_Do;
        bool m_bEditing;
        const char* m_pszText;
        std::vector<std::string> m_Events; // new events of this step
    };
    const Step tmp_Steps[] = {
        {"typing while idle", [&] { Type(kKeyA); }, false, "", {}},
        {"click inside", [&] { Click(1, 150, 110); }, true, "", {"enable"}},
        {"a", [&] { Type(kKeyA); }, true, "a", {"input"}},
        {"Shift+B", [&] { Type(kKeyB, true); }, true, "aB", {"input"}},
        {"Backspace", [&] { Type(kKeyBackspace); }, true, "a", {"input"}},
        {"Enter", [&] { Type(kKeyEnter); }, false, "a", {"disable"}},
        {"typing after Enter", [&] { Type(kKeyA); }, false, "a", {}},
        {"click inside again", [&] { Click(1, 299, 129); }, true, "a", {"enable"}},
        {"right button", [&] { Click(2, 150, 110); }, false, "a", {"disable"}},
        {"click inside", [&] { Click(1, 100, 100); }, true, "a", {"enable"}},
        {"click outside", [&] { Click(1, 300, 110); }, false, "a", {"disable"}},
        // Every left click outside reports a disable, even when the box was not editing.
        {"click outside while idle", [&] { Click(1, 50, 50); }, false, "a", {"disable"}},
    };
    for (const Step& s : tmp_Steps)
    {
        SCOPED_TRACE(s.m_pszWhat);
        g_Events.clear();
        s.m_Do();
        EXPECT_EQ(m_pBox->m_bEnabled, s.m_bEditing);
        EXPECT_EQ(m_pBox->m_strText, s.m_pszText);
        EXPECT_EQ(g_Events, s.m_Events);
        if (!s.m_bEditing)
        {
            EXPECT_EQ(m_pBox->m_strShownText, s.m_pszText);
        }
    }
}

TEST_F(GUITextBoxTest, MaximumLengthAndBackspaceOnEmpty)
{
    StartWith("maxchars=\"3\" text=\"abc\"");
    m_pGUI->ExecuteElementCommand("T", GUICMD_ENABLE, 0.0f);
    g_Events.clear();
    Type(kKeyA);
    EXPECT_EQ(m_pBox->m_strText, "abc");
    EXPECT_TRUE(g_Events.empty());
    for (int i = 0; i < 3; ++i)
        Type(kKeyBackspace);
    EXPECT_EQ(m_pBox->m_strText, "");
    g_Events.clear();
    // Backspace on an empty box still counts as a change.
    Type(kKeyBackspace);
    EXPECT_EQ(m_pBox->m_strText, "");
    EXPECT_EQ(g_Events, (std::vector<std::string>{"input"}));
}

TEST_F(GUITextBoxTest, LongTextIsCutToTheMaximum)
{
    StartWith("");
    const std::string tmp_str120(120, 'x');
    m_pGUI->SetElementParam("T", "text", CGUIValue(tmp_str120));
    EXPECT_EQ(m_pBox->m_strText, std::string(100, 'x'));
    EXPECT_EQ(m_pBox->m_strShownText, std::string(100, 'x'));
    // A smaller maximum does not cut the text there already; the next text is cut to it.
    m_pGUI->SetElementParam("T", "maxchars", CGUIValue(10.0f));
    EXPECT_EQ(m_pBox->m_strText.size(), 100u);
    m_pGUI->SetElementParam("T", "text", CGUIValue("0123456789ABC"));
    EXPECT_EQ(m_pBox->m_strText, "0123456789");
    // A negative maximum holds nothing rather than failing.
    m_pGUI->SetElementParam("T", "maxchars", CGUIValue(-5.0f));
    m_pGUI->SetElementParam("T", "text", CGUIValue("abc"));
    EXPECT_EQ(m_pBox->m_strText, "");
}

TEST_F(GUITextBoxTest, CaretBlinksEveryBlinkTime)
{
    StartWith("text=\"hi\" blink_time=\"0.25\" blink_char=\"|\"");
    // Started by a command: the caret shows in the next update, then toggles every 0.25 s.
    m_pGUI->ExecuteElementCommand("T", GUICMD_ENABLE, 0.0f);
    EXPECT_EQ(m_pBox->m_strShownText, "hi");
    const char* const tmp_Shown[] = {"hi|", "hi", "hi", "hi|", "hi|", "hi", "hi"};
    for (const char* tmp_pszShown : tmp_Shown)
    {
        Frame(0.125f);
        EXPECT_EQ(m_pBox->m_strShownText, tmp_pszShown);
    }
    Type(kKeyA);
    EXPECT_EQ(m_pBox->m_strText, "hia");
    m_pGUI->ExecuteElementCommand("T", GUICMD_DISABLE, 0.0f);
    EXPECT_EQ(m_pBox->m_strShownText, "hia");
    EXPECT_FALSE(m_pBox->m_bCaretOn);
    EXPECT_EQ(m_pBox->m_fBlinkClock, 0.0f);
    // A long frame toggles once, whatever the number of blink times it spans.
    m_pGUI->ExecuteElementCommand("T", GUICMD_ENABLE, 0.0f);
    Frame(1.0f);
    EXPECT_EQ(m_pBox->m_strShownText, "hia|");
    EXPECT_LT(m_pBox->m_fBlinkClock, 0.25f);
}

TEST_F(GUITextBoxTest, TinyBlinkTimeStillTogglesOncePerUpdate)
{
    // A frame spans some 10^9 blink times, too many to count off one by one.
    StartWith("text=\"hi\" blink_time=\"1e-10\" blink_char=\"|\"");
    m_pGUI->ExecuteElementCommand("T", GUICMD_ENABLE, 0.0f);
    for (const char* tmp_pszShown : {"hi|", "hi", "hi|"})
    {
        Frame(0.1f);
        EXPECT_EQ(m_pBox->m_strShownText, tmp_pszShown);
        EXPECT_LT(m_pBox->m_fBlinkClock, m_pBox->m_fBlinkTime);
    }
}

TEST_F(GUITextBoxTest, ClickInsideShowsTheCaretInTheSameUpdate)
{
    StartWith("text=\"ab\"");
    SetMouse(110, 110);
    SetButton(1, true);
    Frame(0.02f);
    EXPECT_TRUE(m_pBox->m_bEnabled);
    EXPECT_EQ(m_pBox->m_strShownText, "ab_");
}

TEST_F(GUITextBoxTest, ActiveRectangleOfItsOwn)
{
    // "activerect" sorts before "coords": the box keeps its own active part.
    StartWith("activerect=\"100 100 50 30\"");
    Click(1, 170, 110);
    EXPECT_FALSE(m_pBox->m_bEnabled);
    Click(1, 120, 110);
    EXPECT_TRUE(m_pBox->m_bEnabled);
    CGUIValue v;
    m_pGUI->GetElementParam("T", "activerect", v);
    EXPECT_EQ(v.GetRect().w, 50.0f);
}

TEST_F(GUITextBoxTest, ActiveRectangleFollowsTheParent)
{
    Start();
    LoadGUI(R"(<desktop><tile id="P" coords="300 200 400 100" visible="1" enabled="1">
        <textbox id="T" coords="10 10 100 20" visible="1"/></tile></desktop>)");
    m_pBox = dynamic_cast<CGUITextBox*>(Element("T"));
    Frame();
    EXPECT_EQ(m_pBox->m_EffActiveRect.x, 310.0f);
    EXPECT_EQ(m_pBox->m_EffActiveRect.y, 210.0f);
    EXPECT_EQ(m_pBox->m_EffActiveRect.w, 100.0f);
    Click(1, 15, 15); // where the box would be without its parent
    EXPECT_FALSE(m_pBox->m_bEnabled);
    Click(1, 315, 215);
    EXPECT_TRUE(m_pBox->m_bEnabled);
    // A disabled parent: clicks are not looked at and nothing is typed.
    m_pGUI->SetElementParam("P", "enabled", CGUIValue(false));
    Click(1, 0, 0);
    EXPECT_TRUE(m_pBox->m_bEnabled);
    Type(kKeyA);
    EXPECT_EQ(m_pBox->m_strText, "");
}

TEST_F(GUITextBoxTest, InvisibleBoxIgnoresClicks)
{
    StartWith("");
    m_pGUI->SetElementParam("T", "visible", CGUIValue(false));
    Click(1, 150, 110);
    EXPECT_FALSE(m_pBox->m_bEnabled);
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(GUITextBoxTest, LanguageTwoTakesNoCharacters)
{
    StartWith("language=\"2\" text=\"xy\"");
    Click(1, 150, 110);
    g_Events.clear();
    Type(kKeyA);
    EXPECT_EQ(m_pBox->m_strText, "xy");
    EXPECT_TRUE(g_Events.empty());
    Type(kKeyBackspace);
    EXPECT_EQ(m_pBox->m_strText, "x");
}

TEST_F(GUITextBoxTest, SeveralBoxesEditingAtOnceAllTakeTheCharacter)
{
    Start();
    LoadGUI(R"(<desktop><textbox id="T1" coords="0 0 50 20" visible="1"/>
        <textbox id="T2" coords="0 50 50 20" visible="1"/></desktop>)");
    m_pGUI->ExecuteElementCommand("T1", GUICMD_ENABLE, 0.0f);
    m_pGUI->ExecuteElementCommand("T2", GUICMD_ENABLE, 0.0f);
    SetKey(kKeyA, true);
    Frame();
    SetKey(kKeyA, false);
    Frame();
    EXPECT_EQ(dynamic_cast<CGUITextBox*>(Element("T1"))->m_strText, "a");
    EXPECT_EQ(dynamic_cast<CGUITextBox*>(Element("T2"))->m_strText, "a");
}

TEST_F(GUITextBoxTest, ParametersAndTheirReadBack)
{
    StartWith("");
    struct Row
    {
        const char* m_pszName;
        CGUIValue m_Set;
        CGUIValue m_Expected;
    };
    const Row tmp_Rows[] = {
        {"activerect", CGUIValue(GUIRECT{1, 2, 3, 4}), CGUIValue(GUIRECT{1, 2, 3, 4})},
        {"blink_time", CGUIValue(0.5f), CGUIValue(0.5f)},
        {"blink_time", CGUIValue(0.0f), CGUIValue(0.1f)},
        {"blink_char", CGUIValue("*"), CGUIValue("*")},
        {"maxchars", CGUIValue(12.9f), CGUIValue(12.0f)},
        {"language", CGUIValue(2.0f), CGUIValue(2.0f)},
        {"language", CGUIValue(3.0f), CGUIValue(1.0f)},
        {"language", CGUIValue(0.0f), CGUIValue(1.0f)},
        {"sound_input", CGUIValue(7.0f), CGUIValue(7.0f)},
        {"text", CGUIValue("abc"), CGUIValue("abc")}, // through the label
    };
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(r.m_pszName);
        m_pGUI->SetElementParam("T", r.m_pszName, r.m_Set);
        CGUIValue v;
        m_pGUI->GetElementParam("T", r.m_pszName, v);
        ASSERT_EQ(v.GetType(), r.m_Expected.GetType());
        if (v.GetType() == GUIVAL_FLOAT)
            EXPECT_FLOAT_EQ(v.GetFloat(), r.m_Expected.GetFloat());
        else if (v.GetType() == GUIVAL_STRING)
            EXPECT_EQ(v.GetString(), r.m_Expected.GetString());
        else
            EXPECT_EQ(v.GetRect().h, r.m_Expected.GetRect().h);
    }
    // Setting the blink time resets the caret.
    m_pBox->m_bCaretOn = true;
    m_pGUI->SetElementParam("T", "blink_time", CGUIValue(0.3f));
    EXPECT_FALSE(m_pBox->m_bCaretOn);
    // A box made without "activerect" is active over its whole rectangle; new coordinates move
    // the active part only while it has no size of its own.
    LoadGUI(R"(<desktop><textbox id="U" coords="5 6 70 8"/></desktop>)");
    CGUIValue v;
    m_pGUI->GetElementParam("U", "activerect", v);
    EXPECT_EQ(v.GetRect().x, 5.0f);
    EXPECT_EQ(v.GetRect().w, 70.0f);
    m_pGUI->SetElementParam("U", "coords", CGUIValue(GUIRECT{1, 1, 10, 10}));
    m_pGUI->GetElementParam("U", "activerect", v);
    EXPECT_EQ(v.GetRect().x, 5.0f);
    EXPECT_EQ(ErrorOf([&] { m_pGUI->GetElementParam("T", "on_input", v); }),
              "Cannot get GUI element param: unknown ID! ID = 57  Element ID = T");
}
