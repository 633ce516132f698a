// The GUI fuzz targets' engine: see fuzz_gui_engine.h.
#include "fuzz_gui_engine.h"

#include "CVelora/cvelora.h"
#include "CVeloraGUI/vlagui_data.h"
#include "CVeloraGUI/vlagui_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const char* const kDescriptor = R"(<respack>
  <res id="TEQ_PACK_STD" typeid="TECHNIQUE" filename="techniques/standard.xml" tag="1"/>
  <res id="TEX_FONT1" typeid="TEXTURE" filename="fonts/font1.png" tag="1" data1="3"/>
  <res id="FNT_FONT1" typeid="FONT" filename="fonts/font1.xml" tag="1"/>
  <res id="TEX_F" typeid="TEXTURE" filename="textures/panel.png" tag="1" data1="3"/>
  <res id="SND_F" typeid="SOUND" filename="sounds/click.wav" tag="1" data2="4"/>
  <res id="STY_F" typeid="GUISTYLEDATA" filename="files/style.xml" tag="1"/>
  <res id="ENUM_F" typeid="GUIENUMDATA" filename="files/enum.xml" tag="1"/>
</respack>)";
const char* const kStyle =
    R"(<guistyle color="1 0.5 0.5 1" texture="TEX_F" font="FNT_FONT1" drawscheme="1"/>)";
const char* const kEnum = R"(<guienum a="TEX_F" b="TEX_FONT1"/>)";

void WriteText(const fs::path& fp_Path, const char* fp_pszText)
{
    fs::create_directories(fp_Path.parent_path());
    std::ofstream(fp_Path, std::ios::binary) << fp_pszText;
}

void CopyGameFile(const fs::path& fp_Data, const char* fp_pszName)
{
    fs::create_directories((fp_Data / fp_pszName).parent_path());
    fs::copy_file(fs::path(VELORA_GAME_DATA_DIR) / fp_pszName, fp_Data / fp_pszName,
                  fs::copy_options::overwrite_existing);
}

fs::path g_Scratch;

// The scratch folder becomes the working directory: the engine reads DATA/ and writes its logs
// there, a line at a time, so it lies in memory where there is a memory file system.
void MakeScratchFolder()
{
    std::string tmp_strDir =
        std::string(fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + "/fuzz_gui_XXXXXX";
    if (mkdtemp(tmp_strDir.data()) == nullptr || chdir(tmp_strDir.c_str()) != 0)
        std::abort();
    g_Scratch = tmp_strDir;
    std::atexit([] { fs::remove_all(g_Scratch); });
    const fs::path tmp_Data = g_Scratch / "DATA";
    for (const char* tmp_pszName : {"techniques/standard.xml", "fonts/font1.png", "fonts/font1.xml",
                                    "textures/panel.png", "sounds/click.wav"})
        CopyGameFile(tmp_Data, tmp_pszName);
    WriteText(tmp_Data / "fuzz.xml", kDescriptor);
    WriteText(tmp_Data / "files/style.xml", kStyle);
    WriteText(tmp_Data / "files/enum.xml", kEnum);
}

CVelora* Engine()
{
    static CVelora* s_pVLA = []
    {
        MakeScratchFolder();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* tmp_pVLA = new CVelora;
        try
        {
            tmp_pVLA->InitResourcesSubsystem();
            tmp_pVLA->GfxPreinit(800, 600);
            tmp_pVLA->GfxInit(3, true);
            tmp_pVLA->InitScriptsSubsystem();
        }
        catch (const CEHSException& e)
        {
            std::fprintf(stderr, "fuzz engine start-up failed: %s\n", e.m_strDesc.c_str());
            std::abort();
        }
        tmp_pVLA->m_fDeltaSeconds = 0.05f;
        return tmp_pVLA;
    }();
    return s_pVLA;
}

void Guarded(const std::function<void()>& fp_Body)
{
    try
    {
        fp_Body();
    }
    catch (const CEHSException&)
    {
    }
    catch (const char*)
    {
    }
}
} // namespace

void GUIFuzzRun(const std::function<void()>& fp_Load)
{
    CVelora* tmp_pVLA = Engine();
    Guarded([] { new CVeloraGUI(); });
    if (GetGUI() == nullptr)
        std::abort();
    Guarded(
        [&]
        {
            fp_Load();
            GetGUI()->Update();
            GetGUI()->Update();
        });
    Guarded(
        [&]
        {
            tmp_pVLA->SceneBegin();
            Guarded([] { GetGUI()->Render(); });
            tmp_pVLA->SceneEnd();
        });
    // The input ends with what it built freed, so that libFuzzer sees as many frees as
    // allocations and runs no leak check after every input. The manager takes its loaders with
    // it, so the next input's manager registers them again.
    delete GetGUI();
    // The script functions of the manager just made replace those of the one before, which
    // stay allocated until the interpreter collects them.
    Guarded([&] { tmp_pVLA->CallScriptFunction("collectgarbage", 0); });
    // Keep the log from filling the disk over a long run.
    struct stat tmp_Stat;
    if (stat("gamelog.txt", &tmp_Stat) == 0 && tmp_Stat.st_size > (1 << 20))
        std::remove("gamelog.txt");
}

void GUIFuzzLoadData(const char* fp_pszXML)
{
    RESLOAD_GUIData(reinterpret_cast<const uint8_t*>(fp_pszXML),
                    static_cast<int>(std::strlen(fp_pszXML)), "GUI_FIXED", 0, 0, 0, 0);
}
