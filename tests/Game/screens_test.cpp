// The screens' actions: registration, help during and before a game, the name box and its OK
// button, the completion window, the exit button.
#include "game_fixture.h"

#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Game/highscore.h"
#include "Game/screens.h"

#include "CVeloraGUI/vlagui_textbox.h"

namespace
{
// Key codes passed to SetKey; the checks show the name box turns them into 'a', 'b' and 'w'.
constexpr int kKeyA = 0x1E;
constexpr int kKeyB = 0x30;
constexpr int kKeyW = 0x11;
constexpr int kKeyBackspace = 0x0E;
constexpr int kKeyReturn = 0x1C;
} // namespace

// Helpers over the fixture's one-tile game.
class NameBoxTest : public GameTest
{
protected:
    // Finishes the one-tile game after fp_fSeconds and lets its window open.
    void FinishAfter(float fp_fSeconds)
    {
        Step(fp_fSeconds);
        ClickAt(static_cast<int>(kTestLeft + 1), static_cast<int>(kTestTop + 1));
        // One more frame lets the high score window appear.
        Step();
    }
    // Press and release fall in separate frames, so the box sees each of them.
    void TypeKey(int fp_iKey)
    {
        SetKey(fp_iKey, true);
        Step();
        SetKey(fp_iKey, false);
        Step();
    }
    // Null when the element is not a text box; tests assert this before using it.
    CGUITextBox* NameBox() { return dynamic_cast<CGUITextBox*>(Element("TBX_HS_NAME")); }
};

// Each action name maps to its function, and the completion and help windows share OnDialogShow.
TEST_F(GameTest, TheTwelveActionsAreRegisteredOnce)
{
    StartGame();
    struct Row
    {
        const char* m_pszName;
        GUIActionFunc m_pfnAction;
    };
    const Row tmp_Rows[] = {
        {"WND_DTP_MAINWINDOW_ONSHOW", OnMainWindowShow},
        {"BTN_MW_START_ONPRESS", OnStartPressed},
        {"BTN_MW_HELP_ONPRESS", OnHelpPressed},
        {"BTN_MW_EXIT_ONPRESS", OnExitPressed},
        {"FLX_MW_GAMEBOARD_ONREDRAW", OnBoardRedraw},
        {"WND_DTP_COMPLETE_ONSHOW", OnDialogShow},
        {"BTN_CMP_OK_ONPRESS", OnCompleteOKPressed},
        {"WND_DTP_HIGHSCORE_ONSHOW", OnHighScoreShow},
        {"BTN_HS_OK_ONPRESS", OnHighScoreOKPressed},
        {"TBX_HS_NAME_ONINPUT", OnNameInput},
        {"WND_DTP_HELP_ONSHOW", OnDialogShow},
        {"BTN_HLP_OK_ONPRESS", OnHelpOKPressed},
    };
    for (const Row& tmp_Row : tmp_Rows)
        EXPECT_EQ(m_pGUI->FindAction(tmp_Row.m_pszName), tmp_Row.m_pfnAction) << tmp_Row.m_pszName;
    // Registered before any data: the first of them is the first duplicate.
    EXPECT_EQ(ErrorOf([] { RegisterGameActions(); }),
              "Dublicated C++ Action function! ID = WND_DTP_MAINWINDOW_ONSHOW");
}

// While help is open, ten 0.1 s frames leave the clock unchanged and a board click is ignored.
// After OK, one frame adds exactly 0.1 and tile 2 is taken.
TEST_F(GameTest, HelpDuringAGameStopsTheClockAndResumesIt)
{
    StartGame(GameSettings{4, 3, 2});
    StartNewGame();
    Step(0.25f);
    int x = 0;
    int y = 0;
    // Tile 1 is taken first, so the next number is 2 while help is open.
    ASSERT_TRUE(TileCentre(1, x, y));
    ClickAt(x, y);
    const double tmp_dClock = g_dElapsedTime;
    OnHelpPressed();
    EXPECT_EQ(g_iGameState, kStateDialog);
    EXPECT_FALSE(Element("WND_DTP_MAINWINDOW")->m_bEnabled);
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_EQ(g_dElapsedTime, tmp_dClock);
    ASSERT_TRUE(TileCentre(2, x, y));
    ClickAt(x, y); // the board ignores clicks behind the window
    EXPECT_EQ(g_iNextNumber, 2);
    OnHelpOKPressed();
    EXPECT_EQ(g_iGameState, kStatePlaying);
    EXPECT_TRUE(Element("WND_DTP_MAINWINDOW")->m_bEnabled);
    Step(0.1f);
    EXPECT_EQ(g_dElapsedTime, tmp_dClock + 0.1f);
    ClickAt(x, y);
    EXPECT_EQ(g_iNextNumber, 3);
}

// Without a game, OK on help goes back to kStateNoGame, not kStatePlaying. A board click and a
// second of frames then start neither the clock nor a game.
TEST_F(GameTest, HelpBeforeAnyGameReturnsToTheMainScreenOnly)
{
    StartGame(GameSettings{4, 3, 2});
    OnHelpPressed();
    EXPECT_EQ(g_iGameState, kStateDialog);
    OnHelpOKPressed();
    EXPECT_EQ(g_iGameState, kStateNoGame);
    ClickAt(static_cast<int>(kTestLeft + 5), static_cast<int>(kTestTop + 5));
    Step(1.0f);
    EXPECT_EQ(g_dElapsedTime, 0.0f);
    EXPECT_FALSE(g_bGameStarted);
}

// The OK button follows the box: it is disabled while the box is empty, enabled by one letter, and
// disabled again after backspace.
TEST_F(GameTest, TheNameBoxEnablesItsOKButtonOnlyWhileItHoldsAName)
{
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    ClickAt(static_cast<int>(kTestLeft + 1), static_cast<int>(kTestTop + 1));
    Step(0.5f);
    CGUIElement* tmp_pOK = Element("BTN_HS_OK");
    EXPECT_EQ(TextOf("TBX_HS_NAME"), "");
    EXPECT_FALSE(tmp_pOK->m_bEnabled);
    // Start editing with a click in the box, then type one letter.
    const GUIRECT& tmp_Box = Element("TBX_HS_NAME")->m_EffRect;
    ClickAt(static_cast<int>(tmp_Box.x + 5), static_cast<int>(tmp_Box.y + 5));
    SetKey(kKeyA, true);
    Step();
    SetKey(kKeyA, false);
    Step();
    EXPECT_EQ(TextOf("TBX_HS_NAME"), "a");
    EXPECT_TRUE(tmp_pOK->m_bEnabled);
    SetKey(kKeyBackspace, true);
    Step();
    SetKey(kKeyBackspace, false);
    Step();
    EXPECT_EQ(TextOf("TBX_HS_NAME"), "");
    EXPECT_FALSE(tmp_pOK->m_bEnabled);
    // Pressed anyway (the box emptied in the same frame): nothing is saved, the window stays.
    OnHighScoreOKPressed();
    EXPECT_FALSE(FileExists("DATA/qbhs.dat"));
    EXPECT_EQ(g_iGameState, kStateDialog);
}

// A name put in the box before the game ends is still there when the high score window opens, so
// OK is enabled at once.
TEST_F(GameTest, TheNameBoxOffersTheLastNameAgain)
{
    StartGame(GameSettings{4, 1, 1});
    m_pGUI->SetElementParam("TBX_HS_NAME", 53, CGUIValue("Ann"));
    StartNewGame();
    ClickAt(static_cast<int>(kTestLeft + 1), static_cast<int>(kTestTop + 1));
    EXPECT_EQ(TextOf("TBX_HS_NAME"), "Ann");
    EXPECT_TRUE(Element("BTN_HS_OK")->m_bEnabled);
}

// With a stored 0.5 s record and a game longer than a second, the completion window opens. Its OK
// starts a new game with two tiles, next number 1, and a clock shown as 0.001.
TEST_F(GameTest, CompletionOKStartsANewGame)
{
    WriteBestResultFile(BestResultBytes("Bob", 0.5f));
    StartGame(GameSettings{4, 2, 1});
    StartNewGame();
    Step(1.0f);
    for (int n : {1, 2})
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(TileCentre(n, x, y));
        ClickAt(x, y);
    }
    EXPECT_EQ(g_iGameState, kStateDialog);
    Step(0.5f);
    EXPECT_TRUE(Element("WND_DTP_COMPLETE")->m_bEffVisible);
    OnCompleteOKPressed();
    EXPECT_EQ(g_iGameState, kStatePlaying);
    EXPECT_EQ(TilesOnBoard(), 2);
    EXPECT_EQ(g_iNextNumber, 1);
    EXPECT_EQ(TextOf("L_MW_TIME_TIME"), "0.001");
    EXPECT_TRUE(Element("WND_DTP_MAINWINDOW")->m_bEnabled);
    // The same half-second wait that showed the window now lets it hide.
    Step(0.5f);
    EXPECT_FALSE(Element("WND_DTP_COMPLETE")->m_bEffVisible);
}

TEST_F(GameTest, TheExitButtonEndsTheMainLoop)
{
    StartGame();
    Step(0.5f); // the main window has shown
    EXPECT_FALSE(IsQuitRequested());
    const GUIRECT& tmp_Exit = Element("BTN_MW_EXIT")->m_EffRect;
    // Clicked five pixels inside the button's rectangle; the quit request is seen right after the
    // click.
    ClickAt(static_cast<int>(tmp_Exit.x + 5), static_cast<int>(tmp_Exit.y + 5));
    EXPECT_TRUE(IsQuitRequested());
}

// Two games in a row, each a record because the second is faster. Each time the box is enabled
// with its caret at the end of the text, so typing needs no click. The name grows from a to ab
// because the box keeps the text typed before.
TEST_F(NameBoxTest, EveryRecordOfARunTakesTypingWithoutAClickIntoTheBox)
{
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    std::string tmp_strName;
    for (int tmp_iKey : {kKeyA, kKeyB})
    {
        SCOPED_TRACE(tmp_iKey);
        FinishAfter(tmp_iKey == kKeyA ? 2.0f : 0.5f); // each game is a record
        ASSERT_TRUE(Element("WND_DTP_HIGHSCORE")->m_bEffVisible);
        ASSERT_NE(NameBox(), nullptr);
        EXPECT_TRUE(NameBox()->m_bEffEnabled);
        EXPECT_TRUE(NameBox()->m_strShownText.ends_with(NameBox()->m_strCaret));
        TypeKey(tmp_iKey);
        tmp_strName += static_cast<char>(tmp_iKey == kKeyA ? 'a' : 'b');
        EXPECT_EQ(TextOf("TBX_HS_NAME"), tmp_strName);
        // Return ends the typing and presses OK.
        TypeKey(kKeyReturn);
        // After Return the box is disabled, the next game is playing, and the file holds the name
        // typed so far.
        EXPECT_FALSE(NameBox()->m_bEnabled);
        EXPECT_EQ(g_iGameState, kStatePlaying);
        ASSERT_TRUE(LoadFile());
        EXPECT_EQ(g_strBestName, tmp_strName);
    }
}

// In one frame the mouse button is released over OK while Return goes down. The record must be
// saved once, with the clock's time at the finish.
TEST_F(NameBoxTest, OKLetGoAsReturnGoesDownSavesTheRealTimeOnce)
{
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    FinishAfter(3.0f);
    // Converted to float, the type the file stores, so the file can be compared byte for byte
    // below.
    const float tmp_fFinished = static_cast<float>(g_dElapsedTime);
    ASSERT_GT(tmp_fFinished, 3.0f);
    TypeKey(kKeyA);
    const GUIRECT& tmp_OK = Element("BTN_HS_OK")->m_EffRect;
    SetMouse(static_cast<int>(tmp_OK.x + 5), static_cast<int>(tmp_OK.y + 5));
    SetButton(1, true);
    Step();
    SetButton(1, false);
    SetKey(kKeyReturn, true);
    Step();
    SetKey(kKeyReturn, false);
    Step();
    EXPECT_EQ(ReadFile("DATA/qbhs.dat"), BestResultBytes("a", tmp_fFinished));
    // The next game reads the record back.
    EXPECT_EQ(ErrorOf([] { StartNewGame(); }), "");
    EXPECT_EQ(g_fBestTime, tmp_fFinished);
}

// After the first OK saves and starts a new game, every other OK action does nothing. The file
// holds the first save, and the new clock shows only the 0.25 s stepped since.
TEST_F(NameBoxTest, AnOKActionRunTwiceSavesOnce)
{
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    FinishAfter(3.0f);
    const float tmp_fFinished = static_cast<float>(g_dElapsedTime);
    m_pGUI->SetElementParam("TBX_HS_NAME", 53, CGUIValue("Ann"));
    OnHighScoreOKPressed();
    Step(0.25f); // the new game's clock runs
    // The other OKs too find no open dialog: none of them starts another game.
    OnHighScoreOKPressed();
    OnCompleteOKPressed();
    OnHelpOKPressed();
    EXPECT_EQ(ReadFile("DATA/qbhs.dat"), BestResultBytes("Ann", tmp_fFinished));
    EXPECT_EQ(g_iGameState, kStatePlaying);
    EXPECT_EQ(g_dElapsedTime, 0.25f);
}

TEST_F(NameBoxTest, TheNameBoxTakesOnlyWhatItCanShow)
{
    StartGame(GameSettings{4, 1, 1});
    StartNewGame();
    FinishAfter(1.0f);
    // Sixteen presses are typed, but the box stops accepting letters once one more, plus the
    // caret, would be wider than the box.
    for (int i = 0; i < 16; ++i)
        TypeKey(kKeyW);
    const std::string tmp_strName = TextOf("TBX_HS_NAME");
    const LabelFont tmp_Font = GetLabelFont("TBX_HS_NAME");
    const std::string tmp_strCaret = NameBox()->m_strCaret;
    ASSERT_FALSE(tmp_strName.empty());
    // Only w letters: the presses that did not fit added nothing else.
    EXPECT_EQ(tmp_strName, std::string(tmp_strName.size(), 'w'));
    EXPECT_LE(tmp_Font.TextWidth(tmp_strName + tmp_strCaret, tmp_Font.m_fScale), tmp_Font.m_fWidth);
    // Everything that fits: one more letter would not.
    EXPECT_GT(tmp_Font.TextWidth(tmp_strName + "w" + tmp_strCaret, tmp_Font.m_fScale),
              tmp_Font.m_fWidth);
}
