// Decode-ahead of texture files: a loader takes only a picture decoded from its own bytes, and a
// pack loaded after its textures were queued writes the log the engine wrote without decoding
// ahead (fixtures under tests/data/texahead), raising the same error at the same file.
#include "cvelora_gfx_test_support.h"

#include "CVelora/cvelora_gfx_texahead.h"
#include "TexDecode/texdecode.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace
{
std::vector<uint32_t> Pattern(int w, int h, uint32_t fp_uiSeed)
{
    std::vector<uint32_t> px(size_t(w) * h);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | uint32_t((i + fp_uiSeed * 7919u) * 2654435761u) >> 8;
    return px;
}

// A PNG file cut in half: recognised by its signature, refused by the decoder.
std::string BrokenPng()
{
    const std::string tmp_strPng = MakePng(8, 8, Pattern(8, 8, 9));
    return tmp_strPng.substr(0, tmp_strPng.size() / 2);
}

// The same file with damaged image data (its size unchanged, as the index recorded it).
std::string Damaged(std::string fp_strPng)
{
    for (size_t i = fp_strPng.size() / 2; i < fp_strPng.size() / 2 + 8; ++i)
        fp_strPng[i] = char(fp_strPng[i] ^ 0x5A);
    return fp_strPng;
}

std::string PictureOf(const std::string& fp_strFile)
{
    TexPicture tmp_Picture;
    std::string tmp_strError;
    EXPECT_TRUE(TexReadPicture(fp_strFile.data(), fp_strFile.size(), tmp_Picture, tmp_strError))
        << tmp_strError;
    return std::string(tmp_Picture.m_Pixels.begin(), tmp_Picture.m_Pixels.end());
}

// The texels of level 0 of a loaded texture, as the device holds them.
std::string TexelsOf(CVelora* fp_pVLA, const std::string& fp_strID)
{
    const int tmp_iID = fp_pVLA->TexGetID(fp_strID);
    if (tmp_iID < 0)
        return "(not loaded)";
    PlatTexture* tmp_pTexture = fp_pVLA->m_pTextures->GetItem(tmp_iID);
    uint32_t w = 0, h = 0;
    tmp_pTexture->GetLevelSize(0, w, h);
    PlatLockedRect tmp_Rect;
    EXPECT_EQ(tmp_pTexture->LockRect(0, tmp_Rect, 0), PLAT_OK);
    std::string tmp_strTexels;
    for (uint32_t y = 0; y < h; ++y)
        tmp_strTexels.append(static_cast<const char*>(tmp_Rect.m_pBits) + y * tmp_Rect.m_iPitch,
                             size_t(w) * 4);
    tmp_pTexture->UnlockRect(0);
    return tmp_strTexels;
}
} // namespace

TEST(TexDecodeAhead, TakesOnlyAPictureDecodedFromTheSameBytes)
{
    const std::filesystem::path tmp_Dir = testing::TempDir();
    const std::string tmp_strGood = MakePng(5, 3, Pattern(5, 3, 1));
    const std::string tmp_strOther = MakePng(5, 3, Pattern(5, 3, 2));
    WriteFile((tmp_Dir / "good.png").string(), tmp_strGood);
    WriteFile((tmp_Dir / "broken.png").string(), BrokenPng());
    // A pack holds files at an offset: the region is read, not the whole file.
    WriteFile((tmp_Dir / "pack.bin").string(), "head" + tmp_strGood + "tail");

    struct Row
    {
        const char* m_pszName;
        std::string m_strFile;
        int m_iOffset;
        int m_iSize;
        std::string m_strLoaderBytes; // what the loader holds at its turn
        bool m_bTaken;
    };
    const int tmp_iSize = int(tmp_strGood.size());
    const Row tmp_Rows[] = {
        {"same bytes", "good.png", 0, tmp_iSize, tmp_strGood, true},
        {"region of a pack", "pack.bin", 4, tmp_iSize, tmp_strGood, true},
        {"the file changed since", "good.png", 0, tmp_iSize, tmp_strOther, false},
        {"a shorter read", "good.png", 0, tmp_iSize - 1, tmp_strGood, false},
        {"a file that does not decode", "broken.png", 0, int(BrokenPng().size()), BrokenPng(),
         false},
        {"a file that is missing", "missing.png", 0, tmp_iSize, tmp_strGood, false},
    };
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(r.m_pszName);
        CTexDecodeAhead tmp_Ahead;
        tmp_Ahead.Queue("TEX_A", (tmp_Dir / r.m_strFile).string(), r.m_iOffset, r.m_iSize);
        tmp_Ahead.Queue("TEX_A", (tmp_Dir / r.m_strFile).string(), r.m_iOffset, r.m_iSize);
        EXPECT_EQ(tmp_Ahead.GetJobCount(), 1u); // a strID waiting is not queued twice
        tmp_Ahead.WaitUntilIdle();

        TexPicture tmp_Picture;
        EXPECT_FALSE(tmp_Ahead.Take("TEX_OTHER", r.m_strLoaderBytes.data(),
                                    r.m_strLoaderBytes.size(), tmp_Picture));
        ASSERT_EQ(tmp_Ahead.Take("TEX_A", r.m_strLoaderBytes.data(), r.m_strLoaderBytes.size(),
                                 tmp_Picture),
                  r.m_bTaken);
        if (r.m_bTaken)
        {
            EXPECT_EQ(std::string(tmp_Picture.m_Pixels.begin(), tmp_Picture.m_Pixels.end()),
                      PictureOf(tmp_strGood));
            EXPECT_EQ(tmp_Picture.m_iWidth, 5);
            EXPECT_EQ(tmp_Picture.m_iHeight, 3);
        }
        // Taken or not, the job is gone: the next load of the strID decodes for itself.
        EXPECT_EQ(tmp_Ahead.GetJobCount(), 0u);
        EXPECT_FALSE(tmp_Ahead.Take("TEX_A", r.m_strLoaderBytes.data(), r.m_strLoaderBytes.size(),
                                    tmp_Picture));
    }
}

TEST(TexDecodeAhead, StopsWithJobsNeverTaken)
{
    const std::string tmp_strFile =
        (std::filesystem::path(testing::TempDir()) / "big.png").string();
    const std::string tmp_strPng = MakePng(256, 256, Pattern(256, 256, 3));
    WriteFile(tmp_strFile, tmp_strPng);
    CTexDecodeAhead tmp_Ahead;
    for (int i = 0; i < 20; ++i)
        tmp_Ahead.Queue("TEX_" + std::to_string(i), tmp_strFile, 0, int(tmp_strPng.size()));
    EXPECT_EQ(tmp_Ahead.GetJobCount(), 20u);
    // The destructor drops what has not started and joins the workers.
}

namespace
{
// A pack of three textures of tag 1 whose middle file is broken or sound, loaded after its
// textures were queued (or not), and the log the engine writes for it.
class TexAheadPackTest : public GfxEngineTest
{
protected:
    void WritePack(const std::string& fp_strMiddle)
    {
        std::filesystem::create_directories("DATA/tex");
        WriteFile("DATA/pack.xml",
                  "<respack>\n"
                  "  <res id=\"TEX_FIRST\" typeid=\"TEXTURE\" filename=\"tex/first.png\" "
                  "tag=\"1\" data1=\"3\"/>\n"
                  "  <res id=\"TEX_MIDDLE\" typeid=\"TEXTURE\" filename=\"tex/middle.png\" "
                  "tag=\"1\" data1=\"3\"/>\n"
                  "  <res id=\"TEX_LAST\" typeid=\"TEXTURE\" filename=\"tex/last.png\" "
                  "tag=\"1\" data1=\"3\"/>\n"
                  "</respack>\n");
        WriteFile("DATA/tex/first.png", m_strFirst);
        WriteFile("DATA/tex/middle.png", fp_strMiddle);
        WriteFile("DATA/tex/last.png", m_strLast);
    }

    // Loads tag 1 and returns the raised error's text ("" for none); the log of the load is
    // left in m_strLog.
    std::string LoadTag()
    {
        std::string tmp_strError;
        try
        {
            m_pVLA->LoadResources(1);
        }
        catch (const CEHSException& e)
        {
            tmp_strError =
                std::to_string(e.m_iType) + " " + std::to_string(e.m_iCode) + " " + e.m_strDesc;
        }
        m_strLog = TakeLog();
        return tmp_strError;
    }

    const std::string m_strFirst = MakePng(16, 8, Pattern(16, 8, 4));
    const std::string m_strMiddle = MakePng(8, 8, Pattern(8, 8, 5));
    const std::string m_strLast = MakePng(4, 12, Pattern(4, 12, 6));
    const std::string m_strBroken = Damaged(m_strMiddle);
    std::string m_strLog;
};
} // namespace

TEST_F(TexAheadPackTest, LoadsInOrderAndReportsABrokenFileAtItsTurn)
{
    struct Row
    {
        const char* m_pszName;
        std::string m_strMiddleQueued; // the middle file when its decoding is queued
        std::string m_strMiddleLoaded; // and when its turn to load comes
        bool m_bAhead;
        const char* m_pszError;
        const char* m_pszLogFixture; // the log the engine wrote before decoding ahead
    };
    const Row tmp_Rows[] = {
        {"sound, ahead", m_strMiddle, m_strMiddle, true, "", "texahead/sound.log"},
        {"sound, not ahead", m_strMiddle, m_strMiddle, false, "", "texahead/sound.log"},
        {"broken, ahead", m_strBroken, m_strBroken, true, "1 0 Cannot create texture object!",
         "texahead/broken_middle.log"},
        {"broken, not ahead", m_strBroken, m_strBroken, false, "1 0 Cannot create texture object!",
         "texahead/broken_middle.log"},
        // What a worker decoded from bytes the file no longer holds is not used.
        {"broken after queueing", m_strMiddle, m_strBroken, true,
         "1 0 Cannot create texture object!", "texahead/broken_middle.log"},
        {"mended after queueing", m_strBroken, m_strMiddle, true, "", "texahead/sound.log"},
    };
    for (const Row& r : tmp_Rows)
    {
        SCOPED_TRACE(r.m_pszName);
        delete m_pVLA;
        m_pVLA = new CVelora;
        std::filesystem::remove_all("DATA");
        WritePack(r.m_strMiddleQueued);
        m_pVLA->InitResourcesSubsystem();
        if (r.m_bAhead)
        {
            m_pVLA->DecodeAheadResources(1);
            ASSERT_NE(m_pVLA->m_pTexDecodeAhead, nullptr);
            // Decoded, so that the load takes the pictures (or refuses them) for certain.
            m_pVLA->m_pTexDecodeAhead->WaitUntilIdle();
        }
        StartGraphics();
        WriteFile("DATA/tex/middle.png", r.m_strMiddleLoaded);

        EXPECT_EQ(LoadTag(), r.m_pszError);
        EXPECT_EQ(m_strLog, ReadFile(TestDataPath(r.m_pszLogFixture)));
        // What was loaded holds the texels of its own file, decoded ahead or not.
        EXPECT_EQ(TexelsOf(m_pVLA, "TEX_FIRST"), PictureOf(m_strFirst));
        if (*r.m_pszError == '\0')
        {
            EXPECT_EQ(TexelsOf(m_pVLA, "TEX_MIDDLE"), PictureOf(m_strMiddle));
            EXPECT_EQ(TexelsOf(m_pVLA, "TEX_LAST"), PictureOf(m_strLast));
        }
        else
            EXPECT_EQ(m_pVLA->TexGetID("TEX_LAST"), -1);
        TakeLog();
    }
}
