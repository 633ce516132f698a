// Game test fixtures (see game_fixture.h).
#include "game_fixture.h"

#include "CVeloraGUI/vlagui_value.h"
#include "Game/cgame_element.h"
#include "Game/engineroutine.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// The tests look these IDs up by name through Element and TextOf. The four numbers in the coords
// of FLX_MW_GAMEBOARD are the same as kTestLeft, kTestTop, kTestCellW and kTestCellH, which the
// start-up test expects as the board geometry, so changing one side needs the other changed too.
const char* const kTestGUI = R"(<desktop>
  <window id="WND_DTP_MAINWINDOW" coords="0 0 800 600" on_show="WND_DTP_MAINWINDOW_ONSHOW"
    enabled="1">
    <button id="BTN_MW_START" coords="10 10 80 30" on_press="BTN_MW_START_ONPRESS" visible="1"
      enabled="1"/>
    <button id="BTN_MW_HELP" coords="10 50 80 30" on_press="BTN_MW_HELP_ONPRESS" visible="1"
      enabled="1"/>
    <button id="BTN_MW_EXIT" coords="10 90 80 30" on_press="BTN_MW_EXIT_ONPRESS" visible="1"
      enabled="1"/>
    <tile id="TILE_MW_TIME" coords="10 130 80 30" enabled="1">
      <label id="L_MW_TIME_TIME" coords="0 0 80 30" font="FNT_FONT1" visible="1" enabled="1"/>
    </tile>
    <tile id="TILE_MW_BESTRESULT" coords="10 170 80 60" enabled="1">
      <label id="L_MW_BESTRESULT_NAME" coords="0 0 160 20" font="FNT_FONT1" font_scale="0.65"
        alignment="2" visible="1" enabled="1"/>
      <label id="L_MW_BESTRESULT_TIME" coords="0 30 80 30" font="FNT_FONT1" visible="1"
        enabled="1"/>
    </tile>
    <flex id="FLX_MW_GAMEBOARD" coords="100 50 40 30" on_redraw="FLX_MW_GAMEBOARD_ONREDRAW"
      visible="1" enabled="1"/>
  </window>
  <window id="WND_DTP_COMPLETE" coords="0 0 200 100" location_shown="300 250"
    on_show="WND_DTP_COMPLETE_ONSHOW" enabled="1">
    <label id="L_CMP_TIME" coords="0 20 200 30" font="FNT_FONT1" visible="1" enabled="1"/>
    <button id="BTN_CMP_OK" coords="60 60 80 30" on_press="BTN_CMP_OK_ONPRESS" visible="1"
      enabled="1"/>
  </window>
  <window id="WND_DTP_HIGHSCORE" coords="0 0 200 100" location_shown="300 250"
    on_show="WND_DTP_HIGHSCORE_ONSHOW" enabled="1">
    <textbox id="TBX_HS_NAME" coords="10 10 180 30" font="FNT_FONT1" maxchars="16"
      on_input="TBX_HS_NAME_ONINPUT" visible="1"/>
    <label id="L_HS_TIME" coords="0 40 200 20" font="FNT_FONT1" visible="1" enabled="1"/>
    <button id="BTN_HS_OK" coords="60 60 80 30" on_press="BTN_HS_OK_ONPRESS" hotkey="RETURN"
      on_hotkey="BTN_HS_OK_ONPRESS" visible="1" enabled="1"/>
  </window>
  <window id="WND_DTP_HELP" coords="0 0 200 100" location_shown="300 250"
    on_show="WND_DTP_HELP_ONSHOW" enabled="1">
    <button id="BTN_HLP_OK" coords="60 60 80 30" on_press="BTN_HLP_OK_ONPRESS" visible="1"
      enabled="1"/>
  </window>
</desktop>)";

// Writes under ./DATA, relative to the current directory. The parent folders are created first, so
// nested names such as "fonts/font1.png" work even in an empty folder.
void Put(const std::string& fp_strName, const std::string& fp_strBytes)
{
    const std::filesystem::path tmp_Path = std::filesystem::path("DATA") / fp_strName;
    std::filesystem::create_directories(tmp_Path.parent_path());
    WriteFile(tmp_Path.string(), fp_strBytes);
}

// Takes a file of the same relative name from the build-time VELORA_GAME_DATA_DIR and writes its
// bytes under ./DATA.
void CopyGameFile(const std::string& fp_strName)
{
    Put(fp_strName, ReadFile(std::string(VELORA_GAME_DATA_DIR) + "/" + fp_strName));
}
} // namespace

// Copies the real technique, font, sound and music files, then writes the settings, the GUI and
// the resource pack that lists them all by tag.
void WriteGameTestData(const GameSettings& fp_Settings)
{
    for (const char* tmp_pszFile : {"techniques/standard.xml", "fonts/font1.png", "fonts/font1.xml",
                                    "sounds/click.wav", "music/game.mod"})
        CopyGameFile(tmp_pszFile);
    // With the default GameSettings {4, 3, 2} this gives qbgameid="4", sizex="3" and sizey="2".
    // Only these three values vary; the tile colours are always the same.
    Put("config/settings.xml", "<xmldata><game qbgameid=\"" +
                                   std::to_string(fp_Settings.m_iGameID) + "\"/><board sizex=\"" +
                                   std::to_string(fp_Settings.m_iSizeX) + "\" sizey=\"" +
                                   std::to_string(fp_Settings.m_iSizeY) +
                                   "\"/><tiles color1r=\"0.25\" color1g=\"0.5\" color1b=\"0.75\" "
                                   "color2r=\"1\" color2g=\"0.7\" color2b=\"0.3\" color3r=\"1\" "
                                   "color3g=\"0.4\" color3b=\"0.4\"/></xmldata>");
    Put("gui/gui.xml", kTestGUI);
    // TEX_TILE and TEX_CURSOR reuse fonts/font1.png, so no separate tile or cursor images have to
    // be copied.
    Put("test.xml", R"(<respack>
  <res id="TEQ_PACK_STD" typeid="TECHNIQUE" filename="techniques/standard.xml" tag="1"/>
  <res id="TEX_FONT1" typeid="TEXTURE" filename="fonts/font1.png" tag="1" data1="3"/>
  <res id="FNT_FONT1" typeid="FONT" filename="fonts/font1.xml" tag="1"/>
  <res id="TEX_TILE" typeid="TEXTURE" filename="fonts/font1.png" tag="2" data1="3"/>
  <res id="TEX_CURSOR" typeid="TEXTURE" filename="fonts/font1.png" tag="2" data1="3"/>
  <res id="SND_PIECEMOVE" typeid="SOUND" filename="sounds/click.wav" tag="3" data2="4"/>
  <res id="MUS_GAME" typeid="MUSIC" filename="music/game.mod" tag="4"/>
  <res id="XML_SETTINGS" typeid="XMLDATA" filename="config/settings.xml" tag="5"/>
  <res id="GUI_TEST" typeid="GUIDATA" filename="gui/gui.xml" tag="8"/>
</respack>)");
}

void WriteBestResultFile(const std::string& fp_strBytes)
{
    // GameFinishTest writes this before StartGame.
    Put("qbhs.dat", fp_strBytes);
}

// The layout is the name, one zero byte, and then the float's four bit-pattern bytes, lowest first
// whatever the host byte order. For example, "Bob" gives 3 + 1 + 4 = 8 bytes.
std::string BestResultBytes(const std::string& fp_strName, float fp_fTime)
{
    std::string tmp_strBytes = fp_strName;
    tmp_strBytes.push_back('\0');
    uint32_t tmp_uiBits = 0;
    std::memcpy(&tmp_uiBits, &fp_fTime, 4);
    for (int i = 0; i < 4; ++i)
        tmp_strBytes.push_back(static_cast<char>((tmp_uiBits >> (8 * i)) & 0xFF));
    return tmp_strBytes;
}

int SourceLineOf(const std::string& fp_strFile, const std::string& fp_strText)
{
    // When the file cannot be opened, the first getline fails and the result is 0. Lines count
    // from 1, so 0 can only mean "not found".
    std::ifstream tmp_In(std::string(VELORA_SOURCE_DIR) + "/Source/Game/" + fp_strFile);
    std::string tmp_strLine;
    for (int tmp_iLine = 1; std::getline(tmp_In, tmp_strLine); ++tmp_iLine)
        if (tmp_strLine.find(fp_strText) != std::string::npos)
            return tmp_iLine;
    return 0;
}

void GameTest::TearDown()
{
    // The game is shut down before the base fixture's teardown runs.
    ShutdownGame();
    m_pGUI = nullptr; // deleted by the game's shutdown
    GUITest::TearDown();
}

void GameTest::StartGame(const GameSettings& fp_Settings)
{
    // The data is written before Start and GameModInit run. Setting SDL_AUDIODRIVER to "dummy"
    // (overwriting any existing value) lets InitSoundSubsystem start without a sound device.
    WriteGameTestData(fp_Settings);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Start();
    try
    {
        m_pVLA->InitSoundSubsystem(44100);
        // The game's routines reach the engine and the GUI through these globals, so they are set
        // before GameModInit.
        g_pVLA = m_pVLA;
        g_pGUI = m_pGUI;
        GameModInit();
    }
    catch (const CEHSException& e)
    {
        // FAIL returns only from StartGame. The failure is recorded, but the calling test goes on
        // running after it.
        FAIL() << "game start-up failed: " << e.m_strDesc;
    }
}

void GameTest::Step(float fp_fSeconds)
{
    // The delta is set before GameFrame so this frame uses it. Afterwards the current input
    // becomes the previous input, so a key or button still held in the next Step counts as held
    // rather than newly pressed. The relative mouse motion is zeroed so that each motion is seen
    // in one frame only.
    m_pVLA->m_fDeltaSeconds = fp_fSeconds;
    GameFrame();
    std::memcpy(m_pVLA->m_aInpPrevKeyState, m_pVLA->m_aInpKeyState, sizeof(m_pVLA->m_aInpKeyState));
    m_pVLA->m_InpPrevMouseState = m_pVLA->m_InpMouseState;
    m_pVLA->m_InpMouseState.lX = 0;
    m_pVLA->m_InpMouseState.lY = 0;
    m_pVLA->m_InpMouseState.lZ = 0;
    m_pVLA->m_iInpPrevCursorX = m_pVLA->m_iInpCursorX;
    m_pVLA->m_iInpPrevCursorY = m_pVLA->m_iInpCursorY;
}

void GameTest::ClickAt(int fp_iX, int fp_iY)
{
    // Takes two Steps of 0.02 s each, so during a game a click moves the clock forward by 0.04 s.
    SetMouse(fp_iX, fp_iY);
    SetButton(1, true);
    Step();
    SetButton(1, false);
    Step();
}

// Scans by column, then by row, and returns the first match. For tile at (2, 1): x = 100 + 2.5 ×
// 40 = 200 and y = 50 + 1.5 × 30 = 95. When the result is false, fp_iX and fp_iY are left
// unchanged.
bool GameTest::TileCentre(int fp_iNumber, int& fp_iX, int& fp_iY) const
{
    for (int x = 0; x < g_xvSizeX.m_iValue; ++x)
        for (int y = 0; y < g_xvSizeY.m_iValue; ++y)
        {
            const CGameElement* tmp_pTile = g_Board.At(x, y);
            if (tmp_pTile != nullptr && tmp_pTile->m_iNumber == fp_iNumber)
            {
                fp_iX = static_cast<int>(kTestLeft + (x + 0.5f) * kTestCellW);
                fp_iY = static_cast<int>(kTestTop + (y + 0.5f) * kTestCellH);
                return true;
            }
        }
    return false;
}

int GameTest::TilesOnBoard() const
{
    // Counts the non-null cells over the game's own g_xvSizeX and g_xvSizeY, not over the
    // GameSettings that were passed in.
    int tmp_iCount = 0;
    for (int x = 0; x < g_xvSizeX.m_iValue; ++x)
        for (int y = 0; y < g_xvSizeY.m_iValue; ++y)
            tmp_iCount += g_Board.At(x, y) != nullptr ? 1 : 0;
    return tmp_iCount;
}

std::string GameTest::TextOf(const std::string& fp_strID)
{
    // Uses m_pGUI, which TearDown clears, so this is only valid between StartGame and TearDown.
    CGUIValue tmp_Value;
    m_pGUI->GetElementParam(fp_strID, 53, tmp_Value);
    return tmp_Value.GetString();
}
