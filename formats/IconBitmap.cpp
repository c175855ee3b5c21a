#include "IconBitmap.h"

#include <algorithm>

#include "ByteReader.h"
#include "Dib.h"

namespace formats {
namespace {

constexpr const char* kDamage = "アイコンの画像が壊れています";

struct Layout {
    DibHeader header;
    std::uint32_t paletteColours = 0;
    std::uint64_t pixelsAt = 0;
    std::uint64_t maskAt = 0;
    std::uint64_t maskRowBytes = 0;
    bool alphaFromPixels = false;  // a 32-bit image with alpha: no mask needed
};

// Whether any fourth byte of the 32-bit pixel rows is not 0.
bool AnyAlpha(std::span<const std::uint8_t> pixels)
{
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 0) {
            return true;
        }
    }
    return false;
}

// The parts of the bitmap, every one checked to lie inside its `size` bytes, of
// which `in` holds at least the header. Whether a 32-bit image needs its mask is
// known only from its pixels: without `lookAtPixels` such a mask is not checked;
// with it, `in` must hold the whole bitmap.
Layout ReadLayout(const ByteReader& in, std::uint64_t size, bool lookAtPixels)
{
    const auto require = [size](std::uint64_t at, std::uint64_t length) {
        if (at > size || length > size - at) {
            throw FormatError(kDamage);
        }
    };
    Layout layout;
    DibHeader& h = layout.header;
    h = ReadDibHeader(in, 0, 2);  // the height counts the mask rows too
    if (h.width > kMaxIconSide || h.height > kMaxIconSide || h.topDown ||
        (h.compression != DibCompression::Rgb && h.compression != DibCompression::BitFields &&
         h.compression != DibCompression::AlphaBitFields)) {
        throw FormatError(kDamage);
    }
    layout.paletteColours = DibPaletteColours(h);
    layout.pixelsAt = h.paletteAt + std::uint64_t{layout.paletteColours} * h.paletteEntrySize;
    const std::uint64_t pixelBytes = DibRowBytes(h.width, h.bitsPerPixel) * static_cast<std::uint64_t>(h.height);
    require(layout.pixelsAt, pixelBytes);
    layout.maskAt = layout.pixelsAt + pixelBytes;
    layout.maskRowBytes = DibRowBytes(h.width, 1);
    if (h.bitsPerPixel == 32 && !lookAtPixels) {
        return layout;
    }
    layout.alphaFromPixels = h.bitsPerPixel == 32 && AnyAlpha(in.Span(layout.pixelsAt, pixelBytes));
    if (!layout.alphaFromPixels) {
        require(layout.maskAt, layout.maskRowBytes * static_cast<std::uint64_t>(h.height));
    }
    return layout;
}

}  // namespace

std::optional<IconBitmapInfo> ReadIconBitmapInfo(std::span<const std::uint8_t> head, std::uint64_t size)
{
    try {
        const Layout layout = ReadLayout(ByteReader(head.first(static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), size))), kDamage),
                                         size, false);
        return IconBitmapInfo{static_cast<int>(layout.header.width), static_cast<int>(layout.header.height),
                              layout.header.bitsPerPixel};
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::optional<image::Image> DecodeIconBitmap(std::span<const std::uint8_t> bytes)
{
    try {
        const ByteReader in(bytes, kDamage);
        const Layout layout = ReadLayout(in, in.Size(), true);
        const DibHeader& h = layout.header;
        image::Image icon;
        icon.width = static_cast<int>(h.width);
        icon.height = static_cast<int>(h.height);
        icon.argb.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height));
        DecodeDibPixels(in, h, layout.paletteColours, layout.pixelsAt, DibRules{.alpha = true, .strictPalette = false}, icon);
        if (layout.alphaFromPixels) {
            return icon;
        }
        // Rows of the mask are stored bottom-up like the colours.
        for (int y = 0; y < icon.height; ++y) {
            const auto mask = in.Span(layout.maskAt + layout.maskRowBytes * static_cast<std::uint64_t>(icon.height - 1 - y),
                                      layout.maskRowBytes);
            for (int x = 0; x < icon.width; ++x) {
                std::uint32_t& pixel = icon.argb[icon.Index(x, y)];
                const auto column = static_cast<std::size_t>(x);
                const bool transparent = ((mask[column / 8] >> (7 - column % 8)) & 1) != 0;
                pixel = transparent ? (pixel & 0x00FFFFFFu) : (pixel | 0xFF000000u);
            }
        }
        return icon;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

}  // namespace formats
