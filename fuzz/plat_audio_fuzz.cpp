// libFuzzer target for the audio loaders: any bytes, as a file region loaded as a sample, a
// stream (when the last byte asks for it) and a module, each played for a moment through the
// mixer. Must never crash or leak.
#include "Platform/plat_audio.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* fp_pData, size_t fp_uSize)
{
    // In memory where there is a memory file system: the file is rewritten for every input.
    static const std::string s_strPath =
        std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
        "/plat_audio_fuzz_" + std::to_string(getpid());
    static const int s_iCleanUp = std::atexit([] { std::remove(s_strPath.c_str()); });
    (void)s_iCleanUp;
    static bool s_bInit = PlatAudioInit(kPlatAudioNoSoundDevice, 44100, 0, nullptr) != 0;
    if (!s_bInit)
        return 0;
    // One byte of padding before the region, so that offsets are exercised too.
    FILE* tmp_pFile = std::fopen(s_strPath.c_str(), "wb");
    if (tmp_pFile == nullptr)
        return 0;
    std::fputc('x', tmp_pFile);
    std::fwrite(fp_pData, 1, fp_uSize, tmp_pFile);
    std::fclose(tmp_pFile);

    const uint32_t tmp_uiSize = static_cast<uint32_t>(fp_uSize);
    // The last byte's two lowest bits choose the costlier ways: bit 1 adds the stream, whose
    // play decodes a whole read-ahead ring (a 256 KB allocation each time), and bit 0 loops it,
    // which fills that ring by rewinding a short file many times. Half of the inputs take each.
    const uint8_t tmp_uiLast = fp_uSize != 0 ? fp_pData[fp_uSize - 1] : 0;
    // About 23 ms of output per playback: enough to mix through the decoded start.
    constexpr int kFrames = 1024;
    std::vector<float> tmp_Out(2 * kFrames);
    if (PlatAudioHandle tmp_h = PlatAudioSampleLoad(s_strPath.c_str(), 1, tmp_uiSize, 2, 0))
    {
        PlatAudioSamplePlayEx(tmp_h, 0, 96000, 100, 0, true);
        PlatAudioRender(tmp_Out.data(), kFrames);
        PlatAudioSampleFree(tmp_h);
    }
    if ((tmp_uiLast & 2) != 0)
    {
        if (PlatAudioHandle tmp_h = PlatAudioStreamCreateFile(s_strPath.c_str(), 1, tmp_uiSize, 0))
        {
            PlatAudioStreamPlay(tmp_h, true, (tmp_uiLast & 1) != 0 ? kPlatAudioLoop : 0);
            PlatAudioRender(tmp_Out.data(), kFrames);
            PlatAudioStreamFree(tmp_h);
        }
    }
    if (PlatAudioHandle tmp_h = PlatAudioMusicLoad(s_strPath.c_str(), 1, tmp_uiSize, 0))
    {
        // Without a reset: that would only parse the same bytes a second time.
        PlatAudioMusicPlayEx(tmp_h, 0, 0, false);
        PlatAudioRender(tmp_Out.data(), kFrames);
        PlatAudioMusicFree(tmp_h);
    }
    return 0;
}
