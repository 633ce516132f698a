// Game test fixtures: a DATA folder with the game's element IDs, font, technique, click and
// song and chosen settings; the game initialised on the null graphics device with the dummy
// sound driver; frames of the game's own frame routine driven with written input state.
#pragma once

#include "CVeloraGUI/vlagui_fixture.h"

#include <string>

// Settings of the test data.
struct GameSettings
{
    int m_iGameID = 4;
    int m_iSizeX = 3;
    int m_iSizeY = 2;
};

// Board geometry of the test data: left, top, cell width, cell height.
inline constexpr float kTestLeft = 100.0f;
inline constexpr float kTestTop = 50.0f;
inline constexpr float kTestCellW = 40.0f;
inline constexpr float kTestCellH = 30.0f;

// Writes ./DATA: the resources of tags 1 to 8 with the given settings.
void WriteGameTestData(const GameSettings& fp_Settings);
// Writes ./DATA/qbhs.dat.
void WriteBestResultFile(const std::string& fp_strBytes);
// The bytes of a best-result file: the name, a zero byte and the time, little-endian.
std::string BestResultBytes(const std::string& fp_strName, float fp_fTime);
// The source line of the first line of Source/Game/fp_strFile holding fp_strText; 0 if none.
int SourceLineOf(const std::string& fp_strFile, const std::string& fp_strText);

class GameTest : public GUITest
{
protected:
    void TearDown() override;

    // Starts the engine (null device, dummy sound) and runs GameModInit on the test data.
    void StartGame(const GameSettings& fp_Settings = GameSettings());
    // One run of the game's frame routine with a frame of fp_fSeconds; this frame's input
    // becomes the previous state of the next.
    void Step(float fp_fSeconds = 0.02f);
    // Left button down for one frame over (x, y), up in the next.
    void ClickAt(int fp_iX, int fp_iY);
    // The screen position of the middle of the cell holding tile fp_iNumber; false when no cell
    // holds it.
    bool TileCentre(int fp_iNumber, int& fp_iX, int& fp_iY) const;
    int TilesOnBoard() const;
    // The "text" of a label or text box.
    std::string TextOf(const std::string& fp_strID);
};
