// Writes indexed pictures as the classic 256-colour Windows bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "PixelMap.h"

namespace tools {

// An 8-bit, palettised, bottom-up BMP with a BITMAPINFOHEADER and a full
// 256-entry palette (entries past the picture's colours are black).
std::vector<std::uint8_t> EncodeBmp8(const IndexedPicture& picture);

}  // namespace tools
