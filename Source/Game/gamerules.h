// The rules of the puzzle and the per-frame routine: the game state, the click rule, the clock
// and its text, the end of a game, the game cursor, the frame-rate display and screenshots.
#pragma once

#include <cstdint>
#include <string>

// Game states: no game yet (main screen only), playing, a dialog window is open.
inline constexpr int32_t kStatePlaying = 1;
inline constexpr int32_t kStateDialog = 3;
inline constexpr int32_t kStateNoGame = 4;

extern int32_t g_iGameState;  // 4 at start
extern bool g_bGameStarted;   // set by the first board filling, never cleared
extern int32_t g_iNextNumber; // the number the player must click next
extern int32_t g_iTotal;      // tiles of the current game
// The game clock in seconds, added up in double precision: single-precision sums of frame times
// drift by milliseconds within minutes. It is converted to a float where it is shown or stored.
extern double g_dElapsedTime;
extern float g_fCursorX; // where the game cursor is drawn
extern float g_fCursorY;
extern bool g_bShowFrameRate; // toggled with F2

// The frame routine handed to the main loop; always true.
bool GameFrame();
// A fresh board and a clock at zero; the best result is read again.
void StartNewGame();
// Tracks the cursor; a left click on the next tile marks it clicked and plays the click.
void HandleClick();
bool IsSolved();
// Stops the clock at its rounded value and opens the high-score or the completion window.
void FinishGame();
// The clock's rounding: whole milliseconds, never ending in 0. The milliseconds are t * 1000
// in single precision, truncated: a time stored just below its decimal value (36.48 is the
// float 36.4799995...) counts as that value.
float RoundTime(float fp_fSeconds);
// General format, six significant digits ("0.001", "12.341", "1234.57", "100000").
std::string TimeToText(float fp_fSeconds);
void DrawCursor();
void DrawFrameRate();
