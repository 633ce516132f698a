// The output device (see plat_audio_device.h).
#include "Platform/plat_audio_device.h"

#include "Platform/plat_audio_mixer.h"

#include <SDL.h>

#include <system_error>
#include <thread>

namespace plataudio
{

namespace
{

SDL_AudioDeviceID g_Device = 0;
int g_iDeviceRate = 0; // what g_Device was opened at
// SDL's audio driver runs. It is started and stopped through SDL_AudioInit and SDL_AudioQuit,
// not as a counted subsystem: the open ahead starts it on its own thread, and SDL's subsystem
// counts are only ever changed on the main thread. After a device that could not be opened it
// stays started until the mixer is freed: stopping it waits for the driver's device-watching
// thread (on ALSA up to a tenth of a second and more), which would otherwise fall in start-up.
bool g_bDriverStarted = false;

// Starts the driver when needed and opens the default device, paused.
void Open(int fp_iRate)
{
    if (!g_bDriverStarted)
    {
        if (SDL_AudioInit(nullptr) != 0)
            return;
        g_bDriverStarted = true;
    }
    SDL_AudioSpec tmp_Want{};
    SDL_AudioSpec tmp_Have{};
    tmp_Want.freq = fp_iRate;
    tmp_Want.format = AUDIO_F32SYS;
    tmp_Want.channels = 2;
    tmp_Want.samples = 1024;
    tmp_Want.callback = AudioCallback;
    // No changes allowed: SDL converts our float stereo to whatever the device takes.
    g_Device = SDL_OpenAudioDevice(nullptr, 0, &tmp_Want, &tmp_Have, 0);
    g_iDeviceRate = fp_iRate;
}

// The open begun ahead: finding and opening a device takes tens of milliseconds (ALSA probes
// for cards), which then overlap the window and the graphics device. Until Wait returns, the
// thread alone touches g_Device and g_bDriverStarted.
struct OpenAhead
{
    std::thread thread;
    int rate = 0;

    void Wait()
    {
        if (!g_bGone && thread.joinable())
            thread.join();
    }
    // A process that ends before the output was initialised still waits for the thread.
    ~OpenAhead()
    {
        Wait();
        g_bGone = true;
    }
    static inline bool g_bGone = false; // trivially destroyed: readable after ~OpenAhead
};
OpenAhead g_OpenAhead;

} // namespace

void OpenDeviceAhead(int fp_iRate)
{
    // Video running means SDL itself, its clock and its event queue are set up on this thread,
    // so the driver can start beside it.
    if (OpenAhead::g_bGone || g_OpenAhead.thread.joinable() || g_Device != 0 ||
        SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    try
    {
        g_OpenAhead.thread = std::thread(Open, fp_iRate);
        g_OpenAhead.rate = fp_iRate;
    }
    catch (const std::system_error&)
    {
        // No thread: the device is opened when the output is initialised.
    }
}

int OpenDevice(int fp_iRate)
{
    g_OpenAhead.Wait();
    if (g_Device != 0 && g_OpenAhead.rate != fp_iRate)
        ForgoDevice();
    if (g_Device == 0)
        Open(fp_iRate);
    return g_Device != 0 ? PLAT_AUDIO_OK : PLAT_AUDIO_ERR_DEVICE;
}

void ForgoDevice()
{
    g_OpenAhead.Wait();
    if (g_Device != 0)
        SDL_CloseAudioDevice(g_Device);
    g_Device = 0;
}

bool HasDevice()
{
    return g_Device != 0;
}

int DeviceRate()
{
    return g_Device != 0 ? g_iDeviceRate : 0;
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
    ForgoDevice();
    if (g_bDriverStarted)
        SDL_AudioQuit();
    g_bDriverStarted = false;
}

} // namespace plataudio
