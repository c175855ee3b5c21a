// The first icon of a Windows program or library (.exe, .dll) or of an .ico
// file, read from the file's bytes, as drawn in a 32x32 icon box.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "Image.h"

namespace formats {

// The side of the icons the program draws.
inline constexpr int kIconSide = 32;

// Decodes a PNG file held in memory; nothing when it cannot. Icon images may be
// stored as PNG; without a decoder those images are passed over.
using PngDecoder = std::function<std::optional<image::Image>(std::span<const std::uint8_t>)>;

enum class IconFileKind {
    None,      // neither of the two below
    Program,   // a PE file ("MZ" header leading to a "PE" header)
    IconFile,  // an .ico file (an icon directory with at least one image)
};

// What the bytes are, judged by their content only (not the file name).
IconFileKind DetectIconFile(std::span<const std::uint8_t> bytes);

// The first icon of the file: for a program the first icon group in resource
// directory order, for an .ico file its one directory. Of the group's images the
// exact 32x32 one with the most colours is taken, else the nearest larger, else
// the largest; an image that cannot be decoded gives way to the next best. The
// result is 32x32 with straight alpha (scaled when the chosen image has another
// size). Nothing when the file has no icon or is damaged; never reads outside
// `bytes`. The work is bounded whatever the file: only the first 256 entries of
// a directory count, entries naming the same image are tried once, and the
// search gives up after a few images fail to decode.
std::optional<image::Image> ReadFirstIcon(std::span<const std::uint8_t> bytes, const PngDecoder& decodePng = {});

}  // namespace formats
