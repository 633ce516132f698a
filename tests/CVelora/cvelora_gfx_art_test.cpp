// The committed interface textures of the game and of the GUI gallery: each descriptor loads
// through the resource subsystem, and every texture it declares becomes a 32-bit texture with alpha
// of the image's own size.
#include "cvelora_gfx_test_support.h"

#include <filesystem>
#include <regex>

namespace
{
struct ArtSet
{
    const char* m_pszDataDir; // the DATA folder holding textures.xml and textures/
    int m_iTag;
    size_t m_uMinCount; // a set cut short would still load: the count guards against that
};

// Keeps the discovered test names short.
void PrintTo(const ArtSet& fp_Set, std::ostream* fp_pOut)
{
    *fp_pOut << "tag " << fp_Set.m_iTag;
}

// Width and height from a PNG file's header.
std::pair<uint32_t, uint32_t> PngSize(const std::string& fp_strBytes)
{
    const auto Word = [&](size_t o)
    {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<uint8_t>(fp_strBytes.at(o + i));
        return v;
    };
    return {Word(16), Word(20)};
}

class ArtTextureTest : public GfxEngineTest, public ::testing::WithParamInterface<ArtSet>
{
};
} // namespace

TEST_P(ArtTextureTest, EveryDeclaredTextureLoadsAt32BitsAndItsOwnSize)
{
    const ArtSet& set = GetParam();
    const std::filesystem::path src(set.m_pszDataDir);
    std::filesystem::create_directory("DATA");
    std::filesystem::copy_file(src / "textures.xml", "DATA/textures.xml");
    std::filesystem::copy(src / "textures", "DATA/textures");
    StartGraphics();
    m_pVLA->InitResourcesSubsystem();
    m_pVLA->LoadResources(set.m_iTag);

    const std::string desc = ReadFile("DATA/textures.xml");
    const std::regex entry(
        R"re(id="(TEX_\w+)" typeid="TEXTURE" filename="([^"]+)" tag="(\d+)" data1="3")re");
    size_t n = 0;
    for (auto it = std::sregex_iterator(desc.begin(), desc.end(), entry);
         it != std::sregex_iterator(); ++it, ++n)
    {
        const std::string id = (*it)[1];
        EXPECT_EQ(std::stoi((*it)[3]), set.m_iTag) << id;
        const int iID = m_pVLA->TexGetID(id);
        ASSERT_GE(iID, 0) << id;
        PlatTexture* t = m_pVLA->m_pTextures->GetItem(iID);
        EXPECT_EQ(t->GetFormat(), uint32_t(PLATFMT_A8R8G8B8)) << id;
        EXPECT_EQ(t->GetLevelCount(), 1u) << id;
        uint32_t w = 0, h = 0;
        t->GetLevelSize(0, w, h);
        EXPECT_EQ(std::make_pair(w, h), PngSize(ReadFile("DATA/" + std::string((*it)[2])))) << id;
    }
    EXPECT_GE(n, set.m_uMinCount);
    // Nothing in the descriptor escaped the pattern above.
    EXPECT_EQ(size_t(m_pVLA->m_pTextures->GetCount()), n);
}

INSTANTIATE_TEST_SUITE_P(Committed, ArtTextureTest,
                         ::testing::Values(ArtSet{VELORA_GAME_DATA_DIR, 2, 10},
                                           ArtSet{VELORA_EXAMPLES_DIR "/gui_gallery/DATA", 1, 46}),
                         [](const ::testing::TestParamInfo<ArtSet>& i)
                         { return i.param.m_iTag == 2 ? "Game" : "Gallery"; });
