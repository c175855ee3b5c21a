// Builds Windows bitmaps byte by byte for the reader's tests: any depth, header
// size and row order, with fields that a test may then damage on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Image.h"

namespace picturetest {

// Turns a BmpLayout into two matching results: Build writes the bitmap file as bytes, and Expected
// gives the picture a reader should get from them. Both take their pixels from the same pattern
// functions, by palette index up to 8 bits per pixel and by direct colour above that, so a change
// to a pattern reaches both sides. Build first works out the sizes, then fills one zeroed buffer
// with headers, masks, palette and rows. The offset constants let a caller overwrite single fields
// afterwards.
struct BmpLayout {
    int width = 4;
    int height = 3;
    int bitsPerPixel = 8;
    std::uint32_t headerSize = 40;  // 40, 52, 56, 108 or 124
    bool topDown = false;
    bool bitFields = false;          // 32 bits only: BI_BITFIELDS with the masks below
    std::uint32_t redMask = 0x00FF0000u;
    std::uint32_t greenMask = 0x0000FF00u;
    std::uint32_t blueMask = 0x000000FFu;
    std::uint32_t paletteSize = 0;   // 0: the full palette of the depth
    bool lastRowPadding = true;
};

// Field offsets from the start of the file, for tests that damage them.
inline constexpr std::size_t kPixelOffsetAt = 10;
inline constexpr std::size_t kHeaderSizeAt = 14;
inline constexpr std::size_t kWidthAt = 18;
inline constexpr std::size_t kHeightAt = 22;
inline constexpr std::size_t kPlanesAt = 26;
inline constexpr std::size_t kBitsAt = 28;
inline constexpr std::size_t kCompressionAt = 30;
inline constexpr std::size_t kColoursUsedAt = 46;

// Low byte first, as the format stores numbers. The vector must already reach past the last byte
// written, since nothing here grows it.
inline void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

// The colour of palette entry i: distinct for every index.
inline image::Rgb PaletteColour(std::uint32_t i)
{
    // The casts wrap at 256, but green, 255 - i, alone keeps entries 0 to 255 apart.
    return {static_cast<std::uint8_t>(i * 7 + 1), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 13)};
}

// A pattern that differs between neighbouring pixels, rows and columns.
inline std::uint32_t PatternIndex(int x, int y, std::uint32_t colours)
{
    // The remainder keeps the index inside the palette: x = 2, y = 1 gives 6 + 5 + 2 = 13, which
    // stays 13 with 16 colours and becomes 1 with 2.
    return static_cast<std::uint32_t>(x * 3 + y * 5 + (x * y) % 7) % colours;
}

inline image::Rgb PatternColour(int x, int y)
{
    return {static_cast<std::uint8_t>(x * 40 + y), static_cast<std::uint8_t>(y * 30 + 5), static_cast<std::uint8_t>(x * y * 11)};
}

inline std::uint32_t Colours(const BmpLayout& l)
{
    // Meant for indexed depths only: at 32 bits the shift would be undefined, so callers check the
    // depth first.
    return l.paletteSize != 0 ? l.paletteSize : 1u << l.bitsPerPixel;
}

// What a correct reader makes of Build(l).
inline image::Image Expected(const BmpLayout& l)
{
    image::Image image{l.width, l.height, {}};
    // Rows go top first whatever topDown says, because row order belongs to the file and not to
    // the picture.
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            const image::Rgb c = l.bitsPerPixel <= 8 ? PaletteColour(PatternIndex(x, y, Colours(l))) : PatternColour(x, y);
            image.argb.push_back(image::OpaquePixel(c));
        }
    }
    return image;
}

// Scales an 8-bit value to the width of the mask, rounding to nearest, and moves it there. The
// mask's bits must be contiguous. With 0x7C00, shift is 10 and max 31, so 128 becomes (3968 + 127)
// / 255 = 16, stored as 0x4000.
inline std::uint32_t Place(std::uint8_t value, std::uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const std::uint32_t max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
}

inline std::vector<std::uint8_t> Build(const BmpLayout& l)
{
    const bool indexed = l.bitsPerPixel <= 8;
    const std::uint32_t paletteBytes = indexed ? Colours(l) * 4 : 0;
    // Only the 40-byte header needs 12 extra bytes for the masks; the larger ones have room for
    // them inside.
    const std::uint32_t maskBytes = l.bitFields && l.headerSize == 40 ? 12 : 0;
    const std::uint32_t offset = 14 + l.headerSize + maskBytes + paletteBytes;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 8 bits are 40 bits, giving 71 / 32 * 4
    // = 8.
    const std::uint32_t stride = (static_cast<std::uint32_t>(l.width * l.bitsPerPixel) + 31) / 32 * 4;
    std::uint32_t dataSize = stride * static_cast<std::uint32_t>(l.height);
    if (!l.lastRowPadding) {
        // Cuts the padding after the last row in the file, 3 bytes in that example.
        dataSize -= stride - (static_cast<std::uint32_t>(l.width * l.bitsPerPixel) + 7) / 8;
    }
    std::vector<std::uint8_t> out(offset + dataSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, kPixelOffsetAt, offset);
    Put32(out, kHeaderSizeAt, l.headerSize);
    Put32(out, kWidthAt, static_cast<std::uint32_t>(l.width));
    // A negative height marks rows stored top first.
    Put32(out, kHeightAt, static_cast<std::uint32_t>(l.topDown ? -l.height : l.height));
    Put16(out, kPlanesAt, 1);
    Put16(out, kBitsAt, static_cast<std::uint32_t>(l.bitsPerPixel));
    Put32(out, kCompressionAt, l.bitFields ? 3 : 0);
    Put32(out, 34, dataSize);
    Put32(out, kColoursUsedAt, l.paletteSize);
    if (l.bitFields) {
        // Inside the larger headers, or just after a plain one: the same place.
        Put32(out, 54, l.redMask);
        Put32(out, 58, l.greenMask);
        Put32(out, 62, l.blueMask);
    }
    const std::uint32_t paletteAt = 14 + l.headerSize + maskBytes;
    for (std::uint32_t i = 0; indexed && i < Colours(l); ++i) {
        const image::Rgb c = PaletteColour(i);
        out[paletteAt + i * 4] = c.b;
        out[paletteAt + i * 4 + 1] = c.g;
        out[paletteAt + i * 4 + 2] = c.r;
    }
    for (int y = 0; y < l.height; ++y) {
        // Bottom-up files start with the lowest row: with height 3, y = 0 lands in file row 2.
        const int fileRow = l.topDown ? y : l.height - 1 - y;
        const std::size_t row = offset + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < l.width; ++x) {
            if (indexed) {
                const std::size_t bit = static_cast<std::size_t>(x * l.bitsPerPixel);
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0.
                const unsigned shift = 8u - static_cast<unsigned>(l.bitsPerPixel) - static_cast<unsigned>(bit % 8);
                // OR keeps the pixels already packed into this byte, which relies on the buffer
                // starting as zeros.
                out[row + bit / 8] = static_cast<std::uint8_t>(out[row + bit / 8] | (PatternIndex(x, y, Colours(l)) << shift));
                continue;
            }
            const image::Rgb c = PatternColour(x, y);
            const std::size_t at = row + static_cast<std::size_t>(x * l.bitsPerPixel / 8);
            if (l.bitsPerPixel == 24) {
                out[at] = c.b, out[at + 1] = c.g, out[at + 2] = c.r;
            } else {
                // Bits outside the masks carry noise that a reader must ignore.
                const std::uint32_t noise = ~(l.redMask | l.greenMask | l.blueMask) & 0xA5A5A5A5u;
                Put32(out, at, Place(c.r, l.redMask) | Place(c.g, l.greenMask) | Place(c.b, l.blueMask) | noise);
            }
        }
    }
    return out;
}

}  // namespace picturetest
