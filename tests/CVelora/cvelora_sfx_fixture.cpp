// The engine with a started sound subsystem (see cvelora_sfx_fixture.h).
#include "cvelora_sfx_fixture.h"

#include "Platform/plat_audio.h"
#include "Platform/plat_audio_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

void SfxEngineTest::SetUp()
{
    TempDirTest::SetUp();
    // The dummy SDL driver lets the sound start succeed on a machine with no sound card; the final
    // 1 overwrites any driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_pVLA = new CVelora;
    // The sound start requires the graphics device; these tests need no picture.
    m_pVLA->m_bGfxDeviceCreated = true;
    SetWindowActive(true);
    // With nothing counted as seen, the first NewLog call returns the whole log file.
    m_uLogSeen = 0;
}

void SfxEngineTest::TearDown()
{
    delete m_pVLA;
    PlatAudioTestDetachDevice(false);
    SetWindowActive(false);
    TempDirTest::TearDown();
}

void SfxEngineTest::StartSound()
{
    m_pVLA->InitSoundSubsystem(44100);
    PlatAudioTestDetachDevice(true);
}

// Renders fp_iMs in 10 ms blocks of 441 stereo frames (882 interleaved floats at 44100 Hz) and
// returns the largest absolute sample. The length is rounded down to whole blocks: 25 gives 2
// blocks (20 ms), and anything under 10 renders nothing and returns 0.
float SfxEngineTest::RenderMs(int fp_iMs)
{
    float tmp_fPeak = 0.0f;
    std::vector<float> tmp_Buffer(2 * 441);
    for (int i = 0; i < fp_iMs / 10; ++i)
    {
        PlatAudioRender(tmp_Buffer.data(), 441);
        for (float tmp_f : tmp_Buffer)
            tmp_fPeak = std::max(tmp_fPeak, std::fabs(tmp_f));
    }
    return tmp_fPeak;
}

std::string SfxEngineTest::NewLog()
{
    const std::string tmp_strLog = ReadFile(kLogFileName);
    // std::min keeps substr in range if the file became shorter than what was already seen; the
    // result is then empty, and the count restarts from the new size.
    const std::string tmp_strNew = tmp_strLog.substr(std::min(m_uLogSeen, tmp_strLog.size()));
    m_uLogSeen = tmp_strLog.size();
    return tmp_strNew;
}

std::string GameSongPath()
{
    return std::string(VELORA_GAME_DATA_DIR) + "/music/game.mod";
}

std::string GameClickPath()
{
    return std::string(VELORA_GAME_DATA_DIR) + "/sounds/click.wav";
}
