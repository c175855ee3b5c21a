// Reading Windows bitmap files (.bmp) held in memory.
#pragma once

#include <cstdint>
#include <span>

#include "Image.h"

namespace formats {

// Decodes a BMP file: every kind the bitmap decoder reads (Dib.h), behind the
// 14-byte file header. The picture is opaque. Throws FormatError whose message
// begins "BMP画像を読めません: " and says what is wrong.
image::Image DecodeBmp(std::span<const std::uint8_t> bytes);

}  // namespace formats
