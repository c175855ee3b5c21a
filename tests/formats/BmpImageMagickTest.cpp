// BMP files as ImageMagick writes them (when it is installed): palette pictures
// as RLE8, 16-bit pictures with bit fields, the OS/2 header.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Bmp.h"
#include "TempDir.h"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HaveConvert() { return std::system("convert -version > /dev/null 2>&1") == 0; }

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

struct Written {
    const char* name;
    const char* options;  // between the source and the output of convert
    const char* format;   // before the output's name, to choose the header version
    int tolerance;        // ImageMagick widens 5- and 6-bit channels by repeating their bits, the suite's pictures by rounding
};

// A source of a few dozen colours (so a palette picture takes 8 bits and RLE8) and
// an odd width (so rows are padded) is written as each kind; ImageMagick's own
// reading of the file is the reference.
const Written kWritten[] = {
    {"PaletteIsRle8", "-type Palette", "", 0},
    {"SixteenColoursRle8", "-colors 16 -compress RLE", "bmp3:", 0},
    {"FourBitPalette", "-colors 6 -type Palette", "bmp3:", 0},
    {"Bilevel", "-type Bilevel", "", 0},
    {"Rgb565", "-define bmp:subtype=RGB565", "", 1},
    {"Rgb555", "-define bmp:subtype=RGB555", "", 1},
    {"Os2Header", "", "bmp2:", 0},
    {"TrueColourV3", "-type TrueColor", "bmp3:", 0},
    {"TrueColourAlpha", "-type TrueColorAlpha", "", 0},
};

int Distance(std::uint8_t a, std::uint8_t b) { return a > b ? a - b : b - a; }

class WrittenByImageMagick : public ::testing::TestWithParam<Written> {};

TEST_P(WrittenByImageMagick, DecodesAsImageMagickReadsIt)
{
    if (!HaveConvert()) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const Written& kind = GetParam();
    const testsupport::TempDir folder;
    const std::string source = (folder.Path() / "source.png").string();
    const std::string bmp = (folder.Path() / "T_1.bmp").string();
    const std::string raw = (folder.Path() / "expected.rgb").string();
    ASSERT_TRUE(Shell("convert -size 41x23 gradient:red-blue -fill '#00FF00' -draw 'rectangle 5,5 12,15' -fill white "
                      "-draw 'point 40,22' '" + source + "'"));
    ASSERT_TRUE(Shell("convert '" + source + "' " + kind.options + " '" + kind.format + bmp + "'"));
    ASSERT_TRUE(Shell("convert '" + bmp + "' -depth 8 'rgb:" + raw + "'"));

    const image::Image picture = formats::DecodeBmp(ReadBytes(bmp));
    const std::vector<std::uint8_t> expected = ReadBytes(raw);
    ASSERT_EQ(picture.width, 41);
    ASSERT_EQ(picture.height, 23);
    ASSERT_EQ(expected.size(), picture.argb.size() * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = picture.Index(x, y) * 3;
            const image::Rgb got = picture.RgbAt(x, y);
            ASSERT_LE(Distance(got.r, expected[at]), kind.tolerance) << "red at " << x << "," << y;
            ASSERT_LE(Distance(got.g, expected[at + 1]), kind.tolerance) << "green at " << x << "," << y;
            ASSERT_LE(Distance(got.b, expected[at + 2]), kind.tolerance) << "blue at " << x << "," << y;
            ASSERT_EQ(picture.AlphaAt(x, y), 0xFF);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WrittenByImageMagick, ::testing::ValuesIn(kWritten),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
