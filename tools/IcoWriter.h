// Writes Windows icon files (.ico) holding one picture at several sizes.
#pragma once

#include <cstdint>
#include <vector>

#include "RgbaPicture.h"

namespace tools {

// An icon file with one image for each picture, in the given order. Pictures
// up to 255 pixels are stored as 32-bit bitmaps with alpha and a mask that
// every Windows reads; 256 pixels and larger as PNG, as Windows Vista and
// later expect them.
std::vector<std::uint8_t> EncodeIco(const std::vector<RgbaPicture>& pictures);

}  // namespace tools
