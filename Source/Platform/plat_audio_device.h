// The output device (internal to plat_audio): SDL's audio driver and the one device that pulls
// mixed blocks from the mixer's callback. Main thread only, except the open begun ahead, which
// runs on a thread of its own and is waited for before any other call here touches SDL's audio;
// never under the mixer lock, since SDL takes its own device lock around the callback.
#pragma once

namespace plataudio
{

// Begins opening the default output device at fp_iRate on a thread of its own (see
// PlatAudioOpenAhead). Does nothing unless SDL's video is running, or when an open was begun
// already or a device is open.
void OpenDeviceAhead(int fp_iRate);
// Opens SDL's default output device at fp_iRate, paused: PLAT_AUDIO_OK or PLAT_AUDIO_ERR_DEVICE.
// Takes the result of an open begun ahead at the same rate.
int OpenDevice(int fp_iRate);
// Closes the device, if one is open (or an open begun ahead opened one); SDL's audio driver stays
// started until CloseDevice.
void ForgoDevice();
bool HasDevice();
// The rate the open device plays at; 0 without one.
int DeviceRate();
// PLAT_AUDIO_OK or PLAT_AUDIO_ERR_DEVICE; nothing to do without a device.
int StartDevice();
void PauseDevice();
// Closes the device (after the callback has returned for the last time) and stops SDL's audio.
void CloseDevice();

} // namespace plataudio
