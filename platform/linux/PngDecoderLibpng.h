// Decoding PNG images with libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "Image.h"

namespace platform {

// The PNG held in memory as straight-alpha ARGB; nothing when it is damaged, a
// chunk claims more bytes than the file holds, or it is wider or taller than
// `maxSide` pixels.
std::optional<image::Image> DecodePngWithLibpng(std::span<const std::uint8_t> bytes, int maxSide = 1024);

}  // namespace platform
