// The screens' actions: registration, help during and before a game, the name box and its OK
// button, the completion window, the exit button.
#include "game_fixture.h"

#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Game/highscore.h"
#include "Game/screens.h"

namespace
{
constexpr int kKeyA = 0x1E;
constexpr int kKeyBackspace = 0x0E;

} // namespace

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

TEST_F(GameTest, HelpDuringAGameStopsTheClockAndResumesIt)
{
    StartGame(GameSettings{4, 3, 2});
    StartNewGame();
    Step(0.25f);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(TileCentre(1, x, y));
    ClickAt(x, y);
    const float tmp_fClock = g_fElapsedTime;
    OnHelpPressed();
    EXPECT_EQ(g_iGameState, kStateDialog);
    EXPECT_FALSE(Element("WND_DTP_MAINWINDOW")->m_bEnabled);
    for (int i = 0; i < 10; ++i)
        Step(0.1f);
    EXPECT_EQ(g_fElapsedTime, tmp_fClock);
    ASSERT_TRUE(TileCentre(2, x, y));
    ClickAt(x, y); // the board ignores clicks behind the window
    EXPECT_EQ(g_iNextNumber, 2);
    OnHelpOKPressed();
    EXPECT_EQ(g_iGameState, kStatePlaying);
    EXPECT_TRUE(Element("WND_DTP_MAINWINDOW")->m_bEnabled);
    Step(0.1f);
    EXPECT_EQ(g_fElapsedTime, tmp_fClock + 0.1f);
    ClickAt(x, y);
    EXPECT_EQ(g_iNextNumber, 3);
}

TEST_F(GameTest, HelpBeforeAnyGameReturnsToTheMainScreenOnly)
{
    StartGame(GameSettings{4, 3, 2});
    OnHelpPressed();
    EXPECT_EQ(g_iGameState, kStateDialog);
    OnHelpOKPressed();
    EXPECT_EQ(g_iGameState, kStateNoGame);
    ClickAt(static_cast<int>(kTestLeft + 5), static_cast<int>(kTestTop + 5));
    Step(1.0f);
    EXPECT_EQ(g_fElapsedTime, 0.0f);
    EXPECT_FALSE(g_bGameStarted);
}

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

TEST_F(GameTest, TheNameBoxOffersTheLastNameAgain)
{
    StartGame(GameSettings{4, 1, 1});
    m_pGUI->SetElementParam("TBX_HS_NAME", 53, CGUIValue("Ann"));
    StartNewGame();
    ClickAt(static_cast<int>(kTestLeft + 1), static_cast<int>(kTestTop + 1));
    EXPECT_EQ(TextOf("TBX_HS_NAME"), "Ann");
    EXPECT_TRUE(Element("BTN_HS_OK")->m_bEnabled);
}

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
    Step(0.5f);
    EXPECT_FALSE(Element("WND_DTP_COMPLETE")->m_bEffVisible);
}

TEST_F(GameTest, TheExitButtonEndsTheMainLoop)
{
    StartGame();
    Step(0.5f); // the main window has shown
    EXPECT_FALSE(IsQuitRequested());
    const GUIRECT& tmp_Exit = Element("BTN_MW_EXIT")->m_EffRect;
    ClickAt(static_cast<int>(tmp_Exit.x + 5), static_cast<int>(tmp_Exit.y + 5));
    EXPECT_TRUE(IsQuitRequested());
}
