// The output device (see plat_audio_device.h).
#include "Platform/plat_audio_device.h"

#include "Platform/plat_audio_mixer.h"

#include <SDL.h>

namespace plataudio
{

namespace
{

SDL_AudioDeviceID g_Device = 0;
// After a device that could not be opened, SDL's audio stays started until the mixer is freed:
// stopping it waits for the driver's device-watching thread (on ALSA up to a tenth of a second
// and more), which would otherwise fall in the game's start-up.
bool g_bAudioKeptAfterFailedOpen = false;

} // namespace

int OpenDevice(int fp_iRate)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return PLAT_AUDIO_ERR_DEVICE;
    SDL_AudioSpec tmp_Want{};
    SDL_AudioSpec tmp_Have{};
    tmp_Want.freq = fp_iRate;
    tmp_Want.format = AUDIO_F32SYS;
    tmp_Want.channels = 2;
    tmp_Want.samples = 1024;
    tmp_Want.callback = AudioCallback;
    // No changes allowed: SDL converts our float stereo to whatever the device takes.
    g_Device = SDL_OpenAudioDevice(nullptr, 0, &tmp_Want, &tmp_Have, 0);
    if (g_Device == 0)
    {
        if (g_bAudioKeptAfterFailedOpen)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_bAudioKeptAfterFailedOpen = true;
        return PLAT_AUDIO_ERR_DEVICE;
    }
    return PLAT_AUDIO_OK;
}

bool HasDevice()
{
    return g_Device != 0;
}

int StartDevice()
{
    if (g_Device == 0)
        return PLAT_AUDIO_OK;
    SDL_PauseAudioDevice(g_Device, 0);
    return SDL_GetAudioDeviceStatus(g_Device) == SDL_AUDIO_PLAYING ? PLAT_AUDIO_OK
                                                                   : PLAT_AUDIO_ERR_DEVICE;
}

void PauseDevice()
{
    if (g_Device != 0)
        SDL_PauseAudioDevice(g_Device, 1);
}

void CloseDevice()
{
    // Closing waits for the audio thread to leave the callback.
    if (g_Device != 0)
    {
        SDL_CloseAudioDevice(g_Device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_Device = 0;
    }
    if (g_bAudioKeptAfterFailedOpen)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_bAudioKeptAfterFailedOpen = false;
}

} // namespace plataudio
