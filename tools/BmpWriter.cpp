/*
 * Builds the whole bitmap file in memory in one forward pass: headers, palette, then pixel rows.
 * Sizes and offsets are worked out before the first byte is written, so nothing is patched
 * afterwards and the writes must stay in file order. The caller must supply width * height
 * indices, because rows are read straight from that array.
 */
#include "BmpWriter.h"

namespace tools {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp8(const IndexedPicture& picture)
{
    constexpr std::uint32_t kHeaders = 14 + 40;
    constexpr std::uint32_t kPaletteBytes = 256 * 4;
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    // Rows end on a four-byte boundary: width 66 gives a stride of 68, with two filler bytes.
    const std::uint32_t stride = (width + 3) / 4 * 4;
    const std::uint32_t pixelBytes = stride * height;

    std::vector<std::uint8_t> out;
    out.reserve(kHeaders + kPaletteBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, kHeaders + kPaletteBytes + pixelBytes);
    Put32(out, 0);
    // The pixels start at 54 + 1024 = 1078, which holds because the loop below writes 256 entries
    // however short the palette is.
    Put32(out, kHeaders + kPaletteBytes);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);  // positive: bottom-up
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);  // BI_RGB
    Put32(out, pixelBytes);
    Put32(out, 3780);  // 96 dots per inch
    Put32(out, 3780);
    Put32(out, 0);  // all 256 colours
    Put32(out, 0);
    for (std::size_t i = 0; i < 256; ++i) {
        const Colour c = i < picture.palette.size() ? picture.palette[i] : Colour{};
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    // The test comes before the decrement, so the unsigned y runs from height - 1 down to 0
    // without wrapping.
    for (std::uint32_t y = height; y-- > 0;) {
        const std::uint8_t* row = picture.indices.data() + static_cast<std::size_t>(y) * width;
        out.insert(out.end(), row, row + width);
        out.insert(out.end(), stride - width, 0);
    }
    return out;
}

}  // namespace tools
