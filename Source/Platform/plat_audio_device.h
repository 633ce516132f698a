// The output device (internal to plat_audio): SDL's audio subsystem and the one device that
// pulls mixed blocks from the mixer's callback. Main thread only; never under the mixer lock,
// since SDL takes its own device lock around the callback.
#pragma once

namespace plataudio
{

// Opens SDL's default output device at fp_iRate, paused: PLAT_AUDIO_OK or PLAT_AUDIO_ERR_DEVICE.
int OpenDevice(int fp_iRate);
bool HasDevice();
// PLAT_AUDIO_OK or PLAT_AUDIO_ERR_DEVICE; nothing to do without a device.
int StartDevice();
void PauseDevice();
// Closes the device (after the callback has returned for the last time) and stops SDL's audio.
void CloseDevice();

} // namespace plataudio
