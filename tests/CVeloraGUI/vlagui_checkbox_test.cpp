// Check boxes and radio buttons: toggling on release with the tag handed to the actions, the
// checked look, the radio button that ignores the mouse once checked, commands and the silent
// "checked" parameter.
#include "vlagui_event_recorder.h"
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_checkbox.h"

namespace
{
const char* const kBoxes = R"(<desktop>
  <checkbox id="C" coords="100 100 20 20" tag="3" on_gotfocus="REC_enter" on_lostfocus="REC_leave"
    on_click="REC_click" on_press="REC_press" on_hold="REC_hold" on_check="REC_check"
    on_uncheck="REC_uncheck" visible="1" enabled="1">
    <tile id="MARK" coords="2 2 16 16" visible="1" enabled="1"/>
  </checkbox>
  <checkbox id="R" coords="100 200 20 20" tag="7" radiobutton="1" on_gotfocus="REC_enter"
    on_click="REC_click" on_check="REC_check" on_uncheck="REC_uncheck" visible="1" enabled="1"/>
</desktop>)";

class CheckBoxTest : public GUITest
{
protected:
    void StartBoxes()
    {
        Start();
        RegisterEventRecorders(m_pGUI);
        LoadGUI(kBoxes);
        m_pBox = dynamic_cast<CGUICheckBox*>(Element("C"));
        m_pRadio = dynamic_cast<CGUICheckBox*>(Element("R"));
        ASSERT_NE(m_pBox, nullptr);
        ASSERT_NE(m_pRadio, nullptr);
    }
    // Pointer to (x, y), a click held over two frames, then released.
    std::vector<std::string> ClickAt(int fp_iX, int fp_iY)
    {
        SetMouse(fp_iX, fp_iY);
        SetButton(1, false);
        Frame();
        SetButton(1, true);
        Frame();
        Frame();
        SetButton(1, false);
        Frame();
        return TakeEvents();
    }
    CGUICheckBox* m_pBox = nullptr;
    CGUICheckBox* m_pRadio = nullptr;
};
} // namespace

TEST_F(CheckBoxTest, EachReleaseOverItTogglesWithTheTag)
{
    StartBoxes();
    // No press or hold event for a check box: the release checks or unchecks it.
    EXPECT_EQ(ClickAt(110, 110), (std::vector<std::string>{"enter", "click", "check:3"}));
    EXPECT_TRUE(m_pBox->m_bChecked);
    EXPECT_EQ(ClickAt(110, 110), (std::vector<std::string>{"click", "uncheck:3"}));
    EXPECT_FALSE(m_pBox->m_bChecked);
    EXPECT_EQ(ClickAt(110, 110), (std::vector<std::string>{"click", "check:3"}));
    // Released outside: nothing toggles.
    SetButton(1, true);
    Frame();
    SetMouse(300, 300);
    Frame();
    SetButton(1, false);
    Frame();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"click", "leave"}));
    EXPECT_TRUE(m_pBox->m_bChecked);
}

TEST_F(CheckBoxTest, AScriptFunctionGetsTheTagAsANumber)
{
    StartBoxes();
    RunLua(R"(got = ""
function OnCheck(n) got = got .. "check " .. n .. ";" end
function OnUncheck(n) got = got .. "uncheck " .. n .. ";" end
function Got() return got end)");
    m_pGUI->SetElementParam("C", "on_check", CGUIValue("OnCheck"));
    m_pGUI->SetElementParam("C", "on_uncheck", CGUIValue("OnUncheck"));
    ClickAt(110, 110);
    ClickAt(110, 110);
    m_pVLA->CallScriptFunction("Got", -1);
    ASSERT_EQ(m_pVLA->m_ScriptResults.size(), 1u);
    EXPECT_EQ(m_pVLA->m_ScriptResults[0].GetString(), "check 3;uncheck 3;");
}

TEST_F(CheckBoxTest, ACheckedRadioButtonIgnoresTheMouse)
{
    StartBoxes();
    EXPECT_EQ(ClickAt(110, 210), (std::vector<std::string>{"enter", "click", "check:7"}));
    EXPECT_TRUE(m_pRadio->m_bChecked);
    // Checked: it stays normal under the pointer and reports nothing.
    EXPECT_TRUE(ClickAt(110, 210).empty());
    EXPECT_TRUE(m_pRadio->m_bChecked);
    EXPECT_EQ(m_pRadio->m_iState, GUIBTN_NORMAL);
    // Only command 8 (or the parameter) unchecks it; then it takes clicks again.
    m_pGUI->ExecuteElementCommand("R", 8, 0.0f);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"uncheck:7"});
    EXPECT_EQ(ClickAt(110, 210), (std::vector<std::string>{"click", "check:7"}));
}

TEST_F(CheckBoxTest, CommandsFireOnlyOnAChangeAndTheParameterNever)
{
    StartBoxes();
    SetWindowActive(true);
    struct Row
    {
        int m_iCommand;
        std::vector<std::string> m_Want;
        bool m_bChecked;
    };
    const Row tmp_Rows[] = {
        {8, {}, false}, {7, {"check:3"}, true}, {7, {}, true}, {8, {"uncheck:3"}, false},
        {8, {}, false},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        m_pGUI->ExecuteElementCommand("C", tmp_Row.m_iCommand, 0.0f);
        EXPECT_EQ(TakeEvents(), tmp_Row.m_Want);
        EXPECT_EQ(m_pBox->m_bChecked, tmp_Row.m_bChecked);
    }
    // The parameter toggles silently: no action and no sound (the iID 5 would fail to play).
    m_pGUI->SetElementParam("C", "sound_check", CGUIValue(5.0f));
    m_pGUI->SetElementParam("C", "sound_uncheck", CGUIValue(5.0f));
    Frame();
    EXPECT_EQ(ErrorOf([this] { m_pGUI->SetElementParam("C", "checked", CGUIValue(true)); }), "");
    EXPECT_TRUE(m_pBox->m_bChecked);
    EXPECT_EQ(ErrorOf([this] { m_pGUI->SetElementParam("C", "checked", CGUIValue(false)); }), "");
    EXPECT_TRUE(TakeEvents().empty());
    // The command plays the sound after the action.
    EXPECT_EQ(ErrorOf([this] { m_pGUI->ExecuteElementCommand("C", 7, 0.0f); }),
              "Invalid sound ID: 5");
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"check:3"});
}

TEST_F(CheckBoxTest, TheCheckedLookHasItsOwnTexturesAndTints)
{
    Start();
    const std::string tmp_strPNG = ReadFile(TestDataPath("gfxscene/orange.png"));
    std::vector<int> t;
    for (const char* tmp_pszID : {"TEX_N", "TEX_CN", "TEX_CS", "TEX_CP", "TEX_CD"})
        t.push_back(m_pVLA->TexLoadFromMemory(
            tmp_strPNG.data(), static_cast<int>(tmp_strPNG.size()), 4, tmp_pszID, 1, 0, 0));
    LoadGUI(R"(<desktop><checkbox id="R" coords="100 200 20 20" radiobutton="1" texture="TEX_N"
  texture_checked_normal="TEX_CN" texture_checked_selected="TEX_CS"
  texture_checked_pressed="TEX_CP" texture_checked_disabled="TEX_CD"
  childscolor_checked_normal="0 1 0 1" childscolor_checked_disabled="0 0 1 1" visible="1"
  enabled="1"><tile id="MARK" coords="2 2 16 16" visible="1" enabled="1"/></checkbox>
  <checkbox id="C" coords="300 200 20 20" texture="TEX_N" texture_checked_normal="TEX_CN"
  checked="1" visible="1" enabled="1"/></desktop>)");
    // The texture on stage 0 after drawing one box.
    auto tmp_Drawn = [this](const char* fp_pszID)
    {
        m_pVLA->SceneBegin();
        Element(fp_pszID)->Render();
        m_pVLA->SceneEnd();
        return m_pVLA->m_iCurrentTexture[0];
    };
    SetMouse(110, 210);
    Frame();
    EXPECT_EQ(tmp_Drawn("R"), t[0]); // unchecked and selected: the normal set
    SetButton(1, true);
    Frame();
    SetButton(1, false);
    Frame();
    ASSERT_TRUE(Element("R") != nullptr && dynamic_cast<CGUICheckBox*>(Element("R"))->m_bChecked);
    // A checked radio button under the pointer shows the checked normal texture.
    Frame();
    EXPECT_EQ(tmp_Drawn("R"), t[1]);
    EXPECT_EQ(Element("MARK")->m_EffColor.y, 1.0f);
    EXPECT_EQ(Element("MARK")->m_EffColor.x, 0.0f);
    m_pGUI->ExecuteElementCommand("R", 4, 0.0f);
    Frame();
    EXPECT_EQ(tmp_Drawn("R"), t[4]);
    EXPECT_EQ(Element("MARK")->m_EffColor.w, 1.0f);
    EXPECT_EQ(Element("MARK")->m_EffColor.y, 0.0f);
    // A checked look without its own selected texture draws untextured rather than failing.
    SetMouse(310, 210);
    Frame();
    EXPECT_EQ(tmp_Drawn("C"), -1);
}

TEST_F(CheckBoxTest, ParametersReadBack)
{
    StartBoxes();
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam("R", "radiobutton", tmp_Value);
    EXPECT_TRUE(tmp_Value.GetBool());
    m_pGUI->GetElementParam("C", "checked", tmp_Value);
    EXPECT_FALSE(tmp_Value.GetBool());
    const char* const tmp_Floats[] = {"texture_checked_normal",
                                      "texture_checked_disabled",
                                      "texture_checked_selected",
                                      "texture_checked_pressed",
                                      "sound_check",
                                      "sound_uncheck"};
    float tmp_fSet = 2.0f;
    for (const char* tmp_pszParam : tmp_Floats)
    {
        m_pGUI->GetElementParam("C", tmp_pszParam, tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), -1.0f) << tmp_pszParam;
        m_pGUI->SetElementParam("C", tmp_pszParam, CGUIValue(tmp_fSet));
        m_pGUI->GetElementParam("C", tmp_pszParam, tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), tmp_fSet) << tmp_pszParam;
        tmp_fSet += 1.0f;
    }
    m_pGUI->SetElementParam("C", "childscolor_checked_pressed", CGUIValue(GUIRECT{0.1f, 0, 0, 1}));
    m_pGUI->GetElementParam("C", "childscolor_checked_pressed", tmp_Value);
    EXPECT_EQ(tmp_Value.GetRect().x, 0.1f);
    // The button's parameters still work on a check box.
    m_pGUI->GetElementParam("C", "holdtime_start", tmp_Value);
    EXPECT_EQ(tmp_Value.GetFloat(), 0.0f);
}
