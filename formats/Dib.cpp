/*
 * Turns a device-independent bitmap into 32-bit ARGB pixels in three steps that share one
 * DibHeader. ReadDibHeader parses the header, normalises it and refuses what the decoders cannot
 * draw, so the later steps rely on its depth, compression, size and masks without testing them
 * again. DibPaletteColours then gives the palette length, from which a caller can work out where
 * pixels start, and DecodeDibPixels loads that palette and hands over to the run-length or the
 * uncompressed decoder. Both decoders walk rows in file order and leave the flip to OutputRow.
 * Failures leave as FormatError, possibly with the output image partly written.
 */
#include "Dib.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace formats {
namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x BITMAPCOREHEADER
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kV2HeaderSize = 52;    // adds the red, green and blue masks
constexpr std::uint32_t kV3HeaderSize = 56;    // adds the alpha mask
// The shortest header that still contains the bit count, which ends at byte 16; later fields may
// be absent.
constexpr std::uint32_t kOs2MinHeaderSize = 16;
constexpr std::uint32_t kOs2MaxHeaderSize = 64;  // OS/2 2.x BITMAPINFOHEADER2, which may be cut short
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;
// A run of two bytes draws at most 255 pixels, so real RLE data is never much
// smaller than that; a tiny file claiming a huge picture (drawn by its jumps
// and line ends alone) is refused before its pixels are allocated.
constexpr std::uint64_t kMostPixelsPerRleByte = 256;
// A flat allowance on top of the ratio, so that small pictures pass however short their data is:
// 256 x 256 is exactly 65536 pixels.
constexpr std::uint64_t kRlePixelsAnyway = 65536;
// In OS/2 2.x headers these compression values mean something else.
constexpr std::uint32_t kOs2Huffman = 3;
constexpr std::uint32_t kOs2Rle24 = 4;

std::string Dimensions(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Prints eight digits, leading zeros included: 0x7C00 becomes 0x00007C00.
std::string Hex(std::uint32_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += kDigits[(value >> shift) & 0xFu];
    }
    return text;
}

// Sizes 40, 52 and 56 fall inside the OS/2 range but belong to Windows headers, so they are carved
// out. The answer matters beyond the size check: compression 3 means Huffman in a 64-byte header
// and bit fields in a 40-byte one.
bool IsOs2Version2(std::uint32_t headerSize)
{
    return headerSize >= kOs2MinHeaderSize && headerSize <= kOs2MaxHeaderSize && headerSize != kInfoHeaderSize &&
           headerSize != kV2HeaderSize && headerSize != kV3HeaderSize;
}

// One colour channel of a 16- or 32-bit pixel described by a bit mask, scaled to 0..255.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : mask_(mask)
    {
        if (mask != 0) {
            // countr_zero finds the lowest set bit, so max_ is the largest value the channel can
            // hold. For 0x7C00 the shift is 10 and max_ is 31. A zero mask leaves both at 0, which
            // marks the channel as absent.
            shift_ = std::countr_zero(mask);
            max_ = mask >> shift_;
        }
    }
    [[nodiscard]] bool Present() const { return max_ != 0; }
    [[nodiscard]] std::uint8_t Of(std::uint32_t pixel) const
    {
        if (max_ == 0) {
            return 0;
        }
        // Eight-bit channels need no scaling, which spares the division for the usual 32-bit
        // layouts.
        if (max_ == 0xFFu) {
            return static_cast<std::uint8_t>((pixel & mask_) >> shift_);
        }
        // Adding half of max_ rounds to the nearest step: 16 of 31 gives (4080 + 15) / 31 = 132,
        // and 31 of 31 gives 255. The 64-bit type is needed because a mask wider than 24 bits
        // would overflow 32 bits when multiplied by 255.
        const std::uint64_t value = (pixel & mask_) >> shift_;
        return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint32_t max_ = 0;
};

// Accepts masks that are each one unbroken run of bits, lie within the pixel and do not overlap.
// Single zero masks are allowed and make their channel read as 0, but at least one of red, green
// and blue must be set; alpha alone is not enough.
void CheckMasks(const DibHeader& h)
{
    std::uint32_t seen = 0;
    // The shift is done in 64 bits; for 16-bit pixels it gives 0xFFFF.
    const std::uint64_t pixelMask = h.bitsPerPixel >= 32 ? 0xFFFFFFFFu : (std::uint64_t{1} << h.bitsPerPixel) - 1;
    for (const std::uint32_t mask : h.masks) {
        if (mask == 0) {
            continue;
        }
        const std::uint32_t bits = mask >> std::countr_zero(mask);
        // A run of ones plus one shares no bit with itself: 0x7C00 shifts down to 0x1F, and 0x1F &
        // 0x20 is 0. With a gap, 0x5C00 shifts down to 0x17, and 0x17 & 0x18 leaves 0x10.
        if ((bits & (bits + 1)) != 0) {
            throw FormatError("色のビットマスクが連続していません (" + Hex(mask) + ")");
        }
        if ((mask & ~pixelMask) != 0) {
            throw FormatError("色のビットマスク (" + Hex(mask) + ") が " + std::to_string(h.bitsPerPixel) +
                              " ビットの画素からはみ出しています");
        }
        if ((mask & seen) != 0) {
            throw FormatError("色のビットマスクが重なっています (" + Hex(mask) + ")");
        }
        seen |= mask;
    }
    if (h.masks[0] == 0 && h.masks[1] == 0 && h.masks[2] == 0) {
        throw FormatError("色のビットマスクがすべて 0 です");
    }
}

// The raw number comes along only for the messages. Passing this check guarantees that RLE bitmaps
// have 4 or 8 bits, and so a palette, and that masks come only with 16 or 32 bits; the decoders
// depend on both.
void CheckDepthAndCompression(const DibHeader& h, std::uint32_t rawCompression)
{
    // An embedded picture says 0 bits per pixel: name what it is instead.
    if (h.compression == DibCompression::Jpeg) {
        throw FormatError("JPEG 画像を埋め込んだ BMP には対応していません");
    }
    if (h.compression == DibCompression::Png) {
        throw FormatError("PNG 画像を埋め込んだ BMP には対応していません");
    }
    switch (h.bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: throw FormatError("対応していない色の深さです (" + std::to_string(h.bitsPerPixel) + " ビット)");
    }
    bool fits = false;
    switch (h.compression) {
    case DibCompression::Rgb: fits = true; break;
    case DibCompression::Rle8: fits = h.bitsPerPixel == 8; break;
    case DibCompression::Rle4: fits = h.bitsPerPixel == 4; break;
    case DibCompression::BitFields:
    case DibCompression::AlphaBitFields: fits = h.bitsPerPixel == 16 || h.bitsPerPixel == 32; break;
    // Reached by numbers with no enumerator, since the header's value is cast to the enum
    // unchecked.
    default: throw FormatError("対応していない圧縮方式です (方式 " + std::to_string(rawCompression) + ")");
    }
    if (!fits) {
        throw FormatError("圧縮方式 " + std::to_string(rawCompression) + " は " + std::to_string(h.bitsPerPixel) +
                          " ビットの画像には使えません");
    }
}

// The palette as opaque pixels.
std::vector<std::uint32_t> ReadPalette(const ByteReader& in, const DibHeader& h, std::uint32_t colours)
{
    // The entry size is 3 or 4 bytes depending on the header, so 256 colours take 768 or 1024
    // bytes.
    const std::uint64_t bytes = std::uint64_t{colours} * h.paletteEntrySize;
    if (!in.Holds(h.paletteAt, bytes)) {
        throw FormatError("パレットの途中でファイルが終わっています (" + std::to_string(colours) + " 色)");
    }
    const auto table = in.Span(h.paletteAt, bytes);
    std::vector<std::uint32_t> palette(colours);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::size_t at = i * h.paletteEntrySize;
        // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
        palette[i] = image::OpaquePixel({table[at + 2], table[at + 1], table[at]});
    }
    return palette;
}

// `y` is the row in file order, so in a bottom-up bitmap it counts from the bottom of the picture.
[[noreturn]] void ThrowIndexOutsidePalette(std::uint32_t index, std::size_t colours, std::int64_t x, std::int64_t y)
{
    throw FormatError("パレットにない色番号です (" + std::to_string(index) + ", パレットは " + std::to_string(colours) +
                      " 色, 位置 " + std::to_string(x) + "," + std::to_string(y) + ")");
}

// Looks palette indices up, failing or drawing black past the palette's end.
class PaletteLookup {
public:
    PaletteLookup(std::vector<std::uint32_t> palette, bool strict) : palette_(std::move(palette)), strict_(strict) {}

    // Small enough to be inlined into the loops over pixels; the message of a
    // failure is made elsewhere.
    [[nodiscard]] std::uint32_t operator()(std::uint32_t index, std::int64_t x, std::int64_t y) const
    {
        // A declared palette may be shorter than the depth allows: with 10 colours at 4 bits,
        // indices 10 to 15 end up past the end.
        if (index < palette_.size()) {
            return palette_[index];
        }
        if (strict_) {
            ThrowIndexOutsidePalette(index, palette_.size(), x, y);
        }
        return 0xFF000000u;
    }
    [[nodiscard]] std::uint32_t First() const { return palette_.empty() ? 0xFF000000u : palette_.front(); }

private:
    std::vector<std::uint32_t> palette_;
    bool strict_;
};

// The image row that holds the bitmap's row `fileRow` (rows are stored bottom-up unless top-down).
std::uint32_t* OutputRow(const DibHeader& h, image::Image& out, std::int64_t fileRow)
{
    const std::int64_t y = h.topDown ? fileRow : h.height - 1 - fileRow;
    return out.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(h.width);
}

// One row of palette indices of `Bits` bits each, the first in the high bits of a byte.
template <unsigned Bits>
void DecodeIndexedRow(std::span<const std::uint8_t> row, std::size_t width, const PaletteLookup& palette,
                      std::int64_t fileRow, std::uint32_t* target)
{
    constexpr unsigned kPerByte = 8 / Bits;
    constexpr std::uint32_t kIndexMask = (1u << Bits) - 1;
    for (std::size_t x = 0; x < width; ++x) {
        // At 4 bits, pixel 0 uses shift 4 and pixel 1 shift 0. At 1 bit, pixel 10 is in byte 1
        // with shift 8 - 1 - 2 = 5.
        const unsigned shift = 8 - Bits - static_cast<unsigned>(x % kPerByte) * Bits;
        const std::uint32_t index = (std::uint32_t{row[x / kPerByte]} >> shift) & kIndexMask;
        target[x] = palette(index, static_cast<std::int64_t>(x), fileRow);
    }
}

void DecodeUncompressed(const ByteReader& in, const DibHeader& h, std::uint64_t pixelsAt, const DibRules& rules,
                        const PaletteLookup* palette, image::Image& out)
{
    // Has to come before the loop, which works out row offsets on the basis that all the rows fit.
    CheckDibData(in, h, pixelsAt);
    const std::uint64_t stride = DibRowBytes(h.width, h.bitsPerPixel);
    // The last row without its padding, because a file may end right after its final pixel; the
    // loop asks for the full stride only for the rows before it.
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.bitsPerPixel) + 7) / 8;
    const Channel red(h.masks[0]);
    const Channel green(h.masks[1]);
    const Channel blue(h.masks[2]);
    const Channel alpha(h.masks[3]);
    const auto bpp = static_cast<unsigned>(h.bitsPerPixel);
    const auto width = static_cast<std::size_t>(h.width);
    for (std::int64_t fileRow = 0; fileRow < h.height; ++fileRow) {
        const auto row = in.Span(pixelsAt + stride * static_cast<std::uint64_t>(fileRow), fileRow + 1 < h.height ? stride : lastRow);
        std::uint32_t* target = OutputRow(h, out, fileRow);
        switch (bpp) {
        case 24:
            for (std::size_t x = 0; x < width; ++x) {
                // Bytes are stored blue, green, red.
                target[x] = image::OpaquePixel({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            }
            break;
        case 16:
        case 32:
            for (std::size_t x = 0; x < width; ++x) {
                std::uint32_t pixel = 0;
                if (bpp == 16) {
                    // Pixels are put together byte by byte as little-endian values, which works
                    // whatever the machine's byte order or the row's alignment.
                    pixel = std::uint32_t{row[2 * x]} | (std::uint32_t{row[2 * x + 1]} << 8);
                } else {
                    pixel = std::uint32_t{row[4 * x]} | (std::uint32_t{row[4 * x + 1]} << 8) |
                            (std::uint32_t{row[4 * x + 2]} << 16) | (std::uint32_t{row[4 * x + 3]} << 24);
                }
                // Opaque unless the rules ask for alpha. A declared alpha mask wins over the top
                // byte, and 16-bit pixels without such a mask stay opaque. For icons with all-zero
                // alpha bytes, DecodeIconBitmap later sets the alpha from the icon's mask.
                std::uint32_t a = 0xFFu;
                if (rules.alpha && alpha.Present()) {
                    a = alpha.Of(pixel);
                } else if (rules.alpha && bpp == 32) {
                    a = pixel >> 24;
                }
                target[x] = (a << 24) | (std::uint32_t{red.Of(pixel)} << 16) | (std::uint32_t{green.Of(pixel)} << 8) |
                            std::uint32_t{blue.Of(pixel)};
            }
            break;
        // The palette pointer is null above 8 bits per pixel, so only these indexed cases may
        // dereference it.
        case 8: DecodeIndexedRow<8>(row, width, *palette, fileRow, target); break;
        case 4: DecodeIndexedRow<4>(row, width, *palette, fileRow, target); break;
        case 2: DecodeIndexedRow<2>(row, width, *palette, fileRow, target); break;
        // Only 1 bit is left here, since ReadDibHeader refuses depths not listed in
        // CheckDepthAndCompression.
        default: DecodeIndexedRow<1>(row, width, *palette, fileRow, target); break;
        }
    }
}

// RLE8 and RLE4: runs of one index (two alternating ones in RLE4), literal runs
// padded to 16 bits, and escapes for the end of a line, of the bitmap, and a
// jump ahead. Pixels the data never reaches keep the palette's first colour.
void DecodeRunLength(const ByteReader& in, const DibHeader& h, std::uint64_t pixelsAt, const PaletteLookup& palette,
                     image::Image& out)
{
    if (pixelsAt > in.Size()) {
        throw FormatError("画素データの位置がファイルの外を指しています");
    }
    // Offsets in `data` count from the first pixel byte, so `at` starts at 0.
    const ByteReader data = in.From(pixelsAt, "RLE 圧縮の画素データが終わりの印の前に切れています");
    // Must run before decoding, as jumps and early line ends skip pixels without writing them.
    std::fill(out.argb.begin(), out.argb.end(), palette.First());
    const bool four = h.compression == DibCompression::Rle4;
    std::int64_t x = 0;
    std::int64_t row = 0;  // in file order: the bottom row first
    std::uint64_t at = 0;
    // Writers may encode a row's padding as pixels too (ImageMagick does): those
    // up to the row's four-byte boundary are dropped, further ones are an error.
    const auto paddedWidth = static_cast<std::int64_t>(DibRowBytes(h.width, h.bitsPerPixel) * 8 /
                                                       static_cast<std::uint64_t>(h.bitsPerPixel));
    // Every pixel, from runs and literals alike, goes through here, and this is where the row
    // limit is enforced: an end of line may move `row` past the last row, and that fails only if a
    // pixel follows. Padding pixels are not looked up, so their index may lie outside the palette.
    const auto put = [&](std::uint32_t index) {
        if (x >= paddedWidth || row >= h.height) {
            throw FormatError("RLE 圧縮の画素が行の端を越えています (行 " + std::to_string(row) + ")");
        }
        if (x < h.width) {
            OutputRow(h, out, row)[x] = palette(index, x, row);
        }
        ++x;
    };
    // Ends only at the end-of-bitmap escape or with an exception; filling the last row does not
    // stop it.
    for (;;) {
        const std::uint8_t count = data.U8(at);
        const std::uint8_t value = data.U8(at + 1);
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                // In RLE4 the high half comes first: count 5 with value 0x61 draws 6, 1, 6, 1, 6.
                put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0Fu) : value);
            }
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++row;
            break;
        case 1:  // end of bitmap
            return;
        case 2: {  // jump right and up
            const std::uint8_t right = data.U8(at);
            const std::uint8_t up = data.U8(at + 1);
            at += 2;
            x += right;
            row += up;
            // The position just past the last row is accepted at column 0, where an end-of-bitmap
            // escape can still follow. The column is held to the real width here, not the padded
            // one.
            if (x > h.width || row > h.height || (row == h.height && x > 0)) {
                throw FormatError("RLE 圧縮の移動が画像の外を指しています");
            }
            break;
        }
        default: {  // a literal run of `value` pixels, padded to 16 bits
            // Escape values 0 to 2 are taken, so literal runs have 3 to 255 pixels. In RLE4 two
            // pixels share a byte, rounded up: 5 pixels take 3 bytes.
            const std::uint64_t bytes = four ? (value + 1u) / 2 : value;
            const auto literal = data.Span(at, bytes);
            for (unsigned i = 0; i < value; ++i) {
                put(four ? ((i % 2 == 0) ? literal[i / 2] >> 4 : literal[i / 2] & 0x0Fu) : literal[i]);
            }
            // Rounds up to an even count, so 3 bytes of literals advance by 4 and the next pair is
            // read from the right place.
            at += (bytes + 1) / 2 * 2;
            break;
        }
        }
    }
}

}  // namespace

void CheckDibData(const ByteReader& in, const DibHeader& h, std::uint64_t pixelsAt)
{
    // A start past the end counts as no data; plain subtraction would wrap round to a huge number.
    const std::uint64_t remaining = pixelsAt <= in.Size() ? in.Size() - pixelsAt : 0;
    const std::uint64_t pixels = static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.height);
    if (h.compression == DibCompression::Rle4 || h.compression == DibCompression::Rle8) {
        // A 1000 x 1000 picture needs at least 3651 bytes: 3650 x 256 + 65536 is 999936, still
        // short of a million.
        if (pixels > kMostPixelsPerRleByte * remaining + kRlePixelsAnyway) {
            throw FormatError("RLE 圧縮の画素データが画像の大きさ (" + Dimensions(h.width, h.height) + ") に比べて少なすぎます (" +
                              std::to_string(remaining) + " バイト)");
        }
        return;
    }
    const std::uint64_t stride = DibRowBytes(h.width, h.bitsPerPixel);
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.bitsPerPixel) + 7) / 8;
    // Relies on a height of at least 1, which ReadDibHeader ensures. Three 24-bit pixels by 2 rows
    // need 12 + 9 = 21 bytes.
    const std::uint64_t needed = stride * static_cast<std::uint64_t>(h.height - 1) + lastRow;
    if (needed > remaining) {
        throw FormatError("画素データが足りません (" + Dimensions(h.width, h.height) + " に " + std::to_string(needed) +
                          " バイト必要, 残りは " + std::to_string(remaining) + " バイト)");
    }
}

std::uint64_t DibRowBytes(std::int64_t width, int bitsPerPixel)
{
    // Rounds the bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12
    // bytes, the last 3 of them padding.
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

DibHeader ReadDibHeader(const ByteReader& in, std::uint64_t at, int rowsFactor)
{
    // The size field has to be readable before it can tell how long the rest of the header is.
    if (!in.Holds(at, 4)) {
        throw FormatError("情報ヘッダの途中でファイルが終わっています");
    }
    DibHeader h;
    h.headerSize = in.U32(at);
    const bool core = h.headerSize == kCoreHeaderSize;
    const bool os2 = IsOs2Version2(h.headerSize);
    if (!core && !os2 && h.headerSize != kInfoHeaderSize && h.headerSize != kV2HeaderSize &&
        h.headerSize != kV3HeaderSize && h.headerSize != kV4HeaderSize && h.headerSize != kV5HeaderSize) {
        throw FormatError("対応していない情報ヘッダの大きさです (" + std::to_string(h.headerSize) + " バイト)");
    }
    if (!in.Holds(at, h.headerSize)) {
        throw FormatError("情報ヘッダの途中でファイルが終わっています");
    }
    // Fields past a short OS/2 2.x header read as 0.
    const ByteReader header = in.Sub(at, h.headerSize, "情報ヘッダの途中でファイルが終わっています");
    const auto field32 = [&](std::uint64_t offset) { return header.Holds(offset, 4) ? header.U32(offset) : 0u; };

    std::int64_t height = 0;
    std::uint16_t planes = 0;
    std::uint32_t rawCompression = 0;
    // The 12-byte header has unsigned 16-bit sizes, so it can never be top-down, and no
    // compression or colour count, which stay 0.
    if (core) {
        h.width = header.U16(4);
        height = header.U16(6);
        planes = header.U16(8);
        h.bitsPerPixel = header.U16(10);
        h.paletteEntrySize = 3;
    } else {
        // Fields up to byte 16 are read directly because every accepted header other than the
        // 12-byte one is at least that long.
        h.width = header.I32(4);
        height = header.I32(8);
        planes = header.U16(12);
        h.bitsPerPixel = header.U16(14);
        rawCompression = field32(16);
        h.coloursUsed = field32(32);
    }
    // These two checks come before the cast below, which would turn 3 and 4 into BitFields and
    // Jpeg.
    if (os2 && rawCompression == kOs2Huffman) {
        throw FormatError("OS/2 の Huffman 圧縮には対応していません");
    }
    if (os2 && rawCompression == kOs2Rle24) {
        throw FormatError("OS/2 の RLE24 圧縮には対応していません");
    }
    h.compression = static_cast<DibCompression>(rawCompression);
    // A negative height means rows run top-down. The sign is kept here before the height is made
    // positive; 64 bits let even the lowest 32-bit value be negated. With a factor of 2, a header
    // height of 64 gives 32 rows.
    h.topDown = height < 0;
    h.height = (height < 0 ? -height : height) / rowsFactor;
    if (h.width <= 0 || h.height <= 0) {
        throw FormatError("幅か高さが 0 以下です (" + Dimensions(h.width, height) + ")");
    }
    // Both limits apply: at the full width of 16384, the pixel limit leaves room for 4096 rows.
    if (h.width > kMaxDibSide || h.height > kMaxDibSide || h.width * h.height > kMaxDibPixels) {
        throw FormatError("画像が大きすぎます (" + Dimensions(h.width, h.height) + ")");
    }
    if (planes != 1) {
        throw FormatError("面の数が 1 ではありません (" + std::to_string(planes) + ")");
    }
    CheckDepthAndCompression(h, rawCompression);
    if (h.topDown && (h.compression == DibCompression::Rle4 || h.compression == DibCompression::Rle8)) {
        throw FormatError("RLE 圧縮の画像は上から下への並びにできません");
    }

    h.paletteAt = at + h.headerSize;
    if (h.bitsPerPixel == 16) {
        // Five bits per channel with the top bit unused. These defaults stand unless bit fields
        // replace them below.
        h.masks = {0x7C00u, 0x03E0u, 0x001Fu, 0};
    } else if (h.bitsPerPixel == 32) {
        h.masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
    }
    if (h.compression == DibCompression::BitFields || h.compression == DibCompression::AlphaBitFields) {
        const bool withAlpha = h.compression == DibCompression::AlphaBitFields;
        if (h.headerSize == kInfoHeaderSize) {
            // A plain info header keeps the masks just after it.
            const std::uint64_t count = withAlpha ? 4 : 3;
            if (!in.Holds(h.paletteAt, count * 4)) {
                throw FormatError("色のビットマスクの途中でファイルが終わっています");
            }
            for (std::uint64_t i = 0; i < count; ++i) {
                h.masks[i] = in.U32(h.paletteAt + 4 * i);
            }
            // The palette starts after the masks, so it moves by 12 or 16 bytes; icon pixels are
            // located from this offset too.
            h.paletteAt += count * 4;
        } else {
            // Longer headers contain the masks themselves, so the palette offset stays. A 52-byte
            // header ends before the alpha mask, which then reads as 0.
            h.masks = {field32(40), field32(44), field32(48), field32(52)};
        }
        CheckMasks(h);
    } else if (h.headerSize >= kV3HeaderSize && !os2 && h.bitsPerPixel == 32) {
        // Larger headers may give an alpha mask to plain 32-bit pixels.
        h.masks[3] = field32(52) & 0xFF000000u;
    }
    return h;
}

// A count of 0 stands for a full palette: 4 bits with 0 declared gives 16 colours, while 17 is
// refused. Above 8 bits the declared count is ignored.
std::uint32_t DibPaletteColours(const DibHeader& header)
{
    if (header.bitsPerPixel > 8) {
        return 0;
    }
    const std::uint32_t most = 1u << header.bitsPerPixel;
    const std::uint32_t declared = header.coloursUsed == 0 ? most : header.coloursUsed;
    if (declared > most) {
        throw FormatError("パレットの色数が多すぎます (" + std::to_string(declared) + " 色, " +
                          std::to_string(header.bitsPerPixel) + " ビットでは最大 " + std::to_string(most) + " 色)");
    }
    return declared;
}

void DecodeDibPixels(const ByteReader& in, const DibHeader& header, std::uint32_t paletteColours, std::uint64_t pixelsAt,
                     const DibRules& rules, image::Image& out)
{
    std::optional<PaletteLookup> palette;
    if (header.bitsPerPixel <= 8) {
        // The lookup is therefore never empty, and the run-length decoder always has a first
        // colour to fill with.
        if (paletteColours == 0) {
            throw FormatError("パレットがありません");
        }
        palette.emplace(ReadPalette(in, header, paletteColours), rules.strictPalette);
    }
    if (header.compression == DibCompression::Rle4 || header.compression == DibCompression::Rle8) {
        // Dereferencing is valid because RLE is accepted only at 4 and 8 bits, where the palette
        // was made above. The alpha rule is not passed on, so these pixels are always opaque.
        DecodeRunLength(in, header, pixelsAt, *palette, out);
    } else {
        DecodeUncompressed(in, header, pixelsAt, rules, palette ? &*palette : nullptr, out);
    }
}

}  // namespace formats
