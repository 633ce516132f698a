// GUI frame cost on the null graphics device: Update and Render of GUIs of 100, 1 000 and 10 000
// elements of mixed classes, reported per element. Each group of five elements is a shown window
// holding a nine-slice frame tile, a label with text in the game's font, and a nine-slice button
// with a label of its own; the groups are spread over the 800 x 600 screen. And the game's whole
// frame (GameFrame): the shipped data, the main window shown, a game running on a full board.
//
// The engine reads DATA/ from the current folder, so the program works in a scratch folder whose
// DATA/ holds one descriptor and a link to the game's data (fonts, techniques, textures); the
// game's frame runs in a scratch folder whose DATA/ is a link to the game's data itself.
#include "CVelora/cvelora.h"
#include "CVelora/cvelora_ehs.h"
#include "CVeloraGUI/vlagui_data.h"
#include "CVeloraGUI/vlagui_element.h"
#include "CVeloraGUI/vlagui_main.h"
#include "Game/cgame_element.h"
#include "Game/engineroutine.h"
#include "Game/gameinit_routine.h"
#include "Game/gamerules.h"
#include "Platform/plat_gfx.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr int kGroupSize = 5;
constexpr float kFrameSeconds = 0.02f;

const char* const kDescriptor = R"(<respack>
  <res id="TEQ_PACK_STD" typeid="TECHNIQUE" filename="game/techniques/standard.xml" tag="1"/>
  <res id="TEX_FONT1" typeid="TEXTURE" filename="game/fonts/font1.png" tag="1" data1="3"/>
  <res id="FNT_FONT1" typeid="FONT" filename="game/fonts/font1.xml" tag="1"/>
  <res id="TEX_FRAME" typeid="TEXTURE" filename="game/textures/frame.png" tag="1" data1="3"/>
  <res id="TEX_BUTTON_NORMAL" typeid="TEXTURE" filename="game/textures/button_normal.png" tag="1" data1="3"/>
  <res id="TEX_BUTTON_SELECTED" typeid="TEXTURE" filename="game/textures/button_selected.png" tag="1" data1="3"/>
  <res id="TEX_BUTTON_PRESSED" typeid="TEXTURE" filename="game/textures/button_pressed.png" tag="1" data1="3"/>
  <res id="TEX_BUTTON_DISABLED" typeid="TEXTURE" filename="game/textures/button_disabled.png" tag="1" data1="3"/>
</respack>
)";

// The GUI document of fp_iGroups groups, laid out on a grid over the screen.
std::string MakeGUI(int fp_iGroups)
{
    std::string s = "<desktop>\n";
    for (int g = 0; g < fp_iGroups; ++g)
    {
        const std::string n = std::to_string(g);
        const int x = (g * 37) % 640;
        const int y = (g * 53) % 480;
        const std::string xy = std::to_string(x) + " " + std::to_string(y);
        s += "<window id=\"W" + n + "\" coords=\"0 0 160 120\" location_hidden=\"" + xy +
             "\" location_middle=\"" + xy + "\" location_shown=\"" + xy +
             "\" color_hidden=\"1 1 1 0\" color_middle=\"1 1 1 0.8\" color_shown=\"1 1 1 1\" "
             "time_showhide=\"0.1\" visible=\"1\" enabled=\"1\">\n";
        s += "  <tile id=\"F" + n +
             "\" technique=\"TEQ_STD2\" coords=\"0 0 160 120\" texture=\"TEX_FRAME\" "
             "drawscheme=\"4\" visible=\"1\" enabled=\"1\"/>\n";
        s += "  <label id=\"L" + n +
             "\" font=\"FNT_FONT1\" coords=\"12 10 136 24\" font_scale=\"0.6\" "
             "color=\"0.91 0.925 0.965 1\" text=\"Best time " +
             n + " s\" visible=\"1\" enabled=\"1\"/>\n";
        s += "  <button id=\"B" + n +
             "\" technique=\"TEQ_STD2\" coords=\"12 60 136 40\" drawscheme=\"4\" "
             "texture_normal=\"TEX_BUTTON_NORMAL\" texture_selected=\"TEX_BUTTON_SELECTED\" "
             "texture_pressed=\"TEX_BUTTON_PRESSED\" texture_disabled=\"TEX_BUTTON_DISABLED\" "
             "visible=\"1\" enabled=\"1\">\n";
        s += "    <label id=\"BL" + n +
             "\" font=\"FNT_FONT1\" coords=\"10 8 116 24\" font_scale=\"0.6\" alignment=\"2\" "
             "color=\"0.04 0.09 0.17 1\" text=\"New game\" visible=\"1\" enabled=\"1\"/>\n";
        s += "  </button>\n</window>\n";
    }
    return s + "</desktop>\n";
}

// One engine on the null device with one GUI of a given size; kept between the runs of a size
// because building 10 000 elements takes much longer than the frames measured.
class CGUIScene
{
public:
    explicit CGUIScene(int fp_iElements) : m_iElements(fp_iElements)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char tmp_szDir[] = "/tmp/gui_bench.XXXXXX";
        if (mkdtemp(tmp_szDir) == nullptr)
            std::abort();
        m_Dir = tmp_szDir;
        fs::create_directories(m_Dir / "DATA");
        fs::create_directory_symlink(VELORA_GAME_DATA_DIR, m_Dir / "DATA" / "game");
        std::ofstream(m_Dir / "DATA" / "bench.xml") << kDescriptor;
        m_OldDir = fs::current_path();
        fs::current_path(m_Dir);

        m_pVLA = new CVelora;
        m_pVLA->InitResourcesSubsystem();
        m_pVLA->GfxPreinit(800, 600);
        m_pVLA->GfxInit(3, true);
        m_pVLA->InitScriptsSubsystem();
        m_pGUI = new CVeloraGUI();
        m_pVLA->LoadResources(1);
        const std::string tmp_strGUI = MakeGUI(fp_iElements / kGroupSize);
        RESLOAD_GUIData(reinterpret_cast<const uint8_t*>(tmp_strGUI.data()),
                        static_cast<int>(tmp_strGUI.size()), "GUI_BENCH", 0, 0, 0, 0);
        m_pVLA->m_fDeltaSeconds = kFrameSeconds;
        for (int g = 0; g < fp_iElements / kGroupSize; ++g)
            m_pGUI->ExecuteElementCommand("W" + std::to_string(g), GUICMD_SHOW, 0.0f);
        // Past the show transition, so every window is in its shown state.
        for (int i = 0; i < 10; ++i)
            Frame();
    }

    ~CGUIScene()
    {
        delete m_pGUI;
        delete m_pVLA;
        fs::current_path(m_OldDir);
        fs::remove_all(m_Dir);
    }

    CGUIScene(const CGUIScene&) = delete;
    CGUIScene& operator=(const CGUIScene&) = delete;

    void Update() { m_pGUI->Update(); }
    void Render()
    {
        m_pVLA->SceneBegin();
        m_pGUI->Render();
        m_pVLA->SceneEnd();
    }
    void Frame()
    {
        Update();
        Render();
    }
    int Elements() const { return m_iElements; }
    // Elements in the manager, the desktop excluded.
    int Built() const { return m_pGUI->GetElementCount() - 1; }

private:
    int m_iElements;
    fs::path m_Dir;
    fs::path m_OldDir;
    CVelora* m_pVLA = nullptr;
    CVeloraGUI* m_pGUI = nullptr;
};

// The game on the null device and the dummy sound driver, started as the game starts (the
// shipped data, every resource tag, the main screen shown) with a game running.
class CGameScene
{
public:
    CGameScene()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char tmp_szDir[] = "/tmp/game_bench.XXXXXX";
        if (mkdtemp(tmp_szDir) == nullptr)
            std::abort();
        m_Dir = tmp_szDir;
        fs::create_directory_symlink(VELORA_GAME_DATA_DIR, m_Dir / "DATA");
        m_OldDir = fs::current_path();
        fs::current_path(m_Dir);

        m_pVLA = new CVelora;
        m_pVLA->InitResourcesSubsystem();
        m_pVLA->GfxPreinit(800, 600);
        m_pVLA->GfxInit(3, true);
        m_pVLA->InitSoundSubsystem(44100);
        m_pVLA->InitScriptsSubsystem();
        g_pVLA = m_pVLA;
        g_pGUI = new CVeloraGUI();
        GameModInit();
        StartNewGame();
        m_pVLA->m_fDeltaSeconds = kFrameSeconds;
        // Past the main window's show transition.
        for (int i = 0; i < 50; ++i)
            GameFrame();
    }

    ~CGameScene()
    {
        ShutdownGame(); // the board, the music and the GUI manager
        delete m_pVLA;
        g_pVLA = nullptr;
        fs::current_path(m_OldDir);
        fs::remove_all(m_Dir);
    }

    CGameScene(const CGameScene&) = delete;
    CGameScene& operator=(const CGameScene&) = delete;

private:
    fs::path m_Dir;
    fs::path m_OldDir;
    CVelora* m_pVLA = nullptr;
};

// One game per process: the game's shutdown runs once per run, as in the game.
std::unique_ptr<CGameScene> g_pGame;

std::unique_ptr<CGUIScene> g_pScene;

CGUIScene& SceneOf(int fp_iElements)
{
    if (!g_pScene || g_pScene->Elements() != fp_iElements)
    {
        g_pScene.reset(); // one engine at a time
        if (g_pGame)
        {
            std::fprintf(stderr, "gui_bench: run the GUI benchmarks before the game's\n");
            std::exit(1);
        }
        try
        {
            g_pScene = std::make_unique<CGUIScene>(fp_iElements);
        }
        catch (const CEHSException& e)
        {
            std::fprintf(stderr, "gui_bench: start-up failed: %s\n", e.m_strDesc.c_str());
            std::exit(1);
        }
    }
    return *g_pScene;
}

template <typename F> void RunFrames(benchmark::State& state, F fp_Body)
{
    CGUIScene& tmp_Scene = SceneOf(static_cast<int>(state.range(0)));
    if (tmp_Scene.Built() != state.range(0))
    {
        state.SkipWithError("the GUI was not built with the asked number of elements");
        return;
    }
    for (auto _ : state)
        fp_Body(tmp_Scene);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // CPU seconds per element and frame, shown with an SI prefix (n = nanoseconds).
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GUIFrame(benchmark::State& state)
{
    RunFrames(state, [](CGUIScene& s) { s.Frame(); });
}
void BM_GUIUpdate(benchmark::State& state)
{
    RunFrames(state, [](CGUIScene& s) { s.Update(); });
}
void BM_GUIRender(benchmark::State& state)
{
    RunFrames(state, [](CGUIScene& s) { s.Render(); });
}

// The game's frame routine with a game running: clock, click handling, GUI update and render
// (the board redraws every tile with its number), the cursor and the present.
void BM_GameFrame(benchmark::State& state)
{
    if (!g_pGame)
    {
        g_pScene.reset(); // one engine at a time
        try
        {
            g_pGame = std::make_unique<CGameScene>();
        }
        catch (const CEHSException& e)
        {
            std::fprintf(stderr, "gui_bench: game start-up failed: %s\n", e.m_strDesc.c_str());
            std::exit(1);
        }
    }
    const int tmp_iTiles = g_xvSizeX.m_iValue * g_xvSizeY.m_iValue;
    int tmp_iOnBoard = 0;
    for (int x = 0; x < g_xvSizeX.m_iValue; ++x)
        for (int y = 0; y < g_xvSizeY.m_iValue; ++y)
            tmp_iOnBoard += g_Board.At(x, y) != nullptr ? 1 : 0;
    if (g_iGameState != kStatePlaying || tmp_iOnBoard != tmp_iTiles)
    {
        state.SkipWithError("no game running on a full board");
        return;
    }
    const PlatGfxCounters tmp_Before = g_pVLA->m_pD3DDevice->GetCounters();
    for (auto _ : state)
        GameFrame();
    const PlatGfxCounters& tmp_After = g_pVLA->m_pD3DDevice->GetCounters();
    const double tmp_dFrames = static_cast<double>(state.iterations());
    state.counters["tiles"] = tmp_iTiles;
    state.counters["draws"] =
        static_cast<double>(tmp_After.m_uiDrawCalls - tmp_Before.m_uiDrawCalls) / tmp_dFrames;
    state.counters["triangles"] =
        static_cast<double>(tmp_After.m_uiTriangles - tmp_Before.m_uiTriangles) / tmp_dFrames;
}

// Each size's three benchmarks run together, so a GUI is built once per size.
BENCHMARK(BM_GUIFrame)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIUpdate)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIRender)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIRender)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIRender)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_pScene.reset();
    g_pGame.reset();
    benchmark::Shutdown();
    return 0;
}
