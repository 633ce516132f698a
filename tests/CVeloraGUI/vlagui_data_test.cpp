// GUI data loading: elements from documents, sorted attributes and styles, value texts by type,
// enumerations, and the loaders' errors and warnings.
#include "vlagui_fixture.h"

#include "CVeloraGUI/vlagui_data.h"
#include "CVeloraGUI/vlagui_style.h"

namespace
{
// Counts calls to LateAction; it stays 0 because the loaded on_click value keeps the script name
// and never reaches this function.
int g_iLateCalls = 0;
void LateAction()
{
    ++g_iLateCalls;
}
// Registered before its parameter is processed, so "Early" resolves to this function pointer while
// the text is read.
void EarlyAction() {}

// The desktop root, W1 and B1 make three elements, numbered 0, 1 and 2 in document order. The same
// text is also loaded as a GUIDATA resource further down.
const char* const kWindowWithButton = R"(<desktop>
  <window id="W1" visible="1" enabled="1">
    <button id="B1"/>
  </window>
</desktop>)";
} // namespace

TEST_F(GUITest, DocumentNestingGivesParentsAndReloadingCreatesNothing)
{
    Start();
    LoadGUI(kWindowWithButton);
    // The desktop is element 0, so W1 gets 1 and B1 gets 2.
    ASSERT_EQ(m_pGUI->GetElementCount(), 3);
    EXPECT_EQ(m_pGUI->GetElementID("W1"), 1);
    EXPECT_EQ(m_pGUI->GetElementID("B1"), 2);
    EXPECT_EQ(Element("W1")->m_pParent, m_pGUI->GetElement(0));
    EXPECT_EQ(Element("B1")->m_pParent, Element("W1"));
    EXPECT_TRUE(Element("W1")->m_bVisible);
    // A second load matches both IDs to existing elements. The count stays 3 and W1 keeps one
    // child instead of gaining a copy of B1.
    LoadGUI(kWindowWithButton);
    EXPECT_EQ(m_pGUI->GetElementCount(), 3);
    EXPECT_EQ(Element("W1")->m_Children.size(), 1u);
    // An existing ID takes the node's parameters whatever class and place the node gives.
    LoadGUI(R"(<desktop><tile id="B1" tag="9"/></desktop>)");
    EXPECT_EQ(Element("B1")->m_iTag, 9);
    EXPECT_EQ(Element("B1")->m_pParent, Element("W1"));
}

TEST_F(GUITest, LoaderErrors)
{
    Start();
    // Each document holds one fault. ErrorOf captures the raised text so it can be compared
    // exactly. The root name check is case sensitive ("Desktop"), and the British spelling
    // "colour" is an unknown parameter.
    const std::pair<std::string, std::string> tmp_Rows[] = {
        {"<Desktop/>", "Cannot load GUI data from XML file: invalid root node name!"},
        {"<desktop><window/></desktop>", "Cannot add GUI element: element ID is null string!"},
        {"<desktop><widget id=\"X\"/></desktop>",
         "Cannot add GUI element: invalid class! Class ID = widget Element ID = X"},
        {"<desktop><window id=\"X\" colour=\"1 1 1 1\"/></desktop>",
         "Cannot process GUI element param: invalid param name! Param name = colour"},
        {"<desktop><window id=\"Y\" style=\"NOSTYLE\"/></desktop>",
         "Cannot find GUISTYLE data! ID = NOSTYLE"},
        {"<desktop><animtile id=\"Z\" enum_frames=\"NOENUM\"/></desktop>",
         "Cannot find GUIENUM data! ID = NOENUM"},
        {"<desktop><window id=\"V\" visible=\"\"/></desktop>",
         "CGUIValue error: current type is not boolean!"},
    };
    for (const auto& [tmp_strDoc, tmp_strError] : tmp_Rows)
        EXPECT_EQ(ErrorOf([&] { LoadGUI(tmp_strDoc); }), tmp_strError) << tmp_strDoc;
}

TEST_F(GUITest, StyleAndEnumerationNamesLoadOnlyTheirOwnResourceType)
{
    // Either would raise its own error if the name loaded it.
    AddResource("SCR_LOUD", "SCRIPT", "loud.lua", "error('the script ran')");
    // Loaded as GUI data, "<notdesktop/>" would raise the root-node error. Only the lookup failure
    // is expected, which shows the style and enumeration names never load it.
    AddResource("GUI_OTHER", "GUIDATA", "other.xml", "<notdesktop/>");
    Start();
    const std::pair<std::string, std::string> tmp_Rows[] = {
        {R"(style="SCR_LOUD")", "Cannot find GUISTYLE data! ID = SCR_LOUD"},
        {R"(style="GUI_OTHER")", "Cannot find GUISTYLE data! ID = GUI_OTHER"},
        {R"(enum_frames="SCR_LOUD")", "Cannot find GUIENUM data! ID = SCR_LOUD"},
        {R"(enum_frames="GUI_OTHER")", "Cannot find GUIENUM data! ID = GUI_OTHER"},
    };
    // Each attribute is tried on the same animtile A; the expected text names the resource type
    // the lookup wanted.
    for (const auto& [tmp_strAttr, tmp_strError] : tmp_Rows)
        EXPECT_EQ(
            ErrorOf([&]
                    { LoadGUI("<desktop><animtile id=\"A\" " + tmp_strAttr + "/></desktop>"); }),
            tmp_strError)
            << tmp_strAttr;
}

TEST_F(GUITest, EmptyValueWarnsAndGivesNoValue)
{
    Start();
    // Clears what Start logged, so the next TakeLog holds only this call's warning.
    TakeLog();
    int tmp_iID = 0;
    CGUIValue tmp_Value(1.0f);
    // The on_click ID (15) is still reported, but the value is reset from 1.0 to no value. The
    // problem is only logged as a warning, not raised.
    ProcessParam("on_click", "", tmp_iID, tmp_Value);
    EXPECT_EQ(tmp_iID, 15);
    EXPECT_EQ(tmp_Value.GetType(), GUIVAL_NONE);
    EXPECT_EQ(TakeLog(), " !: Cannot process GUI element param: value string is empty!\n");
}

TEST_F(GUITest, RectangleAndPointFieldsSplitAtBlanks)
{
    Start();
    m_pGUI->AddElement("window", "W", 0);
    struct Row
    {
        std::string m_strText;
        GUIRECT m_Rect;
    };
    // A double blank counts as one separator. A leading blank gives an empty first field read as
    // 0, shifting the rest right. Extra fields are dropped, missing ones become 0, and non-numbers
    // read as 0.
    const Row tmp_Rows[] = {
        {"10 20 300 40", {10, 20, 300, 40}},
        {"10  20 300 40", {10, 20, 300, 40}},
        {" 10 20 300 40", {0, 10, 20, 300}},
        {"1 2 3 4 5 6", {1, 2, 3, 4}},
        {"1.5 -2 1e2 .25", {1.5f, -2, 100, 0.25f}},
        {"1 2 3", {1, 2, 3, 0}},
        {"a 2 b 4", {0, 2, 0, 4}},
    };
    for (const Row& tmp_Row : tmp_Rows)
    {
        int tmp_iID = 0;
        CGUIValue tmp_Value;
        ProcessParam("coords", tmp_Row.m_strText, tmp_iID, tmp_Value);
        // coords is parameter 2 for every row.
        EXPECT_EQ(tmp_iID, 2);
        const GUIRECT& r = tmp_Value.GetRect();
        EXPECT_EQ(r.x, tmp_Row.m_Rect.x) << tmp_Row.m_strText;
        EXPECT_EQ(r.y, tmp_Row.m_Rect.y) << tmp_Row.m_strText;
        EXPECT_EQ(r.w, tmp_Row.m_Rect.w) << tmp_Row.m_strText;
        EXPECT_EQ(r.h, tmp_Row.m_Rect.h) << tmp_Row.m_strText;
    }
    int tmp_iID = 0;
    CGUIValue tmp_Value;
    // A point takes the first two fields; the 9 is dropped.
    ProcessParam("location_shown", "7  8 9", tmp_iID, tmp_Value);
    EXPECT_EQ(tmp_Value.GetPoint().x, 7.0f);
    EXPECT_EQ(tmp_Value.GetPoint().y, 8.0f);
}

TEST_F(GUITest, BoolAndFloatTexts)
{
    Start();
    // Only the exact texts "1" and "true" give true; capitals, other words and a trailing blank
    // all give false.
    const std::pair<std::string, bool> tmp_Bools[] = {
        {"1", true}, {"true", true}, {"TRUE", false}, {"yes", false}, {"0", false}, {"1 ", false}};
    for (const auto& [tmp_strText, tmp_bResult] : tmp_Bools)
    {
        int tmp_iID = 0;
        CGUIValue tmp_Value;
        ProcessParam("visible", tmp_strText, tmp_iID, tmp_Value);
        EXPECT_EQ(tmp_Value.GetBool(), tmp_bResult) << tmp_strText;
    }
    // A leading number is read and the rest ignored, so "2.5xyz" gives 2.5 and "abc" gives 0.
    const std::pair<std::string, float> tmp_Floats[] = {
        {"0.5", 0.5f}, {"-3", -3.0f}, {"1e2", 100.0f}, {"abc", 0.0f}, {"2.5xyz", 2.5f}};
    for (const auto& [tmp_strText, tmp_fResult] : tmp_Floats)
    {
        int tmp_iID = 0;
        CGUIValue tmp_Value;
        ProcessParam("zorder", tmp_strText, tmp_iID, tmp_Value);
        EXPECT_EQ(tmp_Value.GetFloat(), tmp_fResult) << tmp_strText;
    }
}

TEST_F(GUITest, ActionNamesBindAtLoadTime)
{
    Start();
    m_pGUI->RegisterAction(EarlyAction, "Early");
    int tmp_iID = 0;
    CGUIValue tmp_Value;
    ProcessParam("on_click", "Early", tmp_iID, tmp_Value);
    EXPECT_EQ(tmp_Value.GetType(), GUIVAL_FUNCTION);
    EXPECT_EQ(tmp_Value.GetFunction(), &EarlyAction);
    // "Late" is not registered yet, so the value stays a string naming a script function.
    ProcessParam("on_click", "Late", tmp_iID, tmp_Value);
    ASSERT_EQ(tmp_Value.GetType(), GUIVAL_STRING);
    // Registering the action afterwards does not rebind what was loaded: the script name stays.
    m_pGUI->RegisterAction(LateAction, "Late");
    // The action built from the string calls the Lua function Late. The assert proves the script
    // ran once, and g_iLateCalls proves the C++ function never did.
    CGUIAction tmp_Action;
    tmp_Action.Set(tmp_Value);
    RunLua("lateScript = 0 function Late() lateScript = lateScript + 1 end");
    tmp_Action.Invoke();
    EXPECT_EQ(g_iLateCalls, 0);
    RunLua("assert(lateScript == 1)");
}

TEST_F(GUITest, StylesMeetSingleParametersInSortedOrder)
{
    AddResource("STYLE_RED", "GUISTYLEDATA", "red.xml",
                R"(<guistyle color="1 0 0 1" visible="1" tag="5"/>)");
    AddResource("STYLE_EMPTY", "GUISTYLEDATA", "empty.xml", "<guistyle/>");
    Start();
    LoadGUI(R"(<desktop>
  <window id="W" color="0 0 1 1" visible="0" style="STYLE_RED"/>
  <window id="E" style="STYLE_EMPTY"/>
</desktop>)");
    // "color" sorts before "style": the style's colour wins; "visible" after: the element's wins.
    EXPECT_EQ(Element("W")->m_Color.x, 1.0f);
    // The third field comes from the style's 1 0 0 1 and is 0; the element's own 0 0 1 1 would
    // have given 1.
    EXPECT_EQ(Element("W")->m_Color.w, 0.0f);
    EXPECT_FALSE(Element("W")->m_bVisible);
    // tag appears only in the style, so the style's 5 applies.
    EXPECT_EQ(Element("W")->m_iTag, 5);
    // STYLE_RED and STYLE_EMPTY, one stored entry each.
    EXPECT_EQ(m_pGUI->m_pStyles->GetCount(), 2);
    TakeLog();
    // The log was just cleared, so any warning found comes from this load of E2.
    LoadGUI(R"(<desktop><window id="E2" style="STYLE_EMPTY"/></desktop>)");
    EXPECT_NE(TakeLog().find(" !: Warning: an empty GUI style!\n"), std::string::npos);
}

TEST_F(GUITest, EnumerationsLoadOnFirstUseOnce)
{
    // Only the root's attributes become entries; the nested ignored element adds none. Sorting
    // puts a at entry 0 and b at entry 1.
    AddResource("ENUM_FRAMES", "GUIENUMDATA", "frames.xml",
                R"(<guienum b="TEX_B" a="TEX_A"><ignored x="1"/></guienum>)");
    AddResource("ENUM_BAD", "GUIENUMDATA", "bad.xml", R"(<enum a="1"/>)");
    Start();
    int tmp_iID = 0;
    CGUIValue tmp_Value;
    ProcessParam("enum_frames", "ENUM_FRAMES", tmp_iID, tmp_Value);
    CGUIEnum* tmp_pEnum = tmp_Value.GetEnum();
    ASSERT_NE(tmp_pEnum, nullptr);
    ASSERT_EQ(tmp_pEnum->GetCount(), 2);
    EXPECT_EQ(tmp_pEnum->GetValue(0), "TEX_A"); // attributes in sorted order
    EXPECT_EQ(tmp_pEnum->GetName(1), "b");
    // A second use gives back the same pointer and the store still holds one enumeration, so the
    // resource is loaded once.
    ProcessParam("enum_frames", "ENUM_FRAMES", tmp_iID, tmp_Value);
    EXPECT_EQ(tmp_Value.GetEnum(), tmp_pEnum);
    EXPECT_EQ(m_pGUI->m_pEnums->GetCount(), 1);
    // The root must be guienum; "<enum>" raises the root-node error when the resource is loaded
    // directly.
    EXPECT_EQ(ErrorOf([this] { m_pVLA->LoadResource("ENUM_BAD"); }),
              "Cannot load GUIENUM data from XML file: invalid root node name!");
}

TEST_F(GUITest, GUIDataLoadsAsAResourceByTag)
{
    // The trailing argument is the resource tag. LoadResources(3) brings in the GUI document
    // without touching STYLE_BAD, which has tag 4 and raises only when that tag is loaded.
    AddResource("GUI_MAIN", "GUIDATA", "main.xml", kWindowWithButton, 3);
    AddResource("STYLE_BAD", "GUISTYLEDATA", "badstyle.xml", "<style/>", 4);
    Start();
    m_pVLA->LoadResources(3);
    EXPECT_EQ(m_pGUI->GetElementID("B1"), 2);
    EXPECT_EQ(ErrorOf([this] { m_pVLA->LoadResources(4); }),
              "Cannot load GUISTYLE data from XML file: invalid root node name!");
}

TEST_F(GUITest, GUILoaderCalledWithoutAManagerRaisesInsteadOfCrashing)
{
    Start();
    // With the manager deleted and the pointer null, the loader's assertion reaches ErrorOf as a
    // raised error.
    delete m_pGUI;
    m_pGUI = nullptr;
    const std::string tmp_strXML = "<desktop/>";
    EXPECT_EQ(ErrorOf([&] { LoadGUI(tmp_strXML); }), "EHS Assertion failed.");
}

TEST_F(GUITest, DeepDocumentEndsInAGameErrorNamingTheElement)
{
    Start();
    // Far deeper than the program's stack would allow a recursive loader to go.
    constexpr int kLevels = 200000;
    std::string tmp_strXML = "<desktop>";
    for (int i = 1; i <= kLevels; ++i)
        tmp_strXML += "<tile id=\"D" + std::to_string(i) + "\">";
    for (int i = 0; i < kLevels; ++i)
        tmp_strXML += "</tile>";
    tmp_strXML += "</desktop>";
    // The loader accepts kMaxDepth levels under the desktop. The next tile, D(kMaxDepth + 1), is
    // the first refused and is named in the error.
    const int tmp_iFirstRefused = CVeloraGUI::kMaxDepth + 1;
    EXPECT_EQ(ErrorOf([&] { LoadGUI(tmp_strXML); }), "Cannot add GUI element: nested deeper than " +
                                                         std::to_string(CVeloraGUI::kMaxDepth) +
                                                         " levels! Element ID = D" +
                                                         std::to_string(tmp_iFirstRefused));
    // The desktop plus D1 to DkMaxDepth remain, which is kMaxDepth + 1 elements; the refused tile
    // is not added.
    EXPECT_EQ(m_pGUI->GetElementCount(), tmp_iFirstRefused);
    // Siblings after a nested element keep document order.
    LoadGUI(R"(<desktop><tile id="P"><tile id="Q"><tile id="R"/></tile><tile id="S"/></tile>
      <tile id="T"/></desktop>)");
    std::string tmp_strOrder;
    // The new elements follow the deep chain from index tmp_iFirstRefused. Each appends its ID and
    // its parent's ID: P under DESKTOP, Q under P, R under Q, S under P, T under DESKTOP.
    for (int i = tmp_iFirstRefused; i < m_pGUI->GetElementCount(); ++i)
        tmp_strOrder += m_pGUI->GetElement(i)->m_strID + m_pGUI->GetElement(i)->m_pParent->m_strID;
    EXPECT_EQ(tmp_strOrder, "PDESKTOPQPRQSPTDESKTOP");
}
