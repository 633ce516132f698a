// The feeder (internal to plat_audio): a thread that decodes streams ahead of the mixer and
// frees the voices the mixer has finished with, so that the audio callback only mixes. The
// decoding functions are also called by the main thread (play calls, direct renders).
#pragma once

#include "Platform/plat_audio_source.h"

namespace plataudio
{

void StartFeeder();
void StopFeeder();
// Asks the feeder to look for work; any thread, with or without the mixer lock.
void WakeFeeder();

// Decodes into the feed's ring until it is full or the data ends, outside the mixer lock.
void FillFeed(StreamFeed& fp_Feed);
// Moves the decoder (and the loop setting) to another feed; the old one decodes no more.
void MoveDecoder(StreamFeed& fp_From, StreamFeed& fp_To);
// Back to the start of the data, with an empty ring.
void RestartFeed(StreamFeed& fp_Feed);
// Decoding starts over after the data has ended, behind what is still in the ring.
void ResumeFeed(StreamFeed& fp_Feed);
// Tops up every stream's ring.
void FeedStreams();
// Frees the voices the mixer has finished with.
void FreeFinishedVoices();

} // namespace plataudio
