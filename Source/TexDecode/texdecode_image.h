// What the decoder does to its working picture (TexPicture, texdecode.h): resampling to another
// size, halving for the mip chain, and packing into a texture format's pixel words.
#pragma once

#include "TexDecode/texdecode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Largest side and largest pixel count accepted, for decoded images and for requested sizes;
// a hostile header cannot make the decoder allocate more than 256 MB of working pixels.
constexpr int kTexMaxDimension = 16384;
constexpr size_t kTexMaxPixels = size_t(1) << 26;

// Whether a picture of this size may be allocated.
bool TexSizeAllowed(int fp_iWidth, int fp_iHeight);

// Resamples fp_Src to fp_iWidth x fp_iHeight: area averaging along an axis that shrinks,
// linear interpolation (edge texels clamped) along an axis that grows, a plain copy when the
// size is unchanged.
TexPicture TexResample(const TexPicture& fp_Src, int fp_iWidth, int fp_iHeight);

// The next mip level: each side halved (rounded down, never below 1), each texel the box average
// of the texels it covers.
TexPicture TexHalve(const TexPicture& fp_Src);

// Number of levels of a full chain from this size down to 1 x 1.
int TexFullChainLength(int fp_iWidth, int fp_iHeight);

// Packs the picture into the pixel words of fp_uiFormat (a format TexFormatBytesPerPixel knows).
// A8R8G8B8 is the picture's own layout: its bytes are taken over, not copied.
std::vector<uint8_t> TexPack(TexPicture&& fp_Src, uint32_t fp_uiFormat);
