/*
 * Decodes the bitmap form of an icon image into ARGB pixels and resizes images. ReadLayout checks
 * the header and works out where the palette, colours and mask lie; the header query and the
 * decoder both start from it and so accept the same headers. The pixel helpers then read through
 * raw pointers and depend on those range checks. The mask range is left to DecodeIconBitmap,
 * because some images do not need a mask. ScaleImage works on any decoded image and uses none of
 * this layout.
 */
#include "IconBitmap.h"

#include <algorithm>

#include "LittleEndian.h"

namespace platform {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;     // BI_BITFIELDS, seen in some 32-bit icons

struct Layout {
    IconBitmapInfo info;
    std::uint64_t paletteOffset = 0;
    std::uint32_t paletteColours = 0;
    std::uint64_t pixelsOffset = 0;
    std::uint64_t pixelRowBytes = 0;
    std::uint64_t maskOffset = 0;
    std::uint64_t maskRowBytes = 0;
};

// Rows are padded to four bytes: a 1-bit row of 32 pixels takes 4 bytes, one of 33 pixels takes 8.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Gives the layout only when the header, palette and colours all lie inside the buffer. For a
// 32x32 icon at 4 bits with a 40-byte header and 16 colours, the palette is at 40, the pixels at
// 104 with 16-byte rows, and the mask at 104 + 512 = 616 with 4-byte rows.
std::optional<Layout> ReadLayout(const LittleEndianBytes& in)
{
    const auto headerSize = in.U32(0);
    const auto width = in.I32(4);
    const auto doubleHeight = in.I32(8);
    const auto bits = in.U16(14);
    const auto compression = in.U32(16);
    const auto coloursUsed = in.U32(32);
    if (!headerSize || *headerSize < kInfoHeaderSize || !in.Holds(0, *headerSize) || !width || !doubleHeight || !bits ||
        !compression || !coloursUsed) {
        return std::nullopt;
    }
    const int bpp = *bits;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return std::nullopt;
    }
    if (*compression != kUncompressed && !(*compression == kBitFields && bpp == 32)) {
        return std::nullopt;
    }
    // Icons are stored bottom-up with the mask below the colours: twice the height.
    if (*width <= 0 || *width > kMaxIconSide || *doubleHeight <= 1 || *doubleHeight / 2 > kMaxIconSide) {
        return std::nullopt;
    }
    Layout layout;
    layout.info = {*width, *doubleHeight / 2, bpp};
    std::uint64_t afterHeader = *headerSize;
    if (*compression == kBitFields && *headerSize == kInfoHeaderSize) {
        afterHeader += 12;  // the three channel masks follow a plain header
    }
    if (bpp <= 8) {
        const std::uint32_t full = 1u << bpp;
        // A count above what the depth can address is cut down, not refused: 300 colours at 8 bits
        // become 256.
        layout.paletteColours = (*coloursUsed == 0 || *coloursUsed > full) ? full : *coloursUsed;
    }
    layout.paletteOffset = afterHeader;
    layout.pixelsOffset = afterHeader + std::uint64_t{layout.paletteColours} * 4;
    layout.pixelRowBytes = RowBytes(static_cast<std::uint64_t>(*width), static_cast<std::uint64_t>(bpp));
    layout.maskOffset = layout.pixelsOffset + layout.pixelRowBytes * static_cast<std::uint64_t>(layout.info.height);
    layout.maskRowBytes = RowBytes(static_cast<std::uint64_t>(*width), 1);
    // The mask is not tested here, so a 32-bit icon with its own alpha still decodes when its mask
    // is missing.
    if (!in.Holds(layout.paletteOffset, std::uint64_t{layout.paletteColours} * 4) ||
        !in.Holds(layout.pixelsOffset, layout.pixelRowBytes * static_cast<std::uint64_t>(layout.info.height))) {
        return std::nullopt;
    }
    return layout;
}

std::uint32_t PaletteColour(std::span<const std::uint8_t> bytes, const Layout& layout, std::uint32_t index)
{
    if (index >= layout.paletteColours) {
        return 0xFF000000u;  // an index past a short palette: black
    }
    const auto* p = bytes.data() + layout.paletteOffset + std::uint64_t{index} * 4;
    return 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// `row` must point at the start of the stored row that holds the pixel, and x must be below the
// width.
std::uint32_t ColourAt(std::span<const std::uint8_t> bytes, const Layout& layout, const std::uint8_t* row, int x)
{
    switch (layout.info.bitsPerPixel) {
    // The leftmost pixel is in the highest bit: x = 10 reads byte 1 with shift 5.
    case 1: return PaletteColour(bytes, layout, (row[x / 8] >> (7 - x % 8)) & 1u);
    case 4: return PaletteColour(bytes, layout, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0Fu);
    case 8: return PaletteColour(bytes, layout, row[x]);
    case 24: {
        const auto* p = row + x * 3;
        return 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    // Only 32 bits can arrive here, since ReadLayout refuses other depths. The alpha byte is kept
    // as stored, for the decoder to judge.
    default: {
        const auto* p = row + x * 4;
        return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    }
}

}  // namespace

std::optional<IconBitmapInfo> ReadIconBitmapInfo(std::span<const std::uint8_t> bytes)
{
    const auto layout = ReadLayout(LittleEndianBytes(bytes));
    if (!layout) {
        return std::nullopt;
    }
    return layout->info;
}

std::optional<Image> DecodeIconBitmap(std::span<const std::uint8_t> bytes)
{
    const LittleEndianBytes in(bytes);
    const auto found = ReadLayout(in);
    if (!found) {
        return std::nullopt;
    }
    const Layout& layout = *found;
    const int width = layout.info.width;
    const int height = layout.info.height;
    Image image;
    image.width = width;
    image.height = height;
    image.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Image row 0 is the last one stored, hence height - 1 - y.
        const auto* row = bytes.data() + layout.pixelsOffset + layout.pixelRowBytes * static_cast<std::uint64_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t colour = ColourAt(bytes, layout, row, x);
            anyAlpha = anyAlpha || (colour >> 24) != 0;
            image.argb[static_cast<std::size_t>(y) * width + x] = colour;
        }
    }
    // The depth has to be tested as well: ColourAt gives shallower pixels alpha 255, so anyAlpha
    // is true for them although the mask must still be applied.
    const bool alphaFromPixels = layout.info.bitsPerPixel == 32 && anyAlpha;
    if (alphaFromPixels) {
        return image;
    }
    if (!in.Holds(layout.maskOffset, layout.maskRowBytes * static_cast<std::uint64_t>(height))) {
        return std::nullopt;
    }
    for (int y = 0; y < height; ++y) {
        const auto* mask = bytes.data() + layout.maskOffset + layout.maskRowBytes * static_cast<std::uint64_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t& pixel = image.argb[static_cast<std::size_t>(y) * width + x];
            const bool transparent = ((mask[x / 8] >> (7 - x % 8)) & 1u) != 0;
            // A set mask bit means transparent. Clear bits force alpha to 255, which also makes
            // pixels visible in a 32-bit image whose alpha bytes are all 0.
            pixel = transparent ? (pixel & 0x00FFFFFFu) : (pixel | 0xFF000000u);
        }
    }
    return image;
}

Image ScaleImage(const Image& source, int width, int height)
{
    Image target;
    if (source.Empty() || width <= 0 || height <= 0) {
        return target;
    }
    target.width = width;
    target.height = height;
    target.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int ty = 0; ty < height; ++ty) {
        const int y0 = static_cast<int>(static_cast<std::int64_t>(ty) * source.height / height);
        // Each target row covers source rows y0 up to but not including y1. From 48 to 32, row 0
        // covers source row 0 and row 1 covers rows 1 and 2. When enlarging, the range can come
        // out empty, so max keeps one row in it. The products are 64-bit so that large sides do
        // not overflow.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(ty + 1) * source.height / height));
        for (int tx = 0; tx < width; ++tx) {
            const int x0 = static_cast<int>(static_cast<std::int64_t>(tx) * source.width / width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(tx + 1) * source.width / width));
            std::uint64_t alpha = 0;
            std::uint64_t red = 0;
            std::uint64_t green = 0;
            std::uint64_t blue = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = source.At(x, y);
                    const std::uint64_t a = p >> 24;
                    alpha += a;
                    // Weighting by alpha keeps the hidden colour of transparent pixels out of the
                    // result. An opaque red pixel averaged with a transparent one gives alpha 128
                    // and red still 255.
                    red += a * ((p >> 16) & 0xFFu);
                    green += a * ((p >> 8) & 0xFFu);
                    blue += a * (p & 0xFFu);
                }
            }
            const std::uint64_t count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            std::uint32_t pixel = 0;
            // With no alpha at all the divisions below would be by zero; the pixel stays fully
            // transparent.
            if (alpha > 0) {
                pixel = static_cast<std::uint32_t>((alpha + count / 2) / count) << 24 |
                        static_cast<std::uint32_t>((red + alpha / 2) / alpha) << 16 |
                        static_cast<std::uint32_t>((green + alpha / 2) / alpha) << 8 |
                        static_cast<std::uint32_t>((blue + alpha / 2) / alpha);
            }
            target.argb[static_cast<std::size_t>(ty) * width + tx] = pixel;
        }
    }
    return target;
}

}  // namespace platform
