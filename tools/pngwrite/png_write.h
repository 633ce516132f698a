// Square RGBA pictures to PNG bytes for the tools that draw their own art (fontgen, vla new).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// fp_Rgba holds fp_iSide rows of fp_iSide pixels, top row first. The compression settings are
// fixed, so the same picture always gives the same bytes (generated art is compared with the
// committed files). Returns an empty string when libpng fails.
std::string EncodeSquarePng(const std::vector<uint8_t>& fp_Rgba, int fp_iSide);
