// Demand helpers: a resource is loaded on first demand and found afterwards; a resource that
// does not exist is a Game error after the resource subsystem's warning.
#include "CVelora/cvelora_utils_demand.h"

#include "../Platform/audio_test_files.h"
#include "cvelora_sfx_fixture.h"

#include <filesystem>
#include <functional>

namespace
{

class DemandTest : public SfxEngineTest
{
protected:
    void SetUp() override
    {
        SfxEngineTest::SetUp();
        std::filesystem::create_directory("DATA");
        WriteFile("DATA/a.wav", MakeConstWav(0.5f, 100));
        WriteFile("DATA/tiny.mod", MakeTinyMod());
        WriteFile("DATA/pl.txt", "<playlist id=\"PL_A\"><m id=\"MUS_A\"/></playlist>");
        WriteFile("DATA/res.xml", "<respack>"
                                  "<res id=\"SND_A\" typeid=\"SOUND\" filename=\"a.wav\"/>"
                                  "<res id=\"MUS_A\" typeid=\"MUSIC\" filename=\"tiny.mod\"/>"
                                  "<res id=\"PL_A\" typeid=\"PLAYLIST\" filename=\"pl.txt\"/>"
                                  "</respack>");
        m_pVLA->InitResourcesSubsystem();
        StartSound();
        // Discards the setup output, so a test's first NewLog holds only its own lines.
        NewLog();
    }
};

struct DemandRow
{
    // The word the helper prints in its "Cannot find iID of" warning.
    const char* kind;
    std::function<int(const std::string&)> demand;
    const char* id;
    const char* loadLine; // what the first demand logs
};

TEST_F(DemandTest, FirstDemandLoadsLaterDemandsOnlyFind)
{
    const DemandRow tmp_Rows[] = {
        {"sound", DemandSound, "SND_A", "\n  -=: Loading sound: SND_A\n   +: Done.\n\n"},
        {"music", DemandMusic, "MUS_A", "\n  -=: Loading music: MUS_A\n   +: Done.\n\n"},
        {"playlist", DemandPlaylist, "PL_A", "\n  -=: Processing playlist file...\n"},
    };
    for (const DemandRow& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.kind);
        EXPECT_EQ(tmp_Row.demand(tmp_Row.id), 0);
        const std::string tmp_strLog = NewLog();
        // rfind from position 0 matches only at the start, so the log must open with the lookup
        // miss, before any loading line.
        EXPECT_EQ(tmp_strLog.rfind(std::string(" !: Cannot find iID of ") + tmp_Row.kind +
                                       " with strID = " + tmp_Row.id + "\n",
                                   0),
                  0u);
        EXPECT_NE(tmp_strLog.find(tmp_Row.loadLine), std::string::npos);
        // Now the lookup hits: the same answer and not one log line.
        EXPECT_EQ(tmp_Row.demand(tmp_Row.id), 0);
        EXPECT_EQ(NewLog(), "");
    }
}

TEST_F(DemandTest, MissingResourceIsAGameErrorAfterTheWarning)
{
    const DemandRow tmp_Rows[] = {
        {"sound", DemandSound, "SND_NONE", "Invalid sound demand. ID = SND_NONE"},
        {"music", DemandMusic, "MUS_NONE", "Invalid music demand. ID = MUS_NONE"},
        {"playlist", DemandPlaylist, "PL_NONE", "Invalid playlist demand. ID = PL_NONE"},
    };
    for (const DemandRow& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.kind);
        // Catch runs the call and hands back the exception it threw, so its type and text can be
        // checked.
        const CEHSException tmp_E = Catch([&] { tmp_Row.demand(tmp_Row.id); });
        EXPECT_EQ(tmp_E.m_iType, EHS_GAME);
        EXPECT_EQ(tmp_E.m_strDesc, tmp_Row.loadLine);
        const std::string tmp_strMiss = std::string(" !: Cannot find iID of ") + tmp_Row.kind +
                                        " with strID = " + tmp_Row.id + "\n";
        // The miss is logged twice, around the resource subsystem's own warning: once before the
        // load attempt and once after it fails.
        EXPECT_EQ(NewLog(), tmp_strMiss + "\n !: Cannot find resource with ID = " + tmp_Row.id +
                                "\n" + tmp_strMiss);
    }
}

// Without a sound card nothing can be stored; a demand answers -2 (also for a resource that
// does not exist) and every operation given that -2 does nothing.
TEST_F(DemandTest, WithoutSoundCardDemandsAnswerMinusTwoAndOperationsIgnoreIt)
{
    CVelora* tmp_pOld = m_pVLA;
    m_pVLA = nullptr;
    delete tmp_pOld;
    // A fresh engine, so the failed audio start below is its first.
    m_pVLA = new CVelora;
    m_pVLA->m_bGfxDeviceCreated = true;
    m_pVLA->InitResourcesSubsystem();
    // An unknown SDL_AUDIODRIVER makes the audio start fail, and the next line requires that
    // failure to leave m_bNoSoundCard set.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    StartSound();
    ASSERT_TRUE(m_pVLA->m_bNoSoundCard);
    NewLog();

    const DemandRow tmp_Rows[] = {
        {"sound", DemandSound, "SND_A", ""},      {"sound", DemandSound, "SND_NONE", ""},
        {"music", DemandMusic, "MUS_A", ""},      {"music", DemandMusic, "MUS_NONE", ""},
        {"playlist", DemandPlaylist, "PL_A", ""}, {"playlist", DemandPlaylist, "PL_NONE", ""},
    };
    for (const DemandRow& tmp_Row : tmp_Rows)
    {
        SCOPED_TRACE(tmp_Row.id);
        // A missing ID raises nothing here either: Catch returns an empty description.
        EXPECT_EQ(Catch([&] { EXPECT_EQ(tmp_Row.demand(tmp_Row.id), -2); }).m_strDesc, "");
    }
    const int tmp_iSound = DemandSound("SND_A");
    const int tmp_iMusic = DemandMusic("MUS_A");
    const int tmp_iPlaylist = DemandPlaylist("PL_A");
    // Each call gets the -2 handles and must neither throw nor log; the music and playlist slots
    // stay at -1 and no sound is stored.
    const CEHSException tmp_E = Catch(
        [&]
        {
            m_pVLA->SoundPlay(tmp_iSound, false, -1, -1, -101);
            m_pVLA->SoundStop(tmp_iSound);
            m_pVLA->SoundSetAttributes(tmp_iSound, -1, 50, -101);
            EXPECT_EQ(m_pVLA->SoundGetStatus(tmp_iSound), 0u);
            m_pVLA->SoundUnload(tmp_iSound);
            m_pVLA->PlayMusic(tmp_iMusic, true, 0);
            m_pVLA->PlaylistSet(tmp_iPlaylist);
            m_pVLA->UpdateMusic();
        });
    EXPECT_EQ(tmp_E.m_strDesc, "");
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
    EXPECT_EQ(m_pVLA->m_iCurrentPlaylist, -1);
    EXPECT_EQ(m_pVLA->m_pSounds->GetFirstItem(0), nullptr);
    EXPECT_EQ(NewLog(), "");
}

TEST_F(DemandTest, WithoutEngineTheAssertionFails)
{
    CVelora* tmp_pVLA = m_pVLA;
    m_pVLA = nullptr;
    delete tmp_pVLA;
    // With no engine left, the helper fails its assertion, which is a General error rather than a
    // Game one.
    const CEHSException tmp_E = Catch([] { DemandSound("SND_A"); });
    EXPECT_EQ(tmp_E.m_iType, EHS_GENERAL);
    EXPECT_EQ(tmp_E.m_strDesc, "EHS Assertion failed.");
}

} // namespace
