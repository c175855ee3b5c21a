// Writes pictures as PNG files (8-bit RGBA), with no library: the data is
// compressed with deflate's fixed codes and runs of repeated bytes, which is
// what pixel art scaled up by whole pixels needs.
#pragma once

#include <cstdint>
#include <vector>

#include "RgbaPicture.h"

namespace tools {

std::vector<std::uint8_t> EncodePng(const RgbaPicture& picture);

}  // namespace tools
