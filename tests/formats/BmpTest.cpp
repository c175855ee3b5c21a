/*
 * Builds BMP files in memory from a BmpLayout and checks that DecodeBmp turns them into the
 * expected pixels, or refuses them with a FormatError whose message names the fault. In the first
 * half one layout goes both to Build, which gives the bytes, and to Expected, which gives the
 * picture, so the two must agree on what a layout means. In the second half small files are cut
 * short or have one or more fields overwritten at known offsets. The last test cuts sound files at
 * each length below what their pixels need.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "Bmp.h"
#include "ByteReader.h"

namespace {

using picturetest::BmpLayout;
using picturetest::Build;
using picturetest::Expected;

// One layout serves as input and as reference, since the test derives both the file and the
// expected picture from it. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores and must be unique in the table.
struct WellFormed {
    const char* name;
    BmpLayout layout;
};

// Sets the fields that each case has to choose and leaves the others at the builder's defaults.
// The header size is that of the info header alone: the 14 bytes of the file header come before
// it, so with the default of 40 the headers end at byte 54.
BmpLayout Layout(int bits, int width, int height, bool topDown, std::uint32_t header = 40)
{
    BmpLayout l;
    l.bitsPerPixel = bits;
    l.width = width;
    l.height = height;
    l.topDown = topDown;
    l.headerSize = header;
    return l;
}

// Takes the layout by value and returns the changed copy, as the other With helpers do, so calls
// can be nested within a table row. A count below what the depth allows gives a short palette: 11
// colours at 4 bits leave the indices 11 to 15 without a colour.
BmpLayout WithPalette(BmpLayout l, std::uint32_t colours)
{
    l.paletteSize = colours;
    return l;
}

// Turns on bit fields and says which bits of a pixel hold each channel. Masks need not be 8 bits
// wide: 0x3FF00000, 0x000FFC00 and 0x000003FF give ten bits to each channel, which the decoder has
// to reduce to eight.
BmpLayout WithMasks(BmpLayout l, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    l.bitFields = true;
    l.redMask = r;
    l.greenMask = g;
    l.blueMask = b;
    return l;
}

// Leaves out the bytes that fill the last row up to a multiple of four. At 8 bits and width 5 a
// row takes 5 bytes padded to 8, so the file ends 3 bytes earlier and must still decode. Rows
// before the last keep their padding, because the next row's position depends on it.
BmpLayout WithoutLastPadding(BmpLayout l)
{
    l.lastRowPadding = false;
    return l;
}

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failures; without it the struct would be shown as raw bytes.
void PrintTo(const WellFormed& file, std::ostream* out) { *out << file.name; }

class DecodeWellFormed : public ::testing::TestWithParam<WellFormed> {};

// Odd widths make every depth pad its rows; two-row-or-more heights catch a
// reader that gets the row order wrong.
const WellFormed kWellFormed[] = {
    {"Mono_BottomUp_Padded", Layout(1, 13, 5, false)},
    {"Mono_TopDown", Layout(1, 9, 4, true)},
    {"Mono_Width33_TwoWordsPerRow", Layout(1, 33, 2, false)},
    {"Nibble_BottomUp", Layout(4, 7, 3, false)},
    {"Nibble_TopDown_ShortPalette", WithPalette(Layout(4, 5, 6, true), 11)},
    {"Byte_BottomUp", Layout(8, 5, 4, false)},
    {"Byte_TopDown", Layout(8, 6, 3, true)},
    {"Byte_ThreeColourPalette", WithPalette(Layout(8, 66, 3, false), 3)},
    {"Byte_V4Header", Layout(8, 3, 3, false, 108)},
    {"Byte_V5Header_TopDown", Layout(8, 4, 2, true, 124)},
    {"Byte_LastRowUnpadded", WithoutLastPadding(Layout(8, 5, 3, false))},
    {"True_BottomUp_Padded", Layout(24, 3, 2, false)},
    {"True_TopDown", Layout(24, 5, 4, true)},
    {"True_V5Header", Layout(24, 2, 3, false, 124)},
    {"True_LastRowUnpadded", WithoutLastPadding(Layout(24, 3, 2, true))},
    {"Quad_BottomUp_AlphaIgnored", Layout(32, 4, 3, false)},
    {"Quad_TopDown", Layout(32, 3, 3, true)},
    {"Quad_BitFieldsAfterInfoHeader", WithMasks(Layout(32, 3, 2, false), 0x00FF0000u, 0x0000FF00u, 0x000000FFu)},
    {"Quad_BitFieldsSwapped_V5", WithMasks(Layout(32, 4, 2, false, 124), 0x000000FFu, 0x0000FF00u, 0x00FF0000u)},
    {"Quad_BitFieldsTenBits_V3", WithMasks(Layout(32, 3, 3, true, 56), 0x3FF00000u, 0x000FFC00u, 0x000003FFu)},
    {"Quad_BitFieldsTenBits_V2", WithMasks(Layout(32, 2, 2, false, 52), 0x3FF00000u, 0x000FFC00u, 0x000003FFu)},
    {"OnePixel", Layout(24, 1, 1, false)},
};

// Sizes are compared with ASSERT before the loop, as the loop's bounds come from the decoded image
// and are also used to index the expected one. The first wrong pixel ends the test, so a picture
// with swapped rows gives one message and not one for each pixel.
TEST_P(DecodeWellFormed, GivesEveryPixelOpaqueAndTopDown)
{
    const BmpLayout& layout = GetParam().layout;
    const std::vector<std::uint8_t> bytes = Build(layout);
    const image::Image image = formats::DecodeBmp(bytes);
    const image::Image expected = Expected(layout);
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    ASSERT_EQ(image.argb.size(), expected.argb.size());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            ASSERT_EQ(image.At(x, y), expected.At(x, y)) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, DecodeWellFormed, ::testing::ValuesIn(kWellFormed),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- damaged files ----

struct Damage {
    // Used as the test's name, so the rules for WellFormed names hold here too.
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;  // a piece of the message that names the fault
};

// Keeps the first bytes of the file. The size must not exceed the file's own, since resize would
// then append zeros instead of cutting.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Overwrites a 32-bit field in a copy, so the shared good files stay intact and calls can be
// nested to damage several fields. Signed fields are given as their two's complement: a height of
// -9 is passed as 0xFFFFFFF7.
std::vector<std::uint8_t> With32(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    picturetest::Put32(bytes, at, value);
    return bytes;
}

std::vector<std::uint8_t> With16(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    picturetest::Put16(bytes, at, value);
    return bytes;
}

// The checked at() makes a wrong offset in the table throw instead of writing outside the vector.
std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

std::vector<Damage> DamagedFiles()
{
    // 8 bits, 4 x 3, 4-colour palette: header ends at 54, palette at 70,
    // pixel rows of 4 bytes end at 82.
    const std::vector<std::uint8_t> good = Build(WithPalette(Layout(8, 4, 3, false), 4));
    // With the 124-byte header the headers end at 138, so a cut at 100 lies beyond a 40-byte
    // header but still inside this one.
    const std::vector<std::uint8_t> v5 = Build(Layout(24, 2, 2, false, 124));
    // The three masks follow the 40-byte header at 54, 58 and 62. A cut at 60 therefore falls
    // inside the green mask, and a write at 54 replaces the red one.
    const std::vector<std::uint8_t> fields = Build(WithMasks(Layout(32, 2, 2, false), 0xFF0000u, 0xFF00u, 0xFFu));
    // File header, info header and three 4-byte masks put the pixels at 66; an offset 4 bytes
    // lower, 62, points at the blue mask.
    const std::uint32_t fieldsPixels = 14 + 40 + 12;
    // Each row should break one rule so that its message is the one reported. Byte 70 + 5 is the
    // second pixel of the second stored row, and index 9 exceeds the 4 colours. Eight colours
    // would end at 54 + 32 = 86, past the pixel offset of 70. Height 0x80000000 has no positive
    // counterpart in 32 bits, so negating it as an int would overflow. Mask 0x00F0F000 has a gap
    // between its set bits. A 16000 x 4000 RLE picture is not refused as too large but because 12
    // bytes of data cannot describe 64 million pixels.
    return {
        {"Empty", {}, "ファイルヘッダ"},
        {"OneByte", Cut(good, 1), "ファイルヘッダ"},
        {"InsideFileHeader", Cut(good, 13), "ファイルヘッダ"},
        {"AtFileHeaderEnd", Cut(good, 14), "情報ヘッダ"},
        {"InsideHeaderSize", Cut(good, 17), "情報ヘッダ"},
        {"InsideInfoHeader", Cut(good, 30), "情報ヘッダ"},
        {"InfoHeaderLastByteMissing", Cut(good, 53), "情報ヘッダ"},
        {"InsideV5Header", Cut(v5, 100), "情報ヘッダ"},
        {"AtInfoHeaderEnd", Cut(good, 54), "画素データの位置"},
        {"InsidePalette", Cut(good, 62), "画素データの位置"},
        {"AtPaletteEnd", Cut(good, 70), "画素データが足りません"},
        {"InsidePixels", Cut(good, 75), "画素データが足りません"},
        {"LastPixelMissing", Cut(good, good.size() - 1), "画素データが足りません"},
        {"InsideBitFields", Cut(fields, 60), "ビットマスク"},
        {"BadMagic", WithByte(good, 1, 'N'), "BM"},
        {"TextFile", std::vector<std::uint8_t>(100, 'x'), "BM"},
        {"PaletteIndexOutOfRange", WithByte(good, 70 + 5, 9), "パレットにない色番号"},
        {"PaletteLargerThanDepth", With32(good, picturetest::kColoursUsedAt, 257), "パレットの色数"},
        {"PalettePastPixelOffset", With32(good, picturetest::kColoursUsedAt, 8), "パレット"},
        {"ZeroWidth", With32(good, picturetest::kWidthAt, 0), "幅か高さ"},
        {"ZeroHeight", With32(good, picturetest::kHeightAt, 0), "幅か高さ"},
        {"NegativeWidth", With32(good, picturetest::kWidthAt, static_cast<std::uint32_t>(-4)), "幅か高さ"},
        {"SmallestHeight", With32(good, picturetest::kHeightAt, 0x80000000u), "大きすぎ"},
        {"AbsurdWidth", With32(good, picturetest::kWidthAt, 20000), "大きすぎ"},
        {"AbsurdTopDownHeight", With32(good, picturetest::kHeightAt, static_cast<std::uint32_t>(-20000)), "大きすぎ"},
        {"AbsurdArea", With32(With32(good, picturetest::kWidthAt, 16000), picturetest::kHeightAt, 16000), "大きすぎ"},
        {"MorePixelsThanData", With32(good, picturetest::kWidthAt, 400), "画素データが足りません"},
        {"TallerThanData", With32(good, picturetest::kHeightAt, static_cast<std::uint32_t>(-9)), "画素データが足りません"},
        {"PixelOffsetPastEnd", With32(good, picturetest::kPixelOffsetAt, 4000), "ファイルの外"},
        {"PixelOffsetHuge", With32(good, picturetest::kPixelOffsetAt, 0xFFFFFFF0u), "ファイルの外"},
        {"PixelOffsetInsideHeader", With32(good, picturetest::kPixelOffsetAt, 20), "ヘッダの中"},
        {"PixelOffsetOverBitFields", With32(fields, picturetest::kPixelOffsetAt, fieldsPixels - 4), "ヘッダの中"},
        {"UnknownHeaderSize", With32(good, picturetest::kHeaderSizeAt, 100), "情報ヘッダの大きさ"},
        {"HugeHeaderSize", With32(good, picturetest::kHeaderSizeAt, 0xFFFFFFFFu), "情報ヘッダの大きさ"},
        {"TwoPlanes", With16(good, picturetest::kPlanesAt, 2), "面の数"},
        {"ThreeBits", With16(good, picturetest::kBitsAt, 3), "色の深さ"},
        {"ZeroBits", With16(good, picturetest::kBitsAt, 0), "色の深さ"},
        {"Rle4OnEightBits", With32(good, picturetest::kCompressionAt, 2), "圧縮"},
        {"BitFieldsOnEightBits", With32(good, picturetest::kCompressionAt, 3), "圧縮"},
        {"Jpeg", With32(v5, picturetest::kCompressionAt, 4), "JPEG"},
        {"Png", With32(v5, picturetest::kCompressionAt, 5), "PNG"},
        {"BrokenMask", With32(fields, 54, 0x00F0F000u), "ビットマスク"},
        {"TinyRleClaimsAHugePicture",
         With32(With32(With32(good, picturetest::kCompressionAt, 1), picturetest::kWidthAt, 16000), picturetest::kHeightAt, 4000),
         "少なすぎ"},
    };
}

void PrintTo(const Damage& file, std::ostream* out) { *out << file.name; }

class DecodeDamaged : public ::testing::TestWithParam<Damage> {};

// A FormatError is the one accepted outcome: any other exception leaves the try block and
// GoogleTest reports it as a failure.
TEST_P(DecodeDamaged, ThrowsAnErrorNamingTheFault)
{
    const Damage& damage = GetParam();
    try {
        (void)formats::DecodeBmp(damage.bytes);
        // FAIL returns from the test and does not throw, so the handler below cannot mistake it
        // for the expected error.
        FAIL() << "a damaged file was accepted";
    } catch (const formats::FormatError& error) {
        // Looks for a piece of the message, so its wording may change around that piece; the whole
        // message is printed when the piece is absent.
        EXPECT_NE(std::string(error.what()).find(damage.says), std::string::npos) << error.what();
    }
}

// DamagedFiles runs while the tests are being registered, before any of them starts, so an
// exception from a builder there would not be tied to a single case.
INSTANTIATE_TEST_SUITE_P(Files, DecodeDamaged, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& test) { return std::string(test.param.name); });

// Every prefix of a good file that is shorter than its pixels is refused,
// whatever boundary it stops at. (Only the padding after the last row may go.)
TEST(DecodeDamaged, EveryTruncationIsRefused)
{
    // Two of the layouts pad their rows (9 pixels at 1 bit take 2 of 4 bytes, 3 pixels at 24 bits
    // take 9 of 12) and two fill them exactly, so the limit is tried with and without padding to
    // spare.
    for (const BmpLayout& layout : {Layout(1, 9, 3, false), Layout(8, 4, 3, true, 124), Layout(24, 3, 2, false),
                                    WithMasks(Layout(32, 2, 2, false), 0xFF0000u, 0xFF00u, 0xFFu)}) {
        const std::vector<std::uint8_t> bytes = Build(layout);
        // The length up to the last pixel byte. For the 24-bit layout it is 3 bytes less than the
        // full file; for the layouts whose rows need no padding it is the full length.
        const std::size_t needed = Build(WithoutLastPadding(layout)).size();
        // Shows that this length is just enough. Without it the loop below would also pass for a
        // decoder that refused these files at full length.
        ASSERT_NO_THROW((void)formats::DecodeBmp(std::span(bytes.data(), needed)));
        for (std::size_t size = 0; size < needed; ++size) {
            EXPECT_THROW((void)formats::DecodeBmp(std::span(bytes.data(), size)), formats::FormatError)
                << layout.bitsPerPixel << " bits cut at " << size;
        }
    }
}

}  // namespace
