// The public BMP test suite (bmpsuite/): its "good" files decoded as its reference
// pictures show them, its "bad" ones refused with the fault named.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Bmp.h"
#include "ByteReader.h"

namespace {

const std::filesystem::path kSuite = MASCOT_BMPSUITE_DIR;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FNV-1a over the pixels, each as its four bytes from the lowest.
std::uint64_t Digest(const image::Image& picture)
{
    std::uint64_t hash = 1469598103934665603u;
    for (const std::uint32_t pixel : picture.argb) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 0xFFu;
            hash *= 1099511628211u;
        }
    }
    return hash;
}

struct Decoded {
    const char* file;
    int width;
    int height;
    // Of the picture the suite's reference image shows for the file (checked
    // pixel for pixel against it); files of the same picture share it.
    std::uint64_t digest;
};

const Decoded kDecoded[] = {
    {"g/pal1.bmp", 127, 64, 0xf7aa1f52686fd583u},
    {"g/pal1wb.bmp", 127, 64, 0xf7aa1f52686fd583u},  // white first in the palette
    {"g/pal1bg.bmp", 127, 64, 0x13811677ef36bbc3u},
    {"g/pal4.bmp", 127, 64, 0x57ecf299cd06f063u},
    {"g/pal4gs.bmp", 127, 64, 0x6b59891fc66ee5a4u},
    {"g/pal4rle.bmp", 127, 64, 0x57ecf299cd06f063u},
    {"g/pal8.bmp", 127, 64, 0xfd42f6a7905d3232u},
    {"g/pal8-0.bmp", 127, 64, 0xfd42f6a7905d3232u},  // colour count 0: the whole palette
    {"g/pal8gs.bmp", 127, 64, 0x80580aa9c05d0e0du},
    {"g/pal8rle.bmp", 127, 64, 0xfd42f6a7905d3232u},
    {"g/pal8w126.bmp", 126, 63, 0x2327531768edd0bfu},
    {"g/pal8w125.bmp", 125, 62, 0xc785a82792863db1u},
    {"g/pal8w124.bmp", 124, 61, 0x642d3671e210ce7bu},
    {"g/pal8topdown.bmp", 127, 64, 0xfd42f6a7905d3232u},
    {"g/pal8nonsquare.bmp", 127, 32, 0xb888ac9d71843c1eu},
    {"g/pal8os2.bmp", 127, 64, 0xfd42f6a7905d3232u},  // OS/2 1.x header, 3-byte palette
    {"g/pal8v4.bmp", 127, 64, 0xfd42f6a7905d3232u},
    {"g/pal8v5.bmp", 127, 64, 0xfd42f6a7905d3232u},
    {"g/rgb16.bmp", 127, 64, 0xebe9c863e60b00e0u},
    {"g/rgb16bfdef.bmp", 127, 64, 0xebe9c863e60b00e0u},  // 5-5-5 bit fields given
    {"g/rgb16-565.bmp", 127, 64, 0xbdd4151ddbd45854u},
    {"g/rgb16-565pal.bmp", 127, 64, 0xbdd4151ddbd45854u},
    {"g/rgb24.bmp", 127, 64, 0x3888752e83ed3595u},
    {"g/rgb24pal.bmp", 127, 64, 0x3888752e83ed3595u},
    {"g/rgb32.bmp", 127, 64, 0x3888752e83ed3595u},
    {"g/rgb32bfdef.bmp", 127, 64, 0x3888752e83ed3595u},
    {"g/rgb32bf.bmp", 127, 64, 0x3888752e83ed3595u},
    // RLE jumps over pixels, which keep the palette's first colour.
    {"q/pal8rletrns.bmp", 127, 64, 0x89c0158104f88bd6u},
    {"q/pal4rletrns.bmp", 127, 64, 0xd635a7f10eac5573u},
    // Faults in fields a picture does not need: sizes, densities, an empty channel.
    {"b/badbitssize.bmp", 127, 64, 0xf7aa1f52686fd583u},
    {"b/badfilesize.bmp", 127, 64, 0xf7aa1f52686fd583u},
    {"b/baddens1.bmp", 127, 64, 0xf7aa1f52686fd583u},
    {"b/baddens2.bmp", 127, 64, 0xf7aa1f52686fd583u},
    {"b/rgb16-880.bmp", 127, 64, 0x785145e81d440d34u},
};

class SuiteDecoded : public ::testing::TestWithParam<Decoded> {};

TEST_P(SuiteDecoded, ShowsTheReferencePicture)
{
    const Decoded& expected = GetParam();
    const image::Image picture = formats::DecodeBmp(ReadBytes(kSuite / expected.file));
    EXPECT_EQ(picture.width, expected.width);
    EXPECT_EQ(picture.height, expected.height);
    EXPECT_EQ(Digest(picture), expected.digest);
}

struct Refused {
    const char* file;
    const char* says;  // a piece of the message that names the fault
};

const Refused kRefused[] = {
    {"b/badbitcount.bmp", "色の深さ"},
    {"b/badheadersize.bmp", "情報ヘッダの大きさ"},
    {"b/badpalettesize.bmp", "パレットの色数"},
    {"b/badplanes.bmp", "面の数"},
    {"b/badrle.bmp", "行の端"},
    {"b/badrle4.bmp", "行の端"},
    {"b/badrlebis.bmp", "移動が画像の外"},
    {"b/badrle4bis.bmp", "移動が画像の外"},
    {"b/badrleter.bmp", "移動が画像の外"},
    {"b/badrle4ter.bmp", "移動が画像の外"},
    {"b/badwidth.bmp", "幅か高さ"},
    {"b/pal8badindex.bmp", "パレットにない色番号"},
    {"b/reallybig.bmp", "大きすぎ"},
    {"b/rletopdown.bmp", "上から下"},
    {"b/shortfile.bmp", "画素データが足りません"},
    {"q/rgb24jpeg.bmp", "JPEG 画像を埋め込んだ"},
    {"q/rgb24png.bmp", "PNG 画像を埋め込んだ"},
};

class SuiteRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(SuiteRefused, NamesTheFault)
{
    const Refused& file = GetParam();
    try {
        (void)formats::DecodeBmp(ReadBytes(kSuite / file.file));
        FAIL() << "a bad file was accepted";
    } catch (const formats::FormatError& error) {
        EXPECT_NE(std::string(error.what()).find(file.says), std::string::npos) << error.what();
    }
}

std::string TestName(const char* file)
{
    std::string name;
    for (const char* c = file; *c != '\0' && *c != '.'; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        name += plain ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, SuiteDecoded, ::testing::ValuesIn(kDecoded),
                         [](const auto& test) { return TestName(test.param.file); });
INSTANTIATE_TEST_SUITE_P(BmpSuite, SuiteRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& test) { return TestName(test.param.file); });

}  // namespace
