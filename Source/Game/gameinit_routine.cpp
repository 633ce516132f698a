// Game start-up (see gameinit_routine.h). The settings are checked once, after every resource
// tag is loaded, so the rest of the game can rely on them.
#include "Game/gameinit_routine.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_main.h"
#include "CVeloraGUI/vlagui_params.h"
#include "Game/cgame_element.h"
#include "Game/gamerules.h"
#include "Game/highscore.h"
#include "Game/screens.h"
#include "Platform/plat_sys.h"

#include <cstdint>
#include <cstdlib>

CVelora* g_pVLA = nullptr;
CVeloraGUI* g_pGUI = nullptr;
int g_iDisplayMode = 1;

CXMLVarInt g_xvGameID("qbgameid");
CXMLVarInt g_xvSizeX("sizex");
CXMLVarInt g_xvSizeY("sizey");
CXMLVarFloat g_xvColor[3][3] = {
    {CXMLVarFloat("color1r"), CXMLVarFloat("color1g"), CXMLVarFloat("color1b")},
    {CXMLVarFloat("color2r"), CXMLVarFloat("color2g"), CXMLVarFloat("color2b")},
    {CXMLVarFloat("color3r"), CXMLVarFloat("color3g"), CXMLVarFloat("color3b")},
};

CSmartID g_sidFont("FNT_FONT1", SMARTID_DETECT);
CSmartID g_sidCursor("TEX_CURSOR", SMARTID_DETECT);
CSmartID g_sidTile("TEX_TILE", SMARTID_DETECT);
CSmartID g_sidPieceMove("SND_PIECEMOVE", SMARTID_DETECT);
CSmartID g_sidStd2("TEQ_STD2", SMARTID_DETECT);

namespace
{
constexpr int kFileID = 1005;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kSampleRate = 44100;
constexpr int kFirstTag = 1;
constexpr int kLastTag = 8;
constexpr int kMusicFade = 3000;

// The board area's "coords" are the board's left, top, cell width and cell height.
void ReadBoardGeometry()
{
    CGUIValue tmp_Coords;
    g_pGUI->GetElementParam("FLX_MW_GAMEBOARD", GUIPARAM_COORDS, tmp_Coords);
    const GUIRECT& tmp_Rect = tmp_Coords.GetRect();
    g_BoardGeometry = {tmp_Rect.x, tmp_Rect.y, tmp_Rect.w, tmp_Rect.h};
}

// At least one column and row, a cell count that fits an int, and every tile on the screen,
// where it can be clicked, at least a pixel wide and high (which also bounds the number of
// tiles by the screen's pixels).
bool IsBoardSizeValid()
{
    const int32_t tmp_iSizeX = g_xvSizeX.m_iValue;
    const int32_t tmp_iSizeY = g_xvSizeY.m_iValue;
    if (tmp_iSizeX < 1 || tmp_iSizeY < 1 ||
        static_cast<int64_t>(tmp_iSizeX) * tmp_iSizeY > INT32_MAX)
        return false;
    const BoardGeometry& g = g_BoardGeometry;
    const double tmp_dRight =
        static_cast<double>(g.m_fLeft) + static_cast<double>(tmp_iSizeX) * g.m_fCellWidth;
    const double tmp_dBottom =
        static_cast<double>(g.m_fTop) + static_cast<double>(tmp_iSizeY) * g.m_fCellHeight;
    return g.m_fCellWidth >= 1.0f && g.m_fCellHeight >= 1.0f && g.m_fLeft >= 0.0f &&
           g.m_fTop >= 0.0f && tmp_dRight <= kScreenWidth && tmp_dBottom <= kScreenHeight;
}
} // namespace

void Engine_InitResourcesSubsystem()
{
    Checkpoint(kFileID);
    if (g_pVLA == nullptr)
        ThrowGeneral("Error in Engine_InitResourcesSubsystem: pVLA == NULL!");
    g_pVLA->InitResourcesSubsystem();
    // The textures GameModInit loads are decoded on worker threads while graphics, input and
    // sound start; loading them later only uploads.
    for (int tmp_iTag = kFirstTag; tmp_iTag <= kLastTag; ++tmp_iTag)
        g_pVLA->DecodeAheadResources(tmp_iTag);
}

void CheckVideoModes()
{
    Checkpoint(kFileID);
    g_pVLA->GfxPreinit(kScreenWidth, kScreenHeight);
    VIDEOCAPS tmp_Caps;
    g_pVLA->GfxGetVideoCaps(tmp_Caps);
    if (tmp_Caps.m_Modes[1].m_bValid)
        g_iDisplayMode = 2;
    else if (tmp_Caps.m_Modes[0].m_bValid)
        g_iDisplayMode = 1;
    else
    {
        PlatMessageBox("No video modes available!",
                       "No video modes available: your video card cannot handle 800x600x16bit "
                       "resolution");
        RequestQuit();
    }
}

void StartEngineSubsystems()
{
    Checkpoint(kFileID);
    // The sound device is found and opened while the window and the graphics device start.
    g_pVLA->PrepareSoundSubsystem(kSampleRate);
    g_pVLA->GfxInit(g_iDisplayMode == 1 ? 1 : 2, false);
    g_pVLA->InpInit();
    g_pVLA->InitSoundSubsystem(kSampleRate);
    g_pVLA->InitScriptsSubsystem();
    g_pGUI = new CVeloraGUI();
    if (g_pGUI == nullptr)
        ThrowGeneral("Cannot create GUI Manager object!");
}

void GameModInit()
{
    Checkpoint(kFileID);
    RegisterGameActions();
    for (int tmp_iTag = kFirstTag; tmp_iTag <= kLastTag; ++tmp_iTag)
        g_pVLA->LoadResources(tmp_iTag);
    if (g_xvGameID.m_iValue != kGameID)
        ThrowGame("Error in GameModInit: invalid resource ID!");
    ReadBoardGeometry();
    if (!IsBoardSizeValid())
        ThrowGame("Error in GameModInit(): invalid array size!");
    std::srand(PlatGetTickCount());
    SetupGameScreen();
    g_pGUI->ExecuteElementCommand("WND_DTP_MAINWINDOW", GUICMD_SHOW, 0.0f);
}

void SetupGameScreen()
{
    Checkpoint(kFileID);
    ReadBoardGeometry();
    g_pVLA->PlayMusic("MUS_GAME", true, kMusicFade);
    g_pGUI->SetElementParam("L_MW_TIME_TIME", GUIPARAM_TEXT,
                            CGUIValue(TimeToText(static_cast<float>(g_dElapsedTime))));
    ShowBestResult();
}
