// Reading Windows bitmap files (.bmp) held in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "Image.h"

namespace formats {

// Decodes a BMP file: every kind the bitmap decoder reads (Dib.h), behind the
// 14-byte file header. The picture is opaque. Throws FormatError whose message
// begins "BMP画像を読めません: " and says what is wrong.
image::Image DecodeBmp(std::span<const std::uint8_t> bytes);

// How many bytes from the start of the file the decoder needs: up to the end of
// the pixel data the headers describe (for RLE bitmaps the size the header gives
// them), or only `head` when that is no bitmap the decoder reads (it can say
// why from those bytes). `head` is the file's first bytes (256 are enough).
// Nothing when the headers do not tell (an RLE bitmap without its size).
std::optional<std::uint64_t> BmpBytesNeeded(std::span<const std::uint8_t> head);

}  // namespace formats
