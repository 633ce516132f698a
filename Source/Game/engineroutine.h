// The game's entry routine: names the application, starts the engine in the game's order, runs
// the main loop with the game's frame routine and shuts the game down, once, on the normal and
// on the fatal path alike.
#pragma once

class CVelora;

void GameMain(CVelora* fp_pVLA);
// Removes the board's tiles, fades the music out and deletes the GUI manager. Runs once per
// run: at the end of GameMain, or through the termination callback when an error ended the run.
void ShutdownGame();
// How many times ShutdownGame did its work in this process (0 or 1).
int GetShutdownGameCount();
