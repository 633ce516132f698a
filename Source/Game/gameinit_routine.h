// The game's settings and start-up: the engine and GUI manager pointers, the display mode, the
// XML variables of the game data, the smart IDs of the resources the game draws and plays, and
// the start-up steps that run between the engine's creation and the main loop.
#pragma once

#include "CVelora/cvelora_utils_csmartid.h"
#include "CVelora/cvelora_utils_cxmlvar.h"

class CVelora;
class CVeloraGUI;

// The engine given to GameMain; every game call goes through it.
extern CVelora* g_pVLA;
// Created by StartEngineSubsystems, deleted by ShutdownGame; null otherwise.
extern CVeloraGUI* g_pGUI;
// 1 at program start; 2 (32-bit) or 1 (16-bit) once CheckVideoModes has chosen.
extern int g_iDisplayMode;

// Settings supplied by the game's xmldata resource.
extern CXMLVarInt g_xvGameID;
extern CXMLVarInt g_xvSizeX;
extern CXMLVarInt g_xvSizeY;
extern CXMLVarFloat g_xvColor[3][3]; // [tile type - 1][red, green, blue]

// Resources the game code names itself.
extern CSmartID g_sidFont;
extern CSmartID g_sidCursor;
extern CSmartID g_sidTile;
extern CSmartID g_sidPieceMove;
extern CSmartID g_sidStd2;

inline constexpr int kGameID = 4;

void Engine_InitResourcesSubsystem();
// Chooses display mode 2 or 1, or shows a message box and requests quit when 800 x 600 is not
// offered at all.
void CheckVideoModes();
// Full-screen graphics, input, sound at 44100 Hz, scripts and the GUI manager.
void StartEngineSubsystems();
// Game actions, the resources of tags 1 to 8, the settings checks, the seed, the main screen.
void GameModInit();
// Board geometry from the board area, the music, the clock text and the best result.
void SetupGameScreen();
