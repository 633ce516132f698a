// Script API, VLA_SFX_ and VLAUTIL_ groups on a started sound subsystem (SDL's dummy driver):
// every function reaches its operation with its arguments in order, by strID or iID as argument
// 1's type says, and the operations' own errors leave the script unchanged.
#include "CVelora/cvelora_scr_main.h"
#include "../Platform/audio_test_files.h"
#include "CVelora/cvelora_sfx_classes.h"
#include "CVelora/cvelora_sfx_fixture.h"
#include "Platform/plat_audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace
{

// Gives each test an engine whose pack holds one sound, one music and one playlist, with sound and
// scripts started.
class GlueSfxTest : public SfxEngineTest
{
protected:
    void SetUp() override
    {
        SfxEngineTest::SetUp();
        std::filesystem::create_directory("DATA");
        std::filesystem::copy_file(GameClickPath(), "DATA/click.wav");
        std::filesystem::copy_file(GameSongPath(), "DATA/song.mod");
        WriteFile("DATA/pack.xml",
                  "<respack>"
                  "<res id=\"SND_CLICK\" typeid=\"SOUND\" filename=\"click.wav\" data2=\"2\"/>"
                  "<res id=\"MUS_GAME\" typeid=\"MUSIC\" filename=\"song.mod\"/>"
                  "<res id=\"PL_MAIN\" typeid=\"PLAYLIST\" filename=\"main.playlist\"/>"
                  "</respack>");
        WriteFile("DATA/main.playlist", "<playlist id=\"PL_MAIN\"><a id=\"MUS_GAME\"/></playlist>");
        // Resources are initialised before sound is started, and sound before scripts, in this
        // order.
        m_pVLA->InitResourcesSubsystem();
        StartSound();
        m_pVLA->InitScriptsSubsystem();
    }
    // Returns the CEHSException raised while loading the script, or nullopt, so
    // ASSERT_FALSE(Run(...)) means the script ran without error.
    std::optional<CEHSException> Run(const std::string& fp_strText)
    {
        try
        {
            m_pVLA->LoadScriptFromBuffer(fp_strText.data(), fp_strText.size(), "SCR_SFX");
        }
        catch (const CEHSException& e)
        {
            return e;
        }
        return std::nullopt;
    }
    double Number(const char* fp_pszGlobal)
    {
        // lua_tonumber gives 0 for a global that is missing or not a number, so a 0.0 expectation
        // also holds for an unset name. Emptying the stack afterwards keeps later calls from
        // piling values up.
        lua_getglobal(m_pVLA->m_pLuaState, fp_pszGlobal);
        const double tmp_dValue = lua_tonumber(m_pVLA->m_pLuaState, -1);
        lua_settop(m_pVLA->m_pLuaState, 0);
        return tmp_dValue;
    }
};

TEST_F(GlueSfxTest, SoundsByStrIDAndIID)
{
    // Each call alternates between the strID and the iID from the first demand, so both lookups
    // are covered. The expected statuses are 1 after play, 3 after pause, 1 after resume and 0
    // after stop.
    ASSERT_FALSE(Run("id = VLAUTIL_DemandSound('SND_CLICK')\n"
                     "again = VLAUTIL_DemandSound('SND_CLICK')\n"
                     "VLA_SFX_SetGlobalVolumes(80, 70)\n"
                     "VLA_SFX_SoundPlay('SND_CLICK', true, -1, -1, -101)\n"
                     "playing = VLA_SFX_SoundGetStatus(id)\n"
                     "VLA_SFX_SoundPause(id)\n"
                     "paused = VLA_SFX_SoundGetStatus('SND_CLICK')\n"
                     "VLA_SFX_SoundResume('SND_CLICK')\n"
                     "resumed = VLA_SFX_SoundGetStatus(id)\n"
                     "VLA_SFX_SoundSetAttributes(id, 22050, 50, 0)\n"
                     "VLA_SFX_SoundSlideAttributes('SND_CLICK', -1, 10, -1, 100)\n"
                     "VLA_SFX_SoundStop('SND_CLICK')\n"
                     "stopped = VLA_SFX_SoundGetStatus(id)\n"));
    EXPECT_EQ(Number("id"), 0.0);
    // Demanding an already loaded sound again returns the same iID, 0.
    EXPECT_EQ(Number("again"), 0.0);
    EXPECT_EQ(Number("playing"), 1.0);
    EXPECT_EQ(Number("paused"), 3.0);
    EXPECT_EQ(Number("resumed"), 1.0);
    EXPECT_EQ(Number("stopped"), 0.0);

    // Discards the earlier log, so the search below sees only the unload's lines.
    NewLog();
    ASSERT_FALSE(Run("VLA_SFX_SoundUnload('SND_CLICK')"));
    EXPECT_NE(NewLog().find("SND_CLICK"), std::string::npos);

    // The operations' own errors, unchanged.
    const struct
    {
        const char* m_pszCall;
        const char* m_pszDesc;
    } tmp_Rows[] = {
        {"VLA_SFX_SoundPlay(99, false, 0, 0, 0)", "Invalid sound ID: 99"},
        {"VLA_SFX_SoundStop(7.8)", "Invalid sound ID: 7"},
        {"VLAUTIL_DemandSound('SND_NONE')", "Invalid sound demand. ID = SND_NONE"},
        {"VLAUTIL_DemandMusic('MUS_NONE')", "Invalid music demand. ID = MUS_NONE"},
        {"VLAUTIL_DemandPlaylist('PL_NONE')", "Invalid playlist demand. ID = PL_NONE"},
    };
    for (const auto& tmp_Row : tmp_Rows)
    {
        auto tmp_Err = Run(tmp_Row.m_pszCall);
        ASSERT_TRUE(tmp_Err) << tmp_Row.m_pszCall;
        EXPECT_EQ(tmp_Err->m_iType, EHS_GAME) << tmp_Row.m_pszCall;
        EXPECT_EQ(tmp_Err->m_strDesc, tmp_Row.m_pszDesc) << tmp_Row.m_pszCall;
    }
}

// Left and right peaks of the next fp_iMs milliseconds of mixing.
std::pair<float, float> Peaks(int fp_iMs)
{
    // Each render call mixes 441 interleaved stereo frames, taken as 10 ms, so 100 ms means 10
    // calls. A duration under 10 ms renders nothing and returns zero peaks.
    std::vector<float> tmp_Buffer(2 * 441);
    float tmp_fLeft = 0.0f, tmp_fRight = 0.0f;
    for (int i = 0; i < fp_iMs / 10; ++i)
    {
        PlatAudioRender(tmp_Buffer.data(), 441);
        for (size_t j = 0; j < tmp_Buffer.size(); j += 2)
        {
            // Even entries are the left channel and odd entries the right; the peak is the largest
            // absolute sample.
            tmp_fLeft = std::max(tmp_fLeft, std::fabs(tmp_Buffer[j]));
            tmp_fRight = std::max(tmp_fRight, std::fabs(tmp_Buffer[j + 1]));
        }
    }
    return {tmp_fLeft, tmp_fRight};
}

// Each value lands where it belongs: a steady 0.5 sample shows volume and panning per side,
// and the global sample volume scales both.
TEST_F(GlueSfxTest, SoundCallsPassTheirArgumentsInOrder)
{
    WriteFile("DATA/const.wav", MakeConstWav(0.5f, 44100));
    WriteFile("DATA/const.xml",
              "<respack><res id=\"SND_CONST\" typeid=\"SOUND\" filename=\"const.wav\"/></respack>");
    // The engine is rebuilt so const.xml is read at resource start-up. The device flag is set by
    // hand instead of starting graphics.
    delete m_pVLA;
    m_pVLA = new CVelora;
    m_pVLA->m_bGfxDeviceCreated = true;
    m_pVLA->InitResourcesSubsystem();
    StartSound();
    m_pVLA->InitScriptsSubsystem();

    const struct
    {
        const char* m_pszCall;
        int m_iRenderMs;
        float m_fLeft, m_fRight;
    } tmp_Rows[] = {
        {"id = VLAUTIL_DemandSound('SND_CONST')\n"
         "VLA_SFX_SetGlobalVolumes(80, 70)\n"
         "VLA_SFX_SoundPlay(id, true, -1, 50, -100)",
         100, 0.5f * 0.8f * 0.5f, 0.0f},
        {"VLA_SFX_SoundSetAttributes('SND_CONST', -1, 100, 100)", 100, 0.0f, 0.5f * 0.8f},
        {"VLA_SFX_SoundSlideAttributes(id, -1, 25, -101, 100)", 300, 0.0f, 0.5f * 0.8f},
        {"", 100, 0.0f, 0.5f * 0.8f * 0.25f},
        {"VLA_SFX_SetGlobalVolumes(40, 100)", 100, 0.0f, 0.5f * 0.4f * 0.25f},
    };
    for (const auto& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.m_pszCall);
        ASSERT_FALSE(Run(tmp_Row.m_pszCall));
        const auto [tmp_fLeft, tmp_fRight] = Peaks(tmp_Row.m_iRenderMs);
        EXPECT_NEAR(tmp_fLeft, tmp_Row.m_fLeft, 0.01f);
        EXPECT_NEAR(tmp_fRight, tmp_Row.m_fRight, 0.01f);
    }
}

TEST_F(GlueSfxTest, MusicVolumeTakesTheVolumeThenTheTime)
{
    WriteFile("DATA/tiny.mod", MakeTinyMod());
    WriteFile("DATA/tiny.xml",
              "<respack><res id=\"MUS_TINY\" typeid=\"MUSIC\" filename=\"tiny.mod\"/></respack>");
    delete m_pVLA;
    m_pVLA = new CVelora;
    m_pVLA->m_bGfxDeviceCreated = true;
    m_pVLA->InitResourcesSubsystem();
    StartSound();
    m_pVLA->InitScriptsSubsystem();
    m_pVLA->LoadResource("MUS_TINY");
    // UpdateMusic runs before rendering, and 100 ms are mixed so the levels hold a value before
    // the full level is read.
    m_pVLA->PlayMusic("MUS_TINY", true, 0);
    m_pVLA->UpdateMusic();
    Peaks(100);
    VLAMusic* tmp_pMusic = m_pVLA->m_pMusic->GetItem(m_pVLA->m_iCurrentMusic);
    const float tmp_fFull = tmp_pMusic->GetLevelLeft() + tmp_pMusic->GetLevelRight();
    ASSERT_GT(tmp_fFull, 0.0f);
    ASSERT_FALSE(Run("VLA_SFX_MusicSetVolume(50, 0)"));
    Peaks(100);
    // Volume 50 with time 0 should apply at once, halving the summed left and right levels.
    EXPECT_NEAR(tmp_pMusic->GetLevelLeft() + tmp_pMusic->GetLevelRight(), tmp_fFull / 2, 0.02f);
}

TEST_F(GlueSfxTest, MusicAndPlaylists)
{
    ASSERT_FALSE(Run("mus = VLAUTIL_DemandMusic('MUS_GAME')\n"
                     "pl = VLAUTIL_DemandPlaylist('PL_MAIN')\n"
                     "VLA_SFX_PlaylistSet('PL_MAIN')\n"));
    EXPECT_EQ(Number("mus"), 0.0);
    EXPECT_EQ(Number("pl"), 0.0);
    // Setting by strID makes playlist iID 0 current, stopping sets -1, and setting by iID 0
    // restores it.
    EXPECT_EQ(m_pVLA->m_iCurrentPlaylist, 0);
    ASSERT_FALSE(Run("VLA_SFX_PlaylistStop()"));
    EXPECT_EQ(m_pVLA->m_iCurrentPlaylist, -1);
    ASSERT_FALSE(Run("VLA_SFX_PlaylistSet(0)"));
    EXPECT_EQ(m_pVLA->m_iCurrentPlaylist, 0);
    auto tmp_Err = Run("VLA_SFX_PlaylistSet('PL_NONE')");
    ASSERT_TRUE(tmp_Err);
    EXPECT_EQ(tmp_Err->m_strDesc, "Invalid playlist ID!");
    // No music is playing: the volume slide has nothing to act on and returns quietly.
    EXPECT_FALSE(Run("VLA_SFX_MusicSetVolume(50, 100)"));
}

} // namespace
