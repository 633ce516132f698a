// Playlists: the weighted picker, building playlists from documents (also through resources),
// and the music update walking a playlist: alternation, repetition, the all-current error,
// setting and stopping.
#include "CVelora/cvelora_res_pak.h"
#include "CVelora/cvelora_sfx_classes.h"
#include "CVelora/cvelora_sfx_playlists.h"
#include "CVelora/cvelora_utils_xml.h"
#include "Platform/plat_audio.h"

#include "../Platform/audio_test_files.h"
#include "cvelora_sfx_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace
{

// Runs the call and returns the C string it throws, or "" if it returns normally; any other thrown
// type passes through to the test.
std::string CatchText(const std::function<void()>& fp_Call)
{
    try
    {
        fp_Call();
    }
    catch (const char* tmp_pszText)
    {
        return tmp_pszText;
    }
    return "";
}

TEST(RandomizerTest, PicksAddedValuesByWeight)
{
    // An empty picker raises a C string, not a CEHSException, so CatchText can compare the text.
    TRandomizer<int32_t> tmp_Empty;
    EXPECT_EQ(CatchText([&] { tmp_Empty.GetRandomValue(); }),
              "No values were thrown in randomizer!");

    TRandomizer<int32_t> tmp_One;
    tmp_One.AddValue(42, 0); // a single value needs no weight
    EXPECT_EQ(tmp_One.GetRandomValue(), 42);

    // Weights 10, 0 and 30: the zero-weight value must never come up, and value 3 should take 30
    // of the 40 weight units.
    TRandomizer<int32_t> tmp_Three;
    tmp_Three.AddValue(1, 10);
    tmp_Three.AddValue(2, 0);
    tmp_Three.AddValue(3, 30);
    EXPECT_EQ(tmp_Three.GetCount(), 3);
    // A fixed seed keeps the 4000 draws, and so the counts, the same from run to run.
    std::srand(7);
    // Indexed by the drawn value, 1 to 3, so slot 0 stays unused and the array needs four slots.
    int tmp_Counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4000; ++i)
        ++tmp_Counts[tmp_Three.GetRandomValue()];
    EXPECT_EQ(tmp_Counts[2], 0);
    // 30 / (10 + 30) = 0.75, so about 3000 of the 4000 draws; the tolerance allows 2800 to 3200.
    EXPECT_NEAR(tmp_Counts[3] / 4000.0, 0.75, 0.05);
    // Together with the zero count for 2, this shows that every draw was one of the added values.
    EXPECT_EQ(tmp_Counts[1] + tmp_Counts[3], 4000);

    // Values are present but no weight is positive (0 and -5), which gives a different text from
    // the empty case.
    TRandomizer<int32_t> tmp_Zero;
    tmp_Zero.AddValue(1, 0);
    tmp_Zero.AddValue(2, -5);
    EXPECT_EQ(CatchText([&] { tmp_Zero.GetRandomValue(); }),
              "Error in TRandomizer::GetRandomValue!");
}

// The fixture writes three MUSIC resources that all use the same tiny module, plus playlist
// resources that name themselves directly (PL_SELF) or through each other (PL_A and PL_B). It then
// starts the resources and the sound subsystems, and NewLog discards the start-up lines so each
// test sees only its own log.
class PlaylistTest : public SfxEngineTest
{
protected:
    void SetUp() override
    {
        SfxEngineTest::SetUp();
        std::filesystem::create_directory("DATA");
        WriteFile("DATA/tiny.mod", MakeTinyMod());
        // MUS_A alone carries data1="1"; the other two leave it out.
        WriteFile("DATA/music.xml",
                  "<respack>"
                  "<res id=\"MUS_A\" typeid=\"MUSIC\" filename=\"tiny.mod\" data1=\"1\"/>"
                  "<res id=\"MUS_B\" typeid=\"MUSIC\" filename=\"tiny.mod\"/>"
                  "<res id=\"MUS_C\" typeid=\"MUSIC\" filename=\"tiny.mod\"/>"
                  "</respack>");
        // Playlists that name themselves: PL_SELF directly, PL_A and PL_B each other.
        WriteFile("DATA/pl_self.list",
                  "<playlist id=\"PL_SELF\"><m id=\"MUS_A\"/><m id=\"PL_SELF\"/></playlist>");
        WriteFile("DATA/pl_a.list", "<playlist id=\"PL_A\"><m id=\"PL_B\"/></playlist>");
        WriteFile("DATA/pl_b.list",
                  "<playlist id=\"PL_B\"><m id=\"MUS_B\"/><m id=\"PL_A\"/></playlist>");
        WriteFile("DATA/lists.xml",
                  "<respack>"
                  "<res id=\"PL_SELF\" typeid=\"PLAYLIST\" filename=\"pl_self.list\"/>"
                  "<res id=\"PL_A\" typeid=\"PLAYLIST\" filename=\"pl_a.list\"/>"
                  "<res id=\"PL_B\" typeid=\"PLAYLIST\" filename=\"pl_b.list\"/>"
                  "</respack>");
        // Every descriptor is written before the resources subsystem starts, and sound starts
        // after it.
        m_pVLA->InitResourcesSubsystem();
        StartSound();
        NewLog();
    }

    // Passes the document's bytes and length to LoadPlaylist and returns its result: the new
    // playlist's ID, or the first one's ID when the id is already taken.
    int Load(const std::string& fp_strDoc)
    {
        return m_pVLA->LoadPlaylist(reinterpret_cast<const uint8_t*>(fp_strDoc.data()),
                                    static_cast<int>(fp_strDoc.size()));
    }

    // The reference points into the stored playlist, so it is only good while that playlist is in
    // the store.
    const std::vector<int32_t>& Entries(int fp_iID)
    {
        return m_pVLA->m_pPlaylists->GetItem(fp_iID)->m_Entries;
    }

    // Plays until the current piece (1.28 s, not looped) has ended and runs the update.
    void NextPiece()
    {
        // 1400 ms is 120 ms past the 1.28 s piece, so the piece has stopped when UpdateMusic looks
        // at it.
        RenderMs(1400);
        m_pVLA->UpdateMusic();
    }
};

// MUS_A is loaded beforehand, MUS_B is loaded only because the playlist names it, and MUS_NONE
// exists nowhere. The element names (a, b, c) differ; every entry is taken by its id attribute.
TEST_F(PlaylistTest, DocumentBuildsAPlaylistLoadingMissingMusic)
{
    m_pVLA->LoadResource("MUS_A");
    // Drops MUS_A's loading lines so the expected log starts with the playlist.
    NewLog();
    const int tmp_iID = Load("<playlist id=\"PL_MAIN\" tag=\"2\"><a id=\"MUS_A\"/><b id=\"MUS_B\"/>"
                             "<c id=\"MUS_NONE\"/><a id=\"MUS_A\"/></playlist>");
    EXPECT_EQ(tmp_iID, 0);
    // MUS_A is music 0 and MUS_B becomes 1 when it is loaded on demand. MUS_NONE is left out, and
    // the repeated MUS_A is kept, which gives {0, 1, 0}.
    EXPECT_EQ(Entries(tmp_iID), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(m_pVLA->m_pPlaylists->GetTag(tmp_iID), 2);
    // Each missing entry is looked up, loaded through the resources, and looked up again; MUS_NONE
    // fails at both the resource step and the second lookup.
    EXPECT_EQ(NewLog(), "\n  -=: Processing playlist file...\n"
                        " !: Cannot find iID of music with strID = MUS_B\n"
                        "\n  -=: Loading music: MUS_B\n   +: Done.\n\n"
                        " !: Cannot find iID of music with strID = MUS_NONE\n"
                        "\n !: Cannot find resource with ID = MUS_NONE\n"
                        " !: Cannot find iID of music with strID = MUS_NONE\n"
                        "   =: New playlist contains 3 entries.\n"
                        "   +: Done.\n\n");
    EXPECT_EQ(m_pVLA->FindPlaylist("PL_MAIN"), 0);
    EXPECT_EQ(m_pVLA->FindPlaylist("PL_NONE"), -1);
    EXPECT_EQ(NewLog(), " !: Cannot find iID of playlist with strID = PL_NONE\n");

    // The same id again keeps the first playlist.
    EXPECT_EQ(Load("<playlist id=\"PL_MAIN\"><a id=\"MUS_C\"/></playlist>"), 0);
    EXPECT_EQ(NewLog(), "\n  -=: Processing playlist file...\n !: Warning: Dublicated playlist!\n");
    // The duplicate load left PL_MAIN's three entries in place and did not take MUS_C's.
    EXPECT_EQ(Entries(0).size(), 3u);
    // A missing or non-numeric tag is 0.
    EXPECT_EQ(Load("<playlist id=\"PL_EMPTY\" tag=\"x7\"/>"), 1);
    EXPECT_EQ(m_pVLA->m_pPlaylists->GetTag(1), 0);
    EXPECT_TRUE(Entries(1).empty());
}

TEST_F(PlaylistTest, DocumentErrors)
{
    // A root element other than playlist is the data's mistake (EHS_GAME). A null root node is an
    // internal error (EHS_GENERAL).
    const CEHSException tmp_E = Catch([&] { Load("<music id=\"X\"/>"); });
    EXPECT_EQ(tmp_E.m_iType, EHS_GAME);
    EXPECT_EQ(tmp_E.m_strDesc, "XML file doesn't contain playlist data!");
    const CEHSException tmp_Null = Catch([&] { m_pVLA->ProcessPlaylist(nullptr); });
    EXPECT_EQ(tmp_Null.m_iType, EHS_GENERAL);
    EXPECT_EQ(tmp_Null.m_strDesc, "XML Parser error - root node object is NULL!");
}

// Only a pack is present. The playlist comes first in it and names MUS_P, which is found in the
// same pack and loaded on the way.
TEST_F(PlaylistTest, PlaylistResourceLoadsInPakModeDecoded)
{
    std::filesystem::remove_all("DATA");
    std::filesystem::create_directory("DATA");
    std::string tmp_strDoc = "<playlist id=\"PL\" tag=\"1\"><m id=\"MUS_P\"/></playlist>";
    // The playlist document is stored in the pack XOR-ed byte by byte with kXMLKey, and loading
    // must decode it.
    for (char& tmp_c : tmp_strDoc)
        tmp_c = static_cast<char>(tmp_c ^ kXMLKey);
    std::vector<VLAPakEntry> tmp_Entries(2);
    tmp_Entries[0].m_strID = "PL";
    tmp_Entries[0].m_strTypeID = "PLAYLIST";
    tmp_Entries[1].m_strID = "MUS_P";
    tmp_Entries[1].m_strTypeID = "MUSIC";
    WriteFile("DATA/music.pak", WritePak(tmp_Entries, {tmp_strDoc, ReadFile(GameSongPath())}));
    // A second engine start with only the pack present.
    delete m_pVLA;
    m_pVLA = new CVelora;
    // Sound refuses to start before graphics (see StartBeforeGraphicsIsAGameError), so the flag is
    // set by hand.
    m_pVLA->m_bGfxDeviceCreated = true;
    m_pVLA->InitResourcesSubsystem();
    StartSound();
    m_pVLA->LoadResource("PL");
    ASSERT_EQ(m_pVLA->FindPlaylist("PL"), 0);
    EXPECT_EQ(Entries(0), (std::vector<int32_t>{0}));
    m_pVLA->PlaylistSet("PL");
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, 0);
    // A level above 0.2 within the first second shows that the piece decoded from the pack is
    // audible.
    EXPECT_GT(RenderMs(1000), 0.2f);
}

TEST_F(PlaylistTest, TwoPiecesAlternate)
{
    // With two entries the next piece is never the current one, so the order has to alternate 0,
    // 1, 0, … whatever the draws.
    const int tmp_iID = Load("<playlist id=\"PL\"><m id=\"MUS_A\"/><m id=\"MUS_B\"/></playlist>");
    m_pVLA->PlaylistSet(tmp_iID);
    EXPECT_EQ(m_pVLA->m_iCurrentPlaylist, tmp_iID);
    m_pVLA->UpdateMusic();
    // The first piece plus five more from NextPiece give six entries to check.
    std::vector<int> tmp_Played = {m_pVLA->m_iCurrentMusic};
    for (int i = 0; i < 5; ++i)
    {
        NextPiece();
        tmp_Played.push_back(m_pVLA->m_iCurrentMusic);
        // Playing right after each update shows that the next piece started without a gap.
        EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying);
    }
    for (size_t i = 0; i < tmp_Played.size(); ++i)
    {
        EXPECT_TRUE(tmp_Played[i] == 0 || tmp_Played[i] == 1) << tmp_Played[i];
        if (i > 0)
        {
            EXPECT_NE(tmp_Played[i], tmp_Played[i - 1]);
        }
    }
}

TEST_F(PlaylistTest, OnePieceRepeats)
{
    // MUS_A is loaded first so that MUS_B, the only entry, is music 1.
    m_pVLA->LoadResource("MUS_A");
    m_pVLA->LoadResource("MUS_B");
    m_pVLA->PlaylistSet(Load("<playlist id=\"PL\"><m id=\"MUS_B\"/></playlist>"));
    for (int i = 0; i < 3; ++i)
    {
        m_pVLA->UpdateMusic();
        EXPECT_EQ(m_pVLA->m_iCurrentMusic, 1);
        EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying);
        // Rendering past the piece's end makes the next loop's UpdateMusic see it stopped and
        // queue MUS_B again.
        RenderMs(1400);
    }
}

TEST_F(PlaylistTest, EmptyPlaylistQueuesNothing)
{
    // MUS_NONE cannot be loaded, so the playlist has no entries at all.
    m_pVLA->PlaylistSet(Load("<playlist id=\"PL\"><m id=\"MUS_NONE\"/></playlist>"));
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
    EXPECT_EQ(m_pVLA->m_iQueuedMusic, -1);
    // It even empties a queue a PlayMusic left.
    m_pVLA->LoadResource("MUS_A");
    // PlayMusic queues MUS_A, but the update runs with the empty playlist still set and leaves
    // nothing current.
    m_pVLA->PlayMusic("MUS_A", false, 0);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
}

// Both entries are MUS_A while MUS_A is current, so the pick has no other candidate and must take
// MUS_A again without raising.
TEST_F(PlaylistTest, EntriesThatAllNameTheCurrentMusicQueueItAgain)
{
    m_pVLA->LoadResource("MUS_A");
    const int tmp_iID = Load("<playlist id=\"PL\"><m id=\"MUS_A\"/><m id=\"MUS_A\"/></playlist>");
    m_pVLA->PlayMusic("MUS_A", false, 0);
    m_pVLA->UpdateMusic();
    m_pVLA->PlaylistSet(tmp_iID); // fades MUS_A out over 3000 ms
    // 100 ms past the 3000 ms fade, so MUS_A has ended before the first update in the loop.
    RenderMs(3100);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(CatchText([&] { m_pVLA->UpdateMusic(); }), "");
        EXPECT_EQ(m_pVLA->m_iCurrentMusic, 0);
        EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying);
        // A level above 0.1 shows that the re-queued MUS_A is audible, not only marked as playing.
        EXPECT_GT(RenderMs(200), 0.1f);
        NextPiece();
    }
}

TEST_F(PlaylistTest, SettingTheCurrentPlaylistAgainChangesNothing)
{
    m_pVLA->LoadResource("MUS_A");
    m_pVLA->LoadResource("MUS_B");
    const int tmp_iID = Load("<playlist id=\"PL\"><m id=\"MUS_B\"/></playlist>");
    // MUS_A is looped and never ends by itself; only PlaylistSet's fade can end it.
    m_pVLA->PlayMusic("MUS_A", true, 0);
    m_pVLA->UpdateMusic();
    m_pVLA->PlaylistSet("PL");
    // 3100 ms covers the 3000 ms fade, so the next update takes MUS_B from the playlist.
    RenderMs(3100);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, 1); // the looped MUS_A faded out; the playlist took over
    // The level before the repeated set, compared 700 ms later to show that it was not faded.
    const float tmp_fBefore = RenderMs(200);
    ASSERT_GT(tmp_fBefore, 0.1f);
    m_pVLA->PlaylistSet(tmp_iID);
    RenderMs(500);
    // No fade: a 3000 ms one would have taken a fifth off the level by now.
    EXPECT_NEAR(RenderMs(200), tmp_fBefore, tmp_fBefore * 0.05f);
    EXPECT_EQ(m_pVLA->GetMusicStatus(), kPlatAudioPlaying);
    // Stop fades out and ends the playlist: nothing follows.
    m_pVLA->PlaylistStop();
    EXPECT_EQ(m_pVLA->m_iCurrentPlaylist, -1);
    // After the stop's fade the update finds no playlist, so the second update still leaves
    // nothing current.
    RenderMs(3100);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
    m_pVLA->UpdateMusic();
    EXPECT_EQ(m_pVLA->m_iCurrentMusic, -1);
}

// A piece whose end the test places: it answers "playing" to as many status queries as it is
// given and "stopped" after them, and counts its starts. Nothing of it reaches the mixer.
class PlacedEndMusic : public VLAMusic
{
public:
    // Made with an empty file name; Play and Stop only count or do nothing, so the mixer never
    // gets a stream.
    PlacedEndMusic() : VLAMusic("", 0, 0) {}
    void Play(bool /*fp_bLoop*/) override { ++m_iStarts; }
    void Stop(int /*fp_iFade*/) override {}
    uint32_t GetStatus() override
    {
        // Post-decrement: with one answer left, the first call says playing and every later call
        // says stopped.
        return m_iPlayingAnswers-- > 0 ? kPlatAudioPlaying : kPlatAudioStopped;
    }

    int m_iPlayingAnswers = 0;
    int m_iStarts = 0;
};

// A says playing to exactly one status query. If the update looked at A again after that, A would
// seem to have ended. Across 16 seeds the pick must never start A again, and must always move to
// B.
TEST_F(PlaylistTest, PieceEndingDuringTheUpdateIsNotPickedAgain)
{
    auto* tmp_pA = new PlacedEndMusic;
    auto* tmp_pB = new PlacedEndMusic;
    const int tmp_iA = m_pVLA->m_pMusic->AddItem(tmp_pA, "MUS_PA", 0);
    const int tmp_iB = m_pVLA->m_pMusic->AddItem(tmp_pB, "MUS_PB", 0);
    auto* tmp_pList = new VLAPlaylist;
    tmp_pList->m_Entries = {tmp_iA, tmp_iB};
    m_pVLA->PlaylistSet(m_pVLA->m_pPlaylists->AddItem(tmp_pList, "PL", 0));
    // Each seed draws differently: A ending just after the update's first look at it must still
    // be followed by B every time.
    for (unsigned tmp_uSeed = 1; tmp_uSeed <= 16; ++tmp_uSeed)
    {
        std::srand(tmp_uSeed);
        m_pVLA->m_iCurrentMusic = tmp_iA;
        // Each round starts with A current and nothing queued, whatever the previous round left.
        m_pVLA->m_iQueuedMusic = -1;
        tmp_pA->m_iPlayingAnswers = 1;
        // A's starts are reset every round, but B's are not, so B's count adds up to one per seed.
        tmp_pA->m_iStarts = 0;
        tmp_pB->m_iPlayingAnswers = 1000;
        m_pVLA->UpdateMusic();
        // The second update is the one that meets A already stopped and must move to B.
        m_pVLA->UpdateMusic();
        EXPECT_EQ(tmp_pA->m_iStarts, 0) << "seed " << tmp_uSeed;
        EXPECT_EQ(m_pVLA->m_iCurrentMusic, tmp_iB) << "seed " << tmp_uSeed;
    }
    // 16 seeds, one start of B in each.
    EXPECT_EQ(tmp_pB->m_iStarts, 16);
}

// A playlist that names itself, directly or through another, is the data's mistake.
TEST_F(PlaylistTest, PlaylistCycleIsAGameErrorNamingTheResource)
{
    const std::string tmp_strText =
        "Resource names itself while loading, directly or through other resources! ID = ";
    // Each row is the id that is loaded and the id the error must name.
    const char* const tmp_Rows[][2] = {
        {"PL_SELF", "PL_SELF"},
        {"PL_A", "PL_A"},
        {"PL_B", "PL_B"},
        // Once more: a failed load leaves its records ready for the next.
        {"PL_A", "PL_A"},
    };
    for (const auto& tmp_Row : tmp_Rows)
    {
        const CEHSException tmp_E = Catch([&] { m_pVLA->LoadResource(tmp_Row[0]); });
        EXPECT_EQ(tmp_E.m_iType, EHS_GAME) << tmp_Row[0];
        EXPECT_EQ(tmp_E.m_strDesc, tmp_strText + tmp_Row[1]);
        // A load that fails through a cycle leaves no playlist under that id.
        EXPECT_EQ(m_pVLA->FindPlaylist(tmp_Row[0]), -1);
    }
    // The music a cycle reached was loaded on the way and stays usable.
    EXPECT_NE(m_pVLA->FindMusic("MUS_A"), -1);
    EXPECT_NE(m_pVLA->FindMusic("MUS_B"), -1);
}

TEST_F(PlaylistTest, PlaylistIDErrors)
{
    // An unknown name is rejected by PlaylistSet itself as a game error.
    const CEHSException tmp_E = Catch([&] { m_pVLA->PlaylistSet("PL_NONE"); });
    EXPECT_EQ(tmp_E.m_iType, EHS_GAME);
    EXPECT_EQ(tmp_E.m_strDesc, "Invalid playlist ID!");
    m_pVLA->PlaylistSet(5); // only checked when the next piece is chosen
    // The out-of-range ID surfaces only here, as an internal (EHS_GENERAL) error rather than a
    // game error.
    const CEHSException tmp_Next = Catch([&] { m_pVLA->UpdateMusic(); });
    EXPECT_EQ(tmp_Next.m_iType, EHS_GENERAL);
    EXPECT_EQ(tmp_Next.m_strDesc, "Internal error - invalid playlist ID!");
}

} // namespace
