// Picture files read by Qt's image readers, for the Linux icon lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "Image.h"

namespace platform::qt {

// The picture in the bytes as straight-alpha ARGB: whatever Qt's image readers
// read (PNG, XPM, and the others installed), no side over 1024 pixels; an SVG
// image (plain or gzip-compressed) drawn at 32 x 32. Nothing when Qt cannot
// read it. Safe to call from any thread.
std::optional<image::Image> DecodePictureWithQt(std::span<const std::uint8_t> bytes);

}  // namespace platform::qt
