// The pixels of one icon image as stored in .ico files and program resources:
// a device-independent bitmap of twice the icon's height (colours, then the
// 1-bit transparency mask).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "Image.h"

namespace formats {

// The largest width or height accepted for one icon image.
inline constexpr int kMaxIconSide = 1024;

// The size and colour depth an icon bitmap says it has, without decoding it.
struct IconBitmapInfo {
    int width = 0;
    int height = 0;  // of the icon, half the bitmap's height
    int bitsPerPixel = 0;
};

// The most bytes the header of an icon bitmap takes, with its bit masks.
inline constexpr std::size_t kIconBitmapHeadBytes = 256;

// Reads the header of an icon bitmap of `size` bytes from `head`, its first
// bytes (kIconBitmapHeadBytes of them hold any header), in time independent of
// its size; nothing when the header is damaged, describes something the decoder
// cannot read, or its colours (and, below 32 bits, its mask) do not all lie
// inside the `size` bytes.
std::optional<IconBitmapInfo> ReadIconBitmapInfo(std::span<const std::uint8_t> head, std::uint64_t size);

// Decodes an icon bitmap of 1, 2, 4, 8, 16, 24 or 32 bits per pixel. Pixels the
// mask marks transparent get alpha 0; a 32-bit image whose alpha bytes are not
// all 0 takes its alpha from them (and then needs no mask). Nothing when the
// bitmap is damaged (every size is checked before any pixel is decoded).
std::optional<image::Image> DecodeIconBitmap(std::span<const std::uint8_t> bytes);

}  // namespace formats
