// Decoding through the public calls: files of every format the decoder reads, cut short, are
// refused like a cut WAV; and a load that runs out of memory reports it instead of throwing.
#include "Platform/plat_audio.h"
#include "Platform/plat_audio_test.h"

#include "audio_test_files.h"
#include "test_support.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kRate = 44100;

class DecodeTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_NE(PlatAudioInit(kPlatAudioNoSoundDevice, kRate, 32, nullptr), 0);
    }
    void TearDown() override
    {
        PlatAudioFree();
        TempDirTest::TearDown();
    }
};

// A second of a mono sine in the given container and encoding, written by libsndfile.
std::string MakeSoundFile(const char* fp_pszName, int fp_iFormat)
{
    SF_INFO tmp_Info{};
    tmp_Info.samplerate = kRate;
    tmp_Info.channels = 1;
    tmp_Info.format = fp_iFormat;
    SNDFILE* tmp_pFile = sf_open(fp_pszName, SFM_WRITE, &tmp_Info);
    EXPECT_NE(tmp_pFile, nullptr) << sf_strerror(nullptr);
    if (tmp_pFile == nullptr)
        return {};
    std::vector<float> tmp_Frames(kRate);
    for (size_t i = 0; i < tmp_Frames.size(); ++i)
        tmp_Frames[i] = 0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    sf_writef_float(tmp_pFile, tmp_Frames.data(), static_cast<sf_count_t>(tmp_Frames.size()));
    sf_close(tmp_pFile);
    return ReadFile(fp_pszName);
}

TEST_F(DecodeTest, EveryFormatCutShortIsRefusedLikeACutWav)
{
    struct Format
    {
        const char* name;
        int format;
    };
    const Format tmp_Formats[] = {
        {"good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"good.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"good.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"good.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const Format& tmp_Format : tmp_Formats)
    {
        SCOPED_TRACE(tmp_Format.name);
        const std::string tmp_Good = MakeSoundFile(tmp_Format.name, tmp_Format.format);
        ASSERT_FALSE(tmp_Good.empty());
        const PlatAudioHandle tmp_hGood = PlatAudioSampleLoad(tmp_Format.name, 0, 0, 1, 0);
        EXPECT_NE(tmp_hGood, 0u) << PlatAudioErrorGetCode();
        PlatAudioSampleFree(tmp_hGood);
        const PlatAudioHandle tmp_hStream = PlatAudioStreamCreateFile(tmp_Format.name, 0, 0, 0);
        EXPECT_NE(tmp_hStream, 0u) << PlatAudioErrorGetCode();
        PlatAudioStreamFree(tmp_hStream);

        // Cut files, and a region of a good file that ends early (as a pack's index might say).
        for (double tmp_dKept : {0.95, 0.7, 0.4})
        {
            SCOPED_TRACE(tmp_dKept);
            const auto tmp_Size =
                static_cast<size_t>(static_cast<double>(tmp_Good.size()) * tmp_dKept);
            WriteFile("cut.bin", tmp_Good.substr(0, tmp_Size));
            EXPECT_EQ(PlatAudioSampleLoad("cut.bin", 0, 0, 1, 0), 0u);
            EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_FORMAT);
            EXPECT_EQ(PlatAudioStreamCreateFile("cut.bin", 0, 0, 0), 0u);
            EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_FORMAT);
            EXPECT_EQ(
                PlatAudioSampleLoad(tmp_Format.name, 0, static_cast<uint32_t>(tmp_Size), 1, 0), 0u);
            EXPECT_EQ(PlatAudioErrorGetCode(), PLAT_AUDIO_ERR_FORMAT);
        }
    }
}

// Runs fp_Body in a child process with the mixer initialised there, whose address space may
// then grow by fp_uiRoom bytes more; returns the child's exit status (103: an exception escaped).
template <typename Body> int RunWithMemoryRoom(uint64_t fp_uiRoom, Body fp_Body)
{
    const pid_t tmp_Pid = fork();
    if (tmp_Pid == 0)
    {
        if (PlatAudioInit(kPlatAudioNoSoundDevice, kRate, 32, nullptr) == 0)
            _exit(102);
        // The address space in use now, from /proc/self/statm (in pages).
        unsigned long tmp_ulPages = 0;
        FILE* tmp_pStatm = std::fopen("/proc/self/statm", "r");
        if (tmp_pStatm == nullptr || std::fscanf(tmp_pStatm, "%lu", &tmp_ulPages) != 1)
            _exit(100);
        std::fclose(tmp_pStatm);
        const rlim_t tmp_Limit =
            static_cast<rlim_t>(tmp_ulPages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
            fp_uiRoom;
        const rlimit tmp_Rlimit{tmp_Limit, tmp_Limit};
        if (setrlimit(RLIMIT_AS, &tmp_Rlimit) != 0)
            _exit(101);
        try
        {
            _exit(fp_Body());
        }
        catch (const std::exception& fp_Error)
        {
            std::fprintf(stderr, "escaped: %s\n", fp_Error.what());
            _exit(103);
        }
    }
    int tmp_iStatus = 0;
    waitpid(tmp_Pid, &tmp_iStatus, 0);
    return WIFEXITED(tmp_iStatus) ? WEXITSTATUS(tmp_iStatus) : -1;
}

class OutOfMemoryTest : public TempDirTest
{
};

// Sparse files too big for the room left: a WAV of silence that decodes to twice the room and
// more, and a module region of twice the room. Each load fails with the memory code, and loads
// that fit still work.

TEST_F(OutOfMemoryTest, LoadsReportTheMemoryErrorAndNothingThrows)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of shadow memory at start: no address-space limit
    // leaves it room, and it reports a failed allocation instead of throwing.
    GTEST_SKIP() << "an address-space limit cannot apply under AddressSanitizer";
#endif
    constexpr uint64_t kRoom = 48ull << 20;
    constexpr uint32_t kFrames = 300u * kRate; // 26 MB of mono, 106 MB decoded to stereo floats
    std::string tmp_Wav = MakeConstWav(0.0f, 1);
    const uint32_t tmp_uiData = 2 * kFrames;
    for (int i = 0; i < 4; ++i)
    {
        tmp_Wav[4 + i] = static_cast<char>(((36 + tmp_uiData) >> (8 * i)) & 0xFF);
        tmp_Wav[40 + i] = static_cast<char>((tmp_uiData >> (8 * i)) & 0xFF);
    }
    WriteFile("silence.wav", tmp_Wav.substr(0, 44));
    ASSERT_EQ(truncate("silence.wav", 44 + tmp_uiData), 0);
    WriteFile("huge.mod", "");
    ASSERT_EQ(truncate("huge.mod", static_cast<off_t>(2 * kRoom)), 0);
    WriteFile("click.wav", MakeConstWav(0.5f, 100));

    const int tmp_iStatus =
        RunWithMemoryRoom(kRoom,
                          []
                          {
                              int tmp_iFailures = 0;
                              auto tmp_Expect = [&](const char* fp_pszWhat, int fp_iCode)
                              {
                                  if (PlatAudioErrorGetCode() == fp_iCode)
                                      return;
                                  std::fprintf(stderr, "%s: error %d, expected %d\n", fp_pszWhat,
                                               PlatAudioErrorGetCode(), fp_iCode);
                                  ++tmp_iFailures;
                              };
                              PlatAudioSampleLoad("silence.wav", 0, 0, 1, 0);
                              tmp_Expect("sample", PLAT_AUDIO_ERR_MEMORY);
                              PlatAudioMusicLoad("huge.mod", 0, 0, 0);
                              tmp_Expect("module", PLAT_AUDIO_ERR_MEMORY);
                              const PlatAudioHandle tmp_hClick =
                                  PlatAudioSampleLoad("click.wav", 0, 0, 1, 0);
                              tmp_Expect("small sample", PLAT_AUDIO_OK);
                              PlatAudioSamplePlayEx(tmp_hClick, 0, -1, 100, 0, false);
                              tmp_Expect("play", PLAT_AUDIO_OK);
                              return tmp_iFailures;
                          });
    EXPECT_EQ(tmp_iStatus, 0);
    // Without the limit the same sample decodes: it is only too big for the room.
    ASSERT_NE(PlatAudioInit(kPlatAudioNoSoundDevice, kRate, 32, nullptr), 0);
    EXPECT_NE(PlatAudioSampleLoad("silence.wav", 0, 0, 1, 0), 0u) << PlatAudioErrorGetCode();
    PlatAudioFree();
}

} // namespace
