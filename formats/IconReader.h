// The first icon of a Windows program or library (.exe, .dll) or of an .ico
// file, read from the file by offsets (never whole), as drawn in a 32x32 icon box.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "ByteSource.h"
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

// The largest image of an icon that is read; an entry claiming more is passed
// over. A 1024x1024 bitmap of 32 bits with its mask takes 4.2 MB.
inline constexpr std::uint64_t kMostIconImageBytes = 6 * 1024 * 1024;

// What the file is, judged by its content only (not the file name): reads its
// first 64 bytes and the 4 of the PE signature.
IconFileKind DetectIconFile(ByteSource& file);
IconFileKind DetectIconFile(std::span<const std::uint8_t> bytes);

// The first icon of the file: for a program the first icon group in resource
// directory order, for an .ico file its one directory. Of the group's images the
// exact 32x32 one with the most colours is taken, else the nearest larger, else
// the largest; an image that cannot be decoded gives way to the next best. The
// result is 32x32 with straight alpha (scaled when the chosen image has another
// size). Nothing when the file has no icon, is damaged, or a read of `file`
// fails. The file is read by offsets: its headers, the resource directories
// walked (a few blocks of 4 KB), the icon directory, the first bytes of each of
// its images and the images decoded. The work and the bytes read are bounded
// whatever the file: only the first 256 entries of a directory count, entries
// naming the same image are tried once, no image larger than
// kMostIconImageBytes is read, and the search gives up after a few images fail
// to decode.
std::optional<image::Image> ReadFirstIcon(ByteSource& file, const PngDecoder& decodePng = {});
// The same over a file held in memory.
std::optional<image::Image> ReadFirstIcon(std::span<const std::uint8_t> bytes, const PngDecoder& decodePng = {});

}  // namespace formats
