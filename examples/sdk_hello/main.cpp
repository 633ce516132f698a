// Hello from outside the engine: a picture and a label on the screen, both described by GUI
// data in DATA/, until the window is closed or Escape is pressed. Built against the installed
// Velora2D SDK (see CMakeLists.txt); run it from this folder.
//
//   sdk_hello [--windowed]
#include <CVelora/cvelora.h>
#include <CVeloraGUI/vlagui_main.h>

#include <cstring>

namespace
{
constexpr int kKeyEscape = 0x01; // DirectInput key code
bool g_bWindowed = false;

bool Frame()
{
    CVelora* tmp_pVLA = GetEngine();
    GetGUI()->Update();
    tmp_pVLA->SceneBegin();
    tmp_pVLA->SceneClearScreen(0.078f, 0.102f, 0.180f);
    GetGUI()->Render();
    tmp_pVLA->SceneEnd();
    tmp_pVLA->ScenePresent();
    return !tmp_pVLA->KeyboardIsKeyClicked(kKeyEscape);
}

// The GUI manager goes before the engine, on the normal and on the fatal path.
void Stop()
{
    delete GetGUI();
}

void HelloMain(CVelora* fp_pVLA)
{
    fp_pVLA->SetAppName("Velora2D hello", "v. 1.0");
    fp_pVLA->RegisterCallback(Stop, VLACB_TERMINATION);
    fp_pVLA->InitResourcesSubsystem();
    // Full screen needs an 800 x 600 mode (32-bit mode 2, else 16-bit mode 1); a window uses
    // the desktop's format, mode 3.
    fp_pVLA->GfxPreinit(800, 600);
    VIDEOCAPS tmp_Caps;
    fp_pVLA->GfxGetVideoCaps(tmp_Caps);
    int tmp_iMode = 3;
    if (!g_bWindowed)
        tmp_iMode = tmp_Caps.m_Modes[1].m_bValid ? 2 : 1;
    fp_pVLA->GfxInit(tmp_iMode, g_bWindowed);
    fp_pVLA->InpInit();
    fp_pVLA->InitScriptsSubsystem(); // the GUI registers its script functions
    new CVeloraGUI();
    fp_pVLA->LoadResources(0);
    RunMainLoop(Frame);
    Stop();
}
} // namespace

int main(int argc, char** argv)
{
    g_bWindowed = argc > 1 && std::strcmp(argv[1], "--windowed") == 0;
    return VeloraProgramEntry(HelloMain);
}
