// The pixels of one icon image as stored in .ico files and program resources:
// a device-independent bitmap of twice the icon's height (colours, then the
// 1-bit transparency mask), and scaling icons to the size they are drawn at.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/Image.h"

namespace platform {

// The largest width or height accepted for one icon image.
inline constexpr int kMaxIconSide = 1024;

// The size and colour depth an icon bitmap says it has, without decoding it.
struct IconBitmapInfo {
    int width = 0;
    int height = 0;  // of the icon, half the bitmap's height
    int bitsPerPixel = 0;
};

// Reads the header of an icon bitmap (BITMAPINFOHEADER and what follows); nothing
// when the header is damaged or describes something the decoder cannot read.
std::optional<IconBitmapInfo> ReadIconBitmapInfo(std::span<const std::uint8_t> bytes);

// Decodes an icon bitmap of 1, 4, 8, 24 or 32 bits per pixel. Pixels the mask
// marks transparent get alpha 0; a 32-bit image whose alpha bytes are not all 0
// takes its alpha from them (and then needs no mask). Nothing when any part of
// the header, palette, colours or mask lies outside the buffer.
std::optional<Image> DecodeIconBitmap(std::span<const std::uint8_t> bytes);

// The image scaled to width x height: each target pixel is the alpha-weighted
// average of the source pixels it covers (the nearest pixel when enlarging).
Image ScaleImage(const Image& source, int width, int height);

}  // namespace platform
