// Device-independent bitmaps: the pixel format inside BMP files, .ico files and
// program icons. One decoder for all of them: 1, 2, 4, 8, 16, 24 and 32 bits
// per pixel, palettes, bit fields, RLE4 and RLE8, bottom-up and top-down, and
// the Windows and OS/2 info headers.
#pragma once

#include <array>
#include <cstdint>

#include "ByteReader.h"
#include "Image.h"

namespace formats {

// The largest width or height of a bitmap, and the most pixels it may have
// (256 MB once decoded).
inline constexpr std::int64_t kMaxDibSide = 16384;
inline constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 26;

// The compression field of the info header.
enum class DibCompression : std::uint32_t {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    Jpeg = 4,
    Png = 5,
    AlphaBitFields = 6,
};

// What an info header says, checked: a bitmap this decoder can draw.
struct DibHeader {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // the number of rows, always positive here
    bool topDown = false;
    int bitsPerPixel = 0;
    DibCompression compression = DibCompression::Rgb;
    std::uint32_t coloursUsed = 0;
    std::uint32_t paletteEntrySize = 4;  // 3 with the OS/2 1.x header
    // Red, green, blue and alpha masks of 16- and 32-bit pixels (the defaults
    // when the bitmap has no bit fields; alpha 0 when it has none).
    std::array<std::uint32_t, 4> masks{};
    std::uint64_t paletteAt = 0;  // just after the header and its masks
};

// How the pixels of a bitmap become an image.
struct DibRules {
    // Pixels take their alpha from the alpha mask, or without one from the fourth
    // byte of 32-bit pixels (icons); otherwise every pixel is opaque (pictures).
    bool alpha = false;
    // A colour index past the palette is an error; otherwise it draws black.
    bool strictPalette = true;
};

// Reads the info header at `at` and checks it: a header size this decoder knows,
// a size within kMaxDibSide and kMaxDibPixels, one plane, a depth and compression
// it can decode (an embedded JPEG or PNG is refused as such). `rowsFactor` is 2 for
// icon images, whose header counts the mask rows too. Throws FormatError saying
// what is wrong.
DibHeader ReadDibHeader(const ByteReader& in, std::uint64_t at, int rowsFactor = 1);

// The number of palette entries the header declares (0 above 8 bits per pixel);
// throws FormatError when it declares more than its depth allows.
std::uint32_t DibPaletteColours(const DibHeader& header);

// Throws FormatError unless the bytes from `pixelsAt` can hold the picture's
// pixels: all its rows when uncompressed, and for RLE at least one byte for
// every 256 pixels (beyond the first 65,536). Cheap: meant to run before the
// picture is allocated.
void CheckDibData(const ByteReader& in, const DibHeader& header, std::uint64_t pixelsAt);

// The bytes that uncompressed rows of the bitmap take, padding included.
std::uint64_t DibRowBytes(std::int64_t width, int bitsPerPixel);

// Decodes the pixels at `pixelsAt`, with the first `paletteColours` entries of the
// palette, into `out`, which must already be width x height. Throws FormatError
// when they, or the palette, do not lie inside `in` or are damaged.
void DecodeDibPixels(const ByteReader& in, const DibHeader& header, std::uint32_t paletteColours, std::uint64_t pixelsAt,
                     const DibRules& rules, image::Image& out);

}  // namespace formats
