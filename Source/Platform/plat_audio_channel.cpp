// Channels and the resampler (see plat_audio_channel.h).
#include "Platform/plat_audio_channel.h"

#include "Platform/plat_audio_work.h"

#include <algorithm>
#include <cmath>

namespace plataudio
{

double ClampFreq(int fp_iFreq, double fp_dSourceRate)
{
    // Zero returns the source's own rate unclamped, so a 44100 Hz source gives 44100.0; any other
    // value, negative ones included, is clamped, so 50 becomes 100.
    if (fp_iFreq == 0)
        return fp_dSourceRate;
    return std::clamp(fp_iFreq, kMinFreq, kMaxFreq);
}

int ClampVolume(int fp_iVolume)
{
    return std::clamp(fp_iVolume, 0, 100);
}

int ClampPan(int fp_iPan)
{
    return std::clamp(fp_iPan, -100, 100);
}

Channel::~Channel()
{
    // A channel destroyed while this thread is mixing is counted in g_Counters.voicesFreedInMix.
    if (t_bMixing)
        ++g_Counters.voicesFreedInMix;
}

void Channel::Prime()
{
    bufferPos = bufferLen = 0;
    sourceEnded = false;
    frac = 0.0;
    curValid = FetchFrame(cur);
    // The next frame is read only when cur was, so an empty source leaves both invalid and the
    // next Mix stops the channel at once.
    nextValid = curValid && FetchFrame(next);
    if (!nextValid)
        next[0] = next[1] = 0.0f;
}

void Channel::ClearSlides()
{
    slideFreq.active = slideVolume.active = slidePan.active = false;
    stopAfterSlide = false;
}

void Channel::Stop()
{
    state = kPlatAudioStopped;
    ClearSlides();
    // Slides are cleared too, so a pending stopAfterSlide cannot act on a later playback.
    peakLeft = peakRight = 0.0f;
}

void Channel::Pause()
{
    if (state != kPlatAudioPlaying)
        return;
    state = kPlatAudioPaused;
    // Peaks are zeroed so the level reads 0 while paused instead of the last block's.
    peakLeft = peakRight = 0.0f;
}

void Channel::Resume()
{
    if (state == kPlatAudioPaused)
        state = kPlatAudioPlaying;
}

void Channel::Mix(float* fp_pMix, int fp_iFrames, double fp_dOutRate, double fp_dGain)
{
    // The two frames interpolated between are kept in locals: the output is floats as they
    // are, so the compiler would otherwise reload them after every store to it.
    float tmp_Cur[2] = {cur[0], cur[1]};
    float tmp_Next[2] = {next[0], next[1]};
    float tmp_fPeakL = 0.0f, tmp_fPeakR = 0.0f;
    for (int i = 0; i < fp_iFrames; ++i)
    {
        if (slideFreq.active)
            freq = slideFreq.Step();
        if (slidePan.active)
            pan = slidePan.Step();
        if (slideVolume.active)
        {
            volume = slideVolume.Step();
            // A fade-stop slide stops the channel on the frame it ends, before that frame is
            // mixed; the remaining output frames are left untouched.
            if (!slideVolume.active && stopAfterSlide)
            {
                Stop();
                break;
            }
        }
        if (!curValid)
        {
            Stop();
            break;
        }
        // Balance panning: the far side is attenuated, the near side stays at full volume.
        const double tmp_dVol = volume / 100.0;
        // Example: volume 80, pan 40 gives left 0.8 × 0.6 = 0.48 and right 0.8.
        const double tmp_dLeft = tmp_dVol * (pan > 0 ? (100.0 - pan) / 100.0 : 1.0);
        const double tmp_dRight = tmp_dVol * (pan < 0 ? (100.0 + pan) / 100.0 : 1.0);
        const float tmp_fF = static_cast<float>(frac);
        const float tmp_fL =
            static_cast<float>((tmp_Cur[0] + (tmp_Next[0] - tmp_Cur[0]) * tmp_fF) * tmp_dLeft);
        const float tmp_fR =
            static_cast<float>((tmp_Cur[1] + (tmp_Next[1] - tmp_Cur[1]) * tmp_fF) * tmp_dRight);
        // Peaks are taken before fp_dGain, so the global volume does not change the reported
        // level.
        tmp_fPeakL = std::max(tmp_fPeakL, std::fabs(tmp_fL));
        tmp_fPeakR = std::max(tmp_fPeakR, std::fabs(tmp_fR));
        fp_pMix[2 * i] += static_cast<float>(tmp_fL * fp_dGain);
        fp_pMix[2 * i + 1] += static_cast<float>(tmp_fR * fp_dGain);

        // The step is freq over the output rate: 22050 at 44100 adds 0.5, one source frame per two
        // output frames; 88200 adds 2, so the loop consumes two frames.
        frac += freq / fp_dOutRate;
        while (frac >= 1.0)
        {
            frac -= 1.0;
            tmp_Cur[0] = tmp_Next[0];
            tmp_Cur[1] = tmp_Next[1];
            curValid = nextValid;
            // At the end of the source the loop stops with curValid false, so the next output
            // frame stops the channel.
            if (!curValid)
                break;
            nextValid = FetchFrame(tmp_Next);
            if (!nextValid)
                tmp_Next[0] = tmp_Next[1] = 0.0f;
        }
    }
    cur[0] = tmp_Cur[0];
    cur[1] = tmp_Cur[1];
    next[0] = tmp_Next[0];
    next[1] = tmp_Next[1];
    peakLeft = tmp_fPeakL;
    peakRight = tmp_fPeakR;
}

} // namespace plataudio
