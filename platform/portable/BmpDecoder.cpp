// Decodes Windows bitmaps held in memory. Every size, offset and palette index
// is checked against the buffer before it is used, so a damaged or hostile file
// ends in a PictureError and never in a read past the end.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "PictureFiles.h"

namespace platform {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kV2HeaderSize = 52;    // adds the red, green and blue masks
constexpr std::uint32_t kV3HeaderSize = 56;    // adds the alpha mask
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;     // BI_BITFIELDS
constexpr std::int64_t kMaxSide = 16384;
// This bites before kMaxSide does for large squares: 16384 x 4096 is exactly 2^26 pixels and
// passes, while 16384 x 16384 is refused.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;  // 256 MB of decoded pixels

[[noreturn]] void Fail(const std::string& what)
{
    throw PictureError("BMP画像を読めません: " + what);
}

// Little-endian reads at a position already checked against the buffer.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    // Callers pass the end of a range, in 64 bits so that sums of 32-bit file fields cannot wrap.
    // The readers below index without a check of their own, so a Require or an equivalent test has
    // to cover each position first.
    void Require(std::uint64_t end, const char* what) const
    {
        if (end > bytes_.size()) {
            Fail(std::string(what) + "の途中でファイルが終わっています (" + std::to_string(bytes_.size()) +
                 " バイト, 必要 " + std::to_string(end) + " バイト)");
        }
    }
    [[nodiscard]] std::uint8_t U8(std::size_t at) const { return bytes_[at]; }
    [[nodiscard]] std::uint16_t U16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    [[nodiscard]] std::uint32_t U32(std::size_t at) const
    {
        // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
        // more would be shifted into the sign bit.
        return std::uint32_t{bytes_[at]} | (std::uint32_t{bytes_[at + 1]} << 8) |
               (std::uint32_t{bytes_[at + 2]} << 16) | (std::uint32_t{bytes_[at + 3]} << 24);
    }
    [[nodiscard]] std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }

private:
    std::span<const std::uint8_t> bytes_;
};

// One colour channel of a 32-bit pixel described by a bit mask, scaled to 0..255.
class Channel {
public:
    Channel() = default;
    // Splits the mask into a shift and a maximum value. Mask 0x0000F800 gives shift 11 and maximum
    // 31.
    explicit Channel(std::uint32_t mask) : mask_(mask)
    {
        // A zero mask must stop here, since countr_zero would give 32 and shifting a 32-bit value
        // that far is undefined. max_ stays 0, which makes Of return 0 for the channel.
        if (mask == 0) {
            return;
        }
        shift_ = std::countr_zero(mask);
        const std::uint32_t bits = mask >> shift_;
        // A run of ones plus one shares no bit with the run: 0x1F & 0x20 is 0. A mask with a gap,
        // such as 0xF0F0, becomes 0xF0F, and 0xF0F & 0xF10 is not 0.
        if ((bits & (bits + 1)) != 0) {
            Fail("色のビットマスクが連続していません (" + std::to_string(mask) + ")");
        }
        max_ = bits;
    }
    [[nodiscard]] std::uint8_t Of(std::uint32_t pixel) const
    {
        if (max_ == 0) {
            return 0;
        }
        const std::uint64_t value = (pixel & mask_) >> shift_;
        // Adding half of max_ rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132.
        // The 64-bit value keeps the product from overflowing for wide masks.
        return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    std::uint32_t max_ = 0;
};

// ReadHeader has already checked the sizes, depth and compression here. pixelOffset and
// coloursUsed are still raw file values, which DecodeBmp and ReadPalette check.
struct Header {
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive here
    bool topDown = false;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
};

Header ReadHeader(const Bytes& in)
{
    in.Require(kFileHeaderSize, "ファイルヘッダ");
    if (in.U8(0) != 'B' || in.U8(1) != 'M') {
        Fail("先頭が \"BM\" ではありません");
    }
    Header h;
    h.pixelOffset = in.U32(10);
    // Only the size field is required at first, because it decides how many more bytes the header
    // must have.
    in.Require(kFileHeaderSize + 4, "情報ヘッダ");
    h.headerSize = in.U32(kFileHeaderSize);
    if (h.headerSize != kInfoHeaderSize && h.headerSize != kV2HeaderSize && h.headerSize != kV3HeaderSize &&
        h.headerSize != kV4HeaderSize && h.headerSize != kV5HeaderSize) {
        Fail("対応していない情報ヘッダの大きさです (" + std::to_string(h.headerSize) + " バイト)");
    }
    in.Require(std::uint64_t{kFileHeaderSize} + h.headerSize, "情報ヘッダ");

    const std::size_t info = kFileHeaderSize;
    h.width = in.I32(info + 4);
    // Held in 64 bits so that the smallest 32-bit value, -2147483648, can be negated below; the
    // size limit then refuses it.
    const std::int64_t height = in.I32(info + 8);
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    if (h.width <= 0 || h.height == 0) {
        Fail("幅か高さが 0 以下です (" + std::to_string(h.width) + " x " + std::to_string(height) + ")");
    }
    if (h.width > kMaxSide || h.height > kMaxSide || h.width * h.height > kMaxPixels) {
        Fail("画像が大きすぎます (" + std::to_string(h.width) + " x " + std::to_string(h.height) + ")");
    }
    if (const std::uint16_t planes = in.U16(info + 12); planes != 1) {
        Fail("面の数が 1 ではありません (" + std::to_string(planes) + ")");
    }
    h.bitsPerPixel = in.U16(info + 14);
    h.compression = in.U32(info + 16);
    h.coloursUsed = in.U32(info + 32);

    // Channel masks are accepted for 32-bit pixels only. Run-length compression is refused at each
    // depth, so the rows that DecodeBmp reads have a fixed length.
    switch (h.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (h.compression != kUncompressed) {
            Fail("圧縮された画像には対応していません (方式 " + std::to_string(h.compression) + ")");
        }
        break;
    case 32:
        if (h.compression != kUncompressed && h.compression != kBitFields) {
            Fail("圧縮された画像には対応していません (方式 " + std::to_string(h.compression) + ")");
        }
        break;
    default:
        Fail("対応していない色の深さです (" + std::to_string(h.bitsPerPixel) + " ビット)");
    }
    return h;
}

// Used for depths of 1, 4 and 8 bits, which allow at most 2, 16 and 256 colours. A stored count of
// 0 stands for the full number.
std::vector<std::uint32_t> ReadPalette(const Bytes& in, const Header& h)
{
    const std::uint32_t most = 1u << h.bitsPerPixel;
    const std::uint32_t count = h.coloursUsed == 0 ? most : h.coloursUsed;
    if (count > most) {
        Fail("パレットの色数が多すぎます (" + std::to_string(count) + " 色, " + std::to_string(h.bitsPerPixel) +
             " ビットでは最大 " + std::to_string(most) + " 色)");
    }
    const std::uint64_t start = std::uint64_t{kFileHeaderSize} + h.headerSize;
    // With a 40-byte header and 256 colours the palette runs from 54 to 1078, so pixelOffset must
    // be at least 1078.
    const std::uint64_t end = start + std::uint64_t{count} * 4;
    in.Require(end, "パレット");
    if (end > h.pixelOffset) {
        Fail("パレットが画素データの位置 (" + std::to_string(h.pixelOffset) + ") に重なっています");
    }
    std::vector<std::uint32_t> palette(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(start) + std::size_t{i} * 4;
        // An entry stores blue, green, red and one byte that is ignored, so the reads run
        // backwards to give red first.
        palette[i] = OpaquePixel({in.U8(at + 2), in.U8(at + 1), in.U8(at)});
    }
    return palette;
}

// The defaults are the channel positions of uncompressed 32-bit pixels, with blue in the lowest
// byte. The top byte is ignored.
struct Masks {
    Channel red{0x00FF0000u};
    Channel green{0x0000FF00u};
    Channel blue{0x000000FFu};
};

Masks ReadMasks(const Bytes& in, const Header& h)
{
    if (h.compression != kBitFields) {
        return {};
    }
    // A plain info header keeps the three masks just after it; the larger
    // headers hold them inside.
    const std::uint64_t at = kFileHeaderSize + kInfoHeaderSize;
    // The masks start at byte 54 in both cases. For the larger headers ReadHeader has already
    // required at least 14 + 52 = 66 bytes, which covers them; after a plain header these 12 bytes
    // have not been checked yet.
    if (h.headerSize == kInfoHeaderSize) {
        in.Require(at + 12, "色のビットマスク");
        if (at + 12 > h.pixelOffset) {
            Fail("色のビットマスクが画素データの位置に重なっています");
        }
    }
    const auto base = static_cast<std::size_t>(at);
    return {Channel{in.U32(base)}, Channel{in.U32(base + 4)}, Channel{in.U32(base + 8)}};
}

}  // namespace

// Reads the header, then the palette or masks, and proves that the whole pixel area lies in the
// buffer before it allocates the image. Throws PictureError on the first problem. The result holds
// the rows from top to bottom, whichever way the file stores them.
Image DecodeBmp(std::span<const std::uint8_t> bytes)
{
    const Bytes in(bytes);
    const Header h = ReadHeader(in);

    std::uint64_t headerEnd = std::uint64_t{kFileHeaderSize} + h.headerSize;
    // Masks after a plain header push the earliest pixel position from 54 to 66.
    if (h.compression == kBitFields && h.headerSize == kInfoHeaderSize) {
        headerEnd += 12;
    }
    if (h.pixelOffset < headerEnd) {
        Fail("画素データの位置 (" + std::to_string(h.pixelOffset) + ") がヘッダの中を指しています");
    }
    if (h.pixelOffset > in.Size()) {
        Fail("画素データの位置 (" + std::to_string(h.pixelOffset) + ") がファイルの外を指しています (" +
             std::to_string(in.Size()) + " バイト)");
    }

    const std::vector<std::uint32_t> palette = h.bitsPerPixel <= 8 ? ReadPalette(in, h) : std::vector<std::uint32_t>{};
    const Masks masks = h.bitsPerPixel == 32 ? ReadMasks(in, h) : Masks{};

    // Rows are padded to four bytes; the last row's padding may be missing.
    const std::uint64_t rowBits = static_cast<std::uint64_t>(h.width) * h.bitsPerPixel;
    // Rounds up to whole 32-bit units. A 24-bit row of 3 pixels has 72 bits, so stride is 12 while
    // rowBytes is 9.
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t rowBytes = (rowBits + 7) / 8;
    // The height is at least 1 here, so the subtraction cannot go below zero. The last row counts
    // with rowBytes instead of stride, which lets its padding be absent.
    const std::uint64_t pixelEnd = h.pixelOffset + stride * static_cast<std::uint64_t>(h.height - 1) + rowBytes;
    // This one test covers the unchecked pixel reads in the loop below. It also comes before the
    // resize, so a short file that claims a huge size is refused without the memory being
    // allocated.
    if (pixelEnd > in.Size()) {
        Fail("画素データが足りません (" + std::to_string(h.width) + " x " + std::to_string(h.height) + " に " +
             std::to_string(pixelEnd) + " バイト必要, ファイルは " + std::to_string(in.Size()) + " バイト)");
    }

    Image image;
    image.width = static_cast<int>(h.width);
    image.height = static_cast<int>(h.height);
    image.argb.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height));

    for (std::int64_t y = 0; y < h.height; ++y) {
        // A bottom-up file stores the lowest row first: with height 10, image row 0 comes from
        // file row 9.
        const std::int64_t fileRow = h.topDown ? y : h.height - 1 - y;
        const auto row = static_cast<std::size_t>(h.pixelOffset + stride * static_cast<std::uint64_t>(fileRow));
        std::uint32_t* out = image.argb.data() + static_cast<std::size_t>(y * h.width);
        for (std::int64_t x = 0; x < h.width; ++x) {
            const auto column = static_cast<std::size_t>(x);
            switch (h.bitsPerPixel) {
            case 24: {
                const std::size_t at = row + column * 3;
                out[x] = OpaquePixel({in.U8(at + 2), in.U8(at + 1), in.U8(at)});
                break;
            }
            case 32: {
                const std::uint32_t pixel = in.U32(row + column * 4);
                out[x] = OpaquePixel({masks.red.Of(pixel), masks.green.Of(pixel), masks.blue.Of(pixel)});
                break;
            }
            default: {
                // Pixels are packed from the high bits down. At 4 bits, column 2 has bit 8 and
                // shift 4, the high half of byte 1; column 3 has bit 12 and shift 0, the low half.
                const std::size_t bit = column * h.bitsPerPixel;
                const std::uint8_t byte = in.U8(row + bit / 8);
                const unsigned shift = 8 - h.bitsPerPixel - static_cast<unsigned>(bit % 8);
                const std::uint32_t index = (byte >> shift) & ((1u << h.bitsPerPixel) - 1);
                // A palette may be shorter than the depth allows: with 16 colours at 8 bits, index
                // 16 and above has no entry.
                if (index >= palette.size()) {
                    Fail("パレットにない色番号です (" + std::to_string(index) + ", パレットは " +
                         std::to_string(palette.size()) + " 色, 位置 " + std::to_string(x) + "," + std::to_string(y) +
                         ")");
                }
                out[x] = palette[index];
                break;
            }
            }
        }
    }
    return image;
}

}  // namespace platform
