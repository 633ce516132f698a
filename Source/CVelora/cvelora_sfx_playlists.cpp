// Playlists: building a playlist from its document (what the PLAYLIST resources load), choosing
// and stopping the current playlist, and picking the next piece when the current music ends.
#include "CVelora/cvelora_sfx_playlists.h"

#include "CVelora/cvelora.h"
#include "CVelora/cvelora_utils_xml.h"

#include <cctype>
#include <memory>
#include <new>

namespace
{
// Fade time in milliseconds that StopMusic passes on when a playlist is set or stopped, so the
// music playing at that moment fades out over three seconds.
constexpr int kFileID = 135;
// Every candidate for the next piece is added with this same weight, so only the number of times
// an entry is listed changes its odds.
constexpr int kPlaylistFade = 3000;
constexpr int32_t kEntryWeight = 10;

// A decimal integer read the way streams read one: leading blanks, a sign, digits up to the
// first other character. No digits gives 0 (a missing or non-numeric tag).
int ParseTag(const std::string& fp_strText)
{
    size_t i = 0;
    while (i < fp_strText.size() && std::isspace(static_cast<unsigned char>(fp_strText[i])))
        ++i;
    bool tmp_bNegative = false;
    if (i < fp_strText.size() && (fp_strText[i] == '-' || fp_strText[i] == '+'))
        tmp_bNegative = fp_strText[i++] == '-';
    int64_t tmp_iValue = 0;
    for (; i < fp_strText.size() && std::isdigit(static_cast<unsigned char>(fp_strText[i])); ++i)
    {
        tmp_iValue = tmp_iValue * 10 + (fp_strText[i] - '0');
        // A value past INT32_MAX is dropped whole rather than wrapped. For example, "3000000000"
        // gives 0. The digits are summed before the sign is applied, so "-2147483648" also reaches
        // 2147483648 and gives 0.
        if (tmp_iValue > INT32_MAX)
            return 0;
    }
    // The sign is applied in 64 bits and then narrowed. For example, "  -12x" skips the blanks,
    // reads the '-', stops at 'x' and returns -12.
    return static_cast<int>(tmp_bNegative ? -tmp_iValue : tmp_iValue);
}
} // namespace

int CVelora::LoadPlaylist(const uint8_t* fp_pData, int fp_iSize)
{
    Checkpoint(kFileID);
    if (m_bNoSoundCard)
        return -2;
    CXMLDocument tmp_Doc;
    // The document is decoded only when the engine's XML encryption flag is set; "playlist" is the
    // name the load is given.
    tmp_Doc.LoadFromBuffer(fp_pData, fp_iSize, m_bXMLEncryption, "playlist");
    tmp_Doc.Parse();
    return ProcessPlaylist(tmp_Doc.GetRoot());
}

int CVelora::ProcessPlaylist(CXMLNode* fp_pRoot)
{
    Checkpoint(kFileID);
    LogAddEmptyLines(1);
    LogAddEntry("Processing playlist file...", 2);
    if (fp_pRoot == nullptr)
        ThrowGeneral("XML Parser error - root node object is NULL!");
    if (fp_pRoot->GetName() != "playlist")
        ThrowGame("XML file doesn't contain playlist data!");
    if (m_pPlaylists == nullptr)
        ThrowGame("Sound and Music system was not initialized!");
    // A document whose id is already stored is not read again: the existing iID comes back with a
    // warning, and its entries are not merged.
    const std::string tmp_strID = fp_pRoot->GetAttribute("id");
    if (const int tmp_iID = m_pPlaylists->FindItem(tmp_strID); tmp_iID != -1)
    {
        LogAddEntry("Warning: Dublicated playlist!", 5);
        return tmp_iID;
    }
    // The unique_ptr owns the playlist until AddItem takes it. An error raised while its entries
    // are resolved therefore frees it rather than leaking it.
    std::unique_ptr<VLAPlaylist> tmp_pPlaylist(new (std::nothrow) VLAPlaylist);
    if (tmp_pPlaylist == nullptr)
        ThrowGeneral("Cannot create playlist object!");
    for (int i = 0; i < fp_pRoot->GetChildCount(); ++i)
    {
        CXMLNode* tmp_pChild = fp_pRoot->GetChild(i);
        if (tmp_pChild == nullptr)
            ThrowGeneral("XML Parser error - child node is NULL");
        const std::string tmp_strMusic = tmp_pChild->GetAttribute("id");
        // FindMusic logs a miss. The resource named by the music id is loaded and looked up once
        // more, and a music still missing is skipped without an error.
        int tmp_iMusic = FindMusic(tmp_strMusic);
        if (tmp_iMusic == -1)
        {
            LoadResource(tmp_strMusic);
            tmp_iMusic = FindMusic(tmp_strMusic);
        }
        if (tmp_iMusic != -1)
            tmp_pPlaylist->m_Entries.push_back(tmp_iMusic);
    }
    LogAddEntry("New playlist contains " + std::to_string(tmp_pPlaylist->m_Entries.size()) +
                    " entries.",
                1);
    // A missing or non-numeric tag attribute gives tag 0.
    const int tmp_iTag = ParseTag(fp_pRoot->GetAttribute("tag"));
    const int tmp_iID = m_pPlaylists->AddItem(tmp_pPlaylist.release(), tmp_strID, tmp_iTag);
    LogAddEntry("Done.", 4);
    LogAddEmptyLines(1);
    return tmp_iID;
}

int CVelora::FindPlaylist(const std::string& fp_strID)
{
    Checkpoint(kFileID);
    const int tmp_iID = m_pPlaylists != nullptr ? m_pPlaylists->FindItem(fp_strID) : -1;
    if (tmp_iID == -1)
        LogAddEntry("Cannot find iID of playlist with strID = " + fp_strID, 5);
    return tmp_iID;
}

void CVelora::PlaylistSet(const std::string& fp_strID)
{
    Checkpoint(kFileID);
    PlaylistSet(m_pPlaylists != nullptr ? m_pPlaylists->FindItem(fp_strID) : -1);
}

void CVelora::PlaylistSet(int fp_iID)
{
    Checkpoint(kFileID);
    if (m_bNoSoundCard)
        return;
    if (fp_iID == -1)
        ThrowGame("Invalid playlist ID!");
    // Setting the current playlist again neither restarts nor interrupts its music.
    if (fp_iID == m_iCurrentPlaylist)
        return;
    // Once the fading music reports stopped, UpdateMusic calls PlaylistNext, which now picks from
    // the new playlist.
    StopMusic(kPlaylistFade);
    m_iCurrentPlaylist = fp_iID;
}

void CVelora::PlaylistStop()
{
    Checkpoint(kFileID);
    if (m_bNoSoundCard)
        return;
    // With no current playlist, UpdateMusic picks no next piece once the fade ends; music already
    // queued still starts.
    StopMusic(kPlaylistFade);
    m_iCurrentPlaylist = -1;
}

void CVelora::PlaylistNext()
{
    Checkpoint(kFileID);
    if (m_bNoSoundCard)
        return;
    if (m_pPlaylists == nullptr || m_iCurrentPlaylist < 0 ||
        m_iCurrentPlaylist >= m_pPlaylists->GetCount() ||
        m_pPlaylists->GetItem(m_iCurrentPlaylist) == nullptr)
        ThrowGeneral("Internal error - invalid playlist ID!");
    // m_iCurrentMusic still names the piece that just ended here, because UpdateMusic clears it
    // only after this call returns.
    const std::vector<int32_t>& tmp_Entries = m_pPlaylists->GetItem(m_iCurrentPlaylist)->m_Entries;
    if (tmp_Entries.empty())
    {
        // An empty playlist leaves nothing queued, so the music stops after the current piece.
        m_iQueuedMusic = -1;
        return;
    }
    if (tmp_Entries.size() == 1)
    {
        m_iQueuedMusic = tmp_Entries[0];
        return;
    }
    // Never the piece that just ended; an entry listed twice weighs twice. When every entry
    // names that piece it plays again, as in a playlist of one.
    TRandomizer<int32_t> tmp_Randomizer;
    // Example: entries {4, 7, 7} with 7 just ended adds only 4, which is then chosen. Entries {4,
    // 7, 9} with 4 ended adds 7 and 9, each with weight 10.
    for (int32_t tmp_iEntry : tmp_Entries)
        if (tmp_iEntry != m_iCurrentMusic)
            tmp_Randomizer.AddValue(tmp_iEntry, kEntryWeight);
    m_iQueuedMusic =
        tmp_Randomizer.GetCount() == 0 ? tmp_Entries[0] : tmp_Randomizer.GetRandomValue();
}
