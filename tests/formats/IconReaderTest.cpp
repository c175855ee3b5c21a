/*
 * Builds icon and program files in memory, reads them with ReadFirstIcon and checks which image
 * was chosen and how its pixels came out. Images from iconfiles::Bitmap or SolidBitmap are packed
 * into an ICO file or a PE program, and Read passes the bytes to the reader. Most choices are told
 * apart by colour alone: each candidate is solid, and the pixel at 16,16 shows which one won. The
 * damage tests start from a file that is first shown to be readable, so a missing icon can be put
 * down to the damage.
 */
#include "IconReader.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

#include "IconFiles.h"
#include "IconBitmap.h"
#include "ImageScaling.h"

namespace {

using iconfiles::Bytes;
using image::Image;
using formats::ReadFirstIcon;

// Pixels are 0xAARRGGBB, with the alpha in the highest byte.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kClear = 0x00000000;

// Reads from a heap copy of exactly the bytes, so a read past the end is one
// the sanitizers and valgrind see.
std::optional<image::Image> Read(const Bytes& bytes, const formats::PngDecoder& png = {})
{
    const std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    return ReadFirstIcon(std::span<const std::uint8_t>(copy.data(), copy.size()), png);
}

// A missing icon gives a value that equals none of the colours above, so the comparison fails with
// a readable message instead of reading an empty optional.
std::uint32_t CentreOf(const std::optional<image::Image>& image) { return image ? image->At(16, 16) : 0x12345678u; }

// A picture that shows orientation and transparency: the top-left quadrant is
// transparent, the rest of the left half red, the right half blue.
std::uint32_t Quadrants(int x, int y)
{
    if (x < 16 && y < 16) {
        return kClear;
    }
    return x < 16 ? kRed : kBlue;
}

// Stores the images as icon resources (type 3) numbered from 1, then one icon group (type 14) that
// refers to them by those numbers. The group is added last, and the damage tests rely on that:
// they take the last data entry and the last bytes of the file to be the group's.
iconfiles::PeFile ProgramWithIcons(const std::vector<Bytes>& images, bool pe32Plus = false)
{
    std::vector<std::pair<std::uint16_t, Bytes>> members;
    std::vector<iconfiles::Resource> resources;
    std::uint16_t id = 1;
    for (const Bytes& image : images) {
        members.emplace_back(id, image);
        resources.push_back({3, id, {}, image});
        ++id;
    }
    resources.push_back({14, 1, {}, iconfiles::IconGroup(members)});
    return iconfiles::WritePe(resources, pe32Plus);
}

struct DepthCase {
    int bits;
    // Passed on to iconfiles::Bitmap; the table tries both values only at 32 bits, the depth whose
    // pixels have room for an alpha byte.
    bool keepAlpha;
};

class IconDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(IconDepth, DecodesColoursMaskAndOrientation)
{
    const auto [bits, keepAlpha] = GetParam();
    const auto icon = Read(iconfiles::IcoFile({iconfiles::Bitmap(32, 32, bits, Quadrants, keepAlpha)}));
    ASSERT_TRUE(icon.has_value());
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    // Points on both sides of the quadrants' borders are tested: 15,15 is the last clear pixel and
    // 15,31 the last red one. With the rows upside down, 3,3 would be red and 3,20 clear.
    EXPECT_EQ(icon->AlphaAt(3, 3), 0);
    EXPECT_EQ(icon->AlphaAt(15, 15), 0);
    if (bits == 1) {  // two colours only: the palette holds the first two seen, black (of the clear part) and blue
        EXPECT_EQ(icon->At(3, 20), 0xFF000000u);
        EXPECT_EQ(icon->At(16, 0), kBlue);
        return;
    }
    EXPECT_EQ(icon->At(3, 20), kRed);
    EXPECT_EQ(icon->At(15, 31), kRed);
    EXPECT_EQ(icon->At(16, 0), kBlue);
    EXPECT_EQ(icon->At(31, 31), kBlue);
}

INSTANTIATE_TEST_SUITE_P(Table, IconDepth, testing::Values(
    DepthCase{1, true}, DepthCase{4, true}, DepthCase{8, true}, DepthCase{24, true}, DepthCase{32, true}, DepthCase{32, false}));

TEST(IconBitmap, ThirtyTwoBitAlphaIsKeptStraightAndNeedsNoMask)
{
    // The left half has alpha 0x80 with full red. Colours multiplied by their alpha would read
    // about 0x80800000, so the check below tells the two forms apart.
    Bytes bitmap = iconfiles::Bitmap(32, 32, 32, [](int x, int) { return x < 16 ? 0x80FF0000u : 0xFF0000FFu; });
    // The mask closes the bitmap with one bit per pixel: 32 bits make 4 bytes a row, 128 bytes for
    // the 32 rows.
    bitmap.resize(bitmap.size() - 4 * 32);  // no mask at all
    const auto image = formats::DecodeIconBitmap(std::span(reinterpret_cast<const std::uint8_t*>(bitmap.data()), bitmap.size()));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->At(0, 0), 0x80FF0000u);
    EXPECT_EQ(image->At(31, 31), 0xFF0000FFu);
}

TEST(IconBitmap, BoxFilterWeighsColoursByAlpha)
{
    // Halving 64 x 64 makes each target pixel the average of a 2 x 2 block. In the first block
    // alpha is (0 + 0 + 255 + 255) / 4, rounded to 0x80. Weighted by alpha, the clear black pixels
    // add nothing to the colour and red stays 0xFF; a plain average would darken it to about half.
    image::Image source{64, 64, std::vector<std::uint32_t>(64 * 64, kRed)};
    source.argb[0] = kClear;  // the top-left 2x2 block: two clear black pixels and two red ones
    source.argb[1] = kClear;
    const image::Image scaled = formats::ScaleImage(source, 32, 32);
    ASSERT_EQ(scaled.width, 32);
    EXPECT_EQ(scaled.At(0, 0), 0x80FF0000u);  // half covered, still pure red
    EXPECT_EQ(scaled.At(31, 31), kRed);

    // Enlarging goes the other way: each of the two source pixels covers 16 columns, so column 15
    // is still pure red and column 16 pure blue, with no blend between them.
    image::Image small{2, 1, {kRed, kBlue}};
    const image::Image enlarged = formats::ScaleImage(small, 32, 32);
    EXPECT_EQ(enlarged.At(15, 31), kRed);
    EXPECT_EQ(enlarged.At(16, 0), kBlue);
}

struct ChoiceCase {
    const char* what;
    std::vector<Bytes> images;
    std::uint32_t expectedCentre;
};

class IconChoice : public testing::TestWithParam<ChoiceCase> {};

// The same images go through three containers, an ICO file, a PE32 program and a PE32+ program,
// and the choice must be the same in each.
TEST_P(IconChoice, TakesTheBestImageForThirtyTwo)
{
    const ChoiceCase& c = GetParam();
    const auto fromIco = Read(iconfiles::IcoFile(c.images));
    ASSERT_TRUE(fromIco.has_value());
    EXPECT_EQ(fromIco->width, 32);
    EXPECT_EQ(fromIco->height, 32);
    EXPECT_EQ(CentreOf(fromIco), c.expectedCentre);
    EXPECT_EQ(CentreOf(Read(ProgramWithIcons(c.images).bytes)), c.expectedCentre);
    EXPECT_EQ(CentreOf(Read(ProgramWithIcons(c.images, true).bytes)), c.expectedCentre);
}

using iconfiles::SolidBitmap;
// An image of exactly 32 wins, and among several the deepest: 24 bits beat 8 and 4. Without one,
// size goes before depth, so 48 at 8 bits beats 64 at 32 bits, and 24 at 8 bits beats 20 at 32
// bits. In the last case 60 bytes hold the 40-byte header and 20 bytes of pixels, so the better
// image fails to decode and the small one is used. Tests are named by index because the
// descriptions contain blanks and commas, which test names may not.
INSTANTIATE_TEST_SUITE_P(Table, IconChoice, testing::Values(
    ChoiceCase{"exact size, most colours", {SolidBitmap(16, 32, kRed), SolidBitmap(32, 4, kGreen), SolidBitmap(32, 24, kBlue),
                                            SolidBitmap(32, 8, kWhite), SolidBitmap(48, 32, kYellow)}, kBlue},
    ChoiceCase{"nearest larger", {SolidBitmap(16, 32, kRed), SolidBitmap(64, 32, kGreen), SolidBitmap(48, 8, kBlue)}, kBlue},
    ChoiceCase{"else the largest", {SolidBitmap(16, 32, kRed), SolidBitmap(24, 8, kGreen), SolidBitmap(20, 32, kBlue)}, kGreen},
    ChoiceCase{"one image", {SolidBitmap(32, 1, kWhite)}, kWhite},
    ChoiceCase{"a broken best gives way", {SolidBitmap(16, 32, kRed), SolidBitmap(32, 32, kGreen).substr(0, 60)}, kRed}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST(IconChoice, PngImagesNeedADecoder)
{
    // The PNG has the better size but consists of a header only. With no decoder it cannot be
    // used, and the reader falls back to the 16 x 16 bitmap.
    const auto ico = iconfiles::IcoFile({SolidBitmap(16, 32, kRed), iconfiles::PngHeader(32, 32)});
    EXPECT_EQ(CentreOf(Read(ico)), kRed);
    // Ignores its input and returns a blue picture, so blue at the centre shows that the decoder
    // was called and its result used.
    const formats::PngDecoder decodeAsBlue = [](std::span<const std::uint8_t>) {
        return std::optional<image::Image>(image::Image{256, 256, std::vector<std::uint32_t>(256 * 256, kBlue)});
    };
    EXPECT_EQ(CentreOf(Read(ico, decodeAsBlue)), kBlue);
    // A decoder that returns nothing must lead to the same fallback as having none.
    const formats::PngDecoder failing = [](std::span<const std::uint8_t>) { return std::optional<image::Image>(); };
    EXPECT_EQ(CentreOf(Read(ico, failing)), kRed);
}

TEST(ProgramIcons, TheFirstGroupInDirectoryOrderIsTaken)
{
    // A named group comes before numbered ones, and id 7 before id 9.
    auto withGroups = [](bool named) {
        // Group 9 is listed before group 7 to show that the order of this list does not decide.
        // Each group refers to an icon of its own colour, so the centre tells which group was
        // taken.
        std::vector<iconfiles::Resource> resources = {
            {3, 1, {}, SolidBitmap(32, 32, kRed)},
            {3, 2, {}, SolidBitmap(32, 32, kGreen)},
            {3, 3, {}, SolidBitmap(32, 32, kBlue)},
            {14, 9, {}, iconfiles::IconGroup({{1, SolidBitmap(32, 32, kRed)}})},
            {14, 7, {}, iconfiles::IconGroup({{2, SolidBitmap(32, 32, kGreen)}})},
        };
        if (named) {
            resources.push_back({14, 0, u"MAINICON", iconfiles::IconGroup({{3, SolidBitmap(32, 32, kBlue)}})});
        }
        return iconfiles::WritePe(resources).bytes;
    };
    EXPECT_EQ(CentreOf(Read(withGroups(false))), kGreen);
    EXPECT_EQ(CentreOf(Read(withGroups(true))), kBlue);
}

TEST(ProgramIcons, ProgramsWithoutIconsHaveNone)
{
    EXPECT_FALSE(Read(iconfiles::WritePe({}).bytes).has_value());
    EXPECT_FALSE(Read(iconfiles::WritePe({{6, 1, {}, "string table"}}).bytes).has_value());
    EXPECT_FALSE(Read(iconfiles::WritePe({{3, 1, {}, SolidBitmap(32, 32, kRed)}}).bytes).has_value());  // icons but no group
    // The group refers to icon 5, which the program does not contain.
    EXPECT_FALSE(Read(iconfiles::WritePe({{14, 1, {}, iconfiles::IconGroup({{5, SolidBitmap(32, 32, kRed)}})}}).bytes).has_value());
    EXPECT_EQ(formats::DetectIconFile({}), formats::IconFileKind::None);
}

TEST(DamagedIcons, EveryCutShortFileHasNoIcon)
{
    const std::vector<Bytes> files = {
        iconfiles::IcoFile({SolidBitmap(16, 4, kRed), iconfiles::Bitmap(32, 32, 8, Quadrants)}),
        ProgramWithIcons({SolidBitmap(16, 4, kRed), iconfiles::Bitmap(32, 32, 8, Quadrants)}).bytes,
        ProgramWithIcons({iconfiles::Bitmap(32, 32, 24, Quadrants)}, true).bytes,
    };
    for (const Bytes& file : files) {
        // The uncut file must give an icon, or the loop would prove nothing.
        ASSERT_TRUE(Read(file).has_value());
        for (std::size_t length = 0; length < file.size(); ++length) {
            const auto icon = Read(file.substr(0, length));
            // Only the last image is cut, so a cut file may fall back to the 16x16 one.
            if (icon) {
                // The preferred image is blue at this point, so red shows that an icon from a cut
                // file is the intact small one and not a partly read large one. The third file has
                // no small image, so any icon from a cut of it fails here.
                EXPECT_EQ(icon->At(16, 16), kRed) << "cut at " << length;
            }
        }
    }
    // With a single image there is nothing to fall back to, so no cut may give an icon at all.
    const Bytes single = ProgramWithIcons({iconfiles::Bitmap(32, 32, 4, Quadrants)}).bytes;
    for (std::size_t length = 0; length < single.size(); ++length) {
        EXPECT_FALSE(Read(single.substr(0, length)).has_value()) << "cut at " << length;
    }
}

struct Damage {
    const char* what;
    // Receives the whole PeFile, because the offsets recorded while writing it tell the function
    // where to patch.
    std::function<void(iconfiles::PeFile&)> apply;
};

TEST(DamagedIcons, BadOffsetsSizesAndLoopsInProgramsGiveNoIcon)
{
    using iconfiles::Set16;
    using iconfiles::Set32;
    // Offsets follow the PE layout. The count of data directories stands 20 bytes before the
    // resource entry: 4 for the count itself and 16 for the two entries ahead. A count of 2 thus
    // leaves out the resource entry, which has index 2. In the resource tree a directory header
    // takes 16 bytes and an entry 8, so root + 16 + 8 + 4 is the offset field of the second type,
    // the groups. A set high bit there marks a subdirectory, which makes 0x80000000 point back at
    // the root.
    const std::vector<Damage> damages = {
        {"PE header past the end", [](auto& pe) { Set32(pe.bytes, 0x3C, 0xFFFFFFF0u); }},
        {"not PE", [](auto& pe) { pe.bytes[pe.peHeader + 1] = 'X'; }},
        {"unknown optional header", [](auto& pe) { Set16(pe.bytes, pe.optionalHeader, 0x999); }},
        {"too many sections", [](auto& pe) { Set16(pe.bytes, pe.peHeader + 6, 0xFFFF); }},
        {"huge optional header", [](auto& pe) { Set16(pe.bytes, pe.peHeader + 20, 0xFFFF); }},
        {"few data directories", [](auto& pe) { Set32(pe.bytes, pe.resourceDirectory - 20, 2); }},
        {"resources outside every section", [](auto& pe) { Set32(pe.bytes, pe.resourceDirectory, 0x7FFFFFF0u); }},
        {"section data past the end", [](auto& pe) { Set32(pe.bytes, pe.sectionTable + 20, 0xFFFFFF00u); }},
        {"section size wraps", [](auto& pe) {
             // Position and size together exceed 32 bits, so a sum kept in 32 bits would wrap
             // around.
             Set32(pe.bytes, pe.sectionTable + 16, 0xFFFFFFFFu);
             Set32(pe.bytes, pe.sectionTable + 20, 0xFFFFFFFFu);
         }},
        {"root entries past the end", [](auto& pe) { Set16(pe.bytes, pe.root + 12, 0xFFFF); }},
        {"type directory past the end", [](auto& pe) { Set32(pe.bytes, pe.root + 16 + 8 + 4, 0xFFFFFFF0u); }},
        {"type directory is the root", [](auto& pe) { Set32(pe.bytes, pe.root + 16 + 8 + 4, 0x80000000u); }},
        {"language directory points at itself", [](auto& pe) {
             // The last language directory belongs to the group. Its first entry's offset field is
             // at 16 + 4 = 20, and it now refers to the directory that holds it; following such
             // links without a limit would never end.
             const std::size_t lang = pe.languageDirectory.back();
             Set32(pe.bytes, lang + 20, 0x80000000u | static_cast<std::uint32_t>(lang - pe.root));
         }},
        {"group data past the end", [](auto& pe) { Set32(pe.bytes, pe.dataEntry.back(), 0x7FFFFFF0u); }},
        {"group size huge", [](auto& pe) { Set32(pe.bytes, pe.dataEntry.back() + 4, 0xFFFFFFFFu); }},
        {"icon size huge", [](auto& pe) { Set32(pe.bytes, pe.dataEntry.front() + 4, 0xFFFFFFF0u); }},
        {"group names a missing icon", [](auto& pe) {
             // A group entry is 14 bytes and its last two, at 12, hold the icon's number. With one
             // image the file's last 14 bytes are that entry.
             const std::size_t group = pe.bytes.size() - 14;
             Set16(pe.bytes, group + 12, 77);
         }},
    };
    // A single image is used on purpose: a second one could be chosen when the first is damaged
    // and hide the effect.
    const iconfiles::PeFile good = ProgramWithIcons({iconfiles::Bitmap(32, 32, 8, Quadrants)});
    ASSERT_TRUE(Read(good.bytes).has_value());
    for (const Damage& damage : damages) {
        // Each damage is applied to a fresh copy, so they do not add up.
        iconfiles::PeFile pe = good;
        damage.apply(pe);
        EXPECT_FALSE(Read(pe.bytes).has_value()) << damage.what;
    }
}

TEST(DamagedIcons, BadEntriesAndBitmapsInIcoFilesGiveNoIcon)
{
    using iconfiles::Set16;
    using iconfiles::Set32;
    // The file starts with a 6-byte header, followed by 16 bytes for each image. In an entry the
    // image's size is at 8 and its offset at 12.
    constexpr std::size_t entry = 6;
    // With one entry the bitmap starts at byte 22. Its header has the width at 4, the height at 8,
    // the depth at 14 and the compression at 16.
    constexpr std::size_t bitmap = 6 + 16;
    // In the wrapping case 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, so a check on a 32-bit sum would
    // take the image to lie inside the file. The width 0xFFFFFFE0 is -32 when read as signed.
    const std::vector<std::pair<const char*, std::function<void(Bytes&)>>> damages = {
        {"count past the end", [](Bytes& b) { Set16(b, 4, 500); }},
        {"no images", [](Bytes& b) { Set16(b, 4, 0); }},
        {"offset past the end", [](Bytes& b) { Set32(b, entry + 12, 0xFFFFFFF0u); }},
        {"offset plus size wraps", [](Bytes& b) { Set32(b, entry + 12, 0xFFFFFFF0u), Set32(b, entry + 8, 0x20); }},
        {"size past the end", [](Bytes& b) { Set32(b, entry + 8, 0x7FFFFFFFu); }},
        {"header size huge", [](Bytes& b) { Set32(b, bitmap, 0xFFFFFFF0u); }},
        {"header size small", [](Bytes& b) { Set32(b, bitmap, 12); }},
        {"width huge", [](Bytes& b) { Set32(b, bitmap + 4, 0x7FFFFFFFu); }},
        {"width negative", [](Bytes& b) { Set32(b, bitmap + 4, 0xFFFFFFE0u); }},
        {"height zero", [](Bytes& b) { Set32(b, bitmap + 8, 0); }},
        {"height huge", [](Bytes& b) { Set32(b, bitmap + 8, 0x40000000u); }},
        {"odd depth", [](Bytes& b) { Set16(b, bitmap + 14, 7); }},
        {"compressed", [](Bytes& b) { Set32(b, bitmap + 16, 1); }},
    };
    const Bytes good = iconfiles::IcoFile({iconfiles::Bitmap(32, 32, 8, Quadrants)});
    ASSERT_TRUE(Read(good).has_value());
    for (const auto& [what, apply] : damages) {
        Bytes bytes = good;
        apply(bytes);
        EXPECT_FALSE(Read(bytes).has_value()) << what;
    }
}

TEST(DamagedIcons, RandomlyFlippedBytesNeverCrash)
{
    const std::vector<Bytes> files = {
        iconfiles::IcoFile({SolidBitmap(16, 4, kRed), iconfiles::Bitmap(32, 32, 32, Quadrants)}),
        ProgramWithIcons({SolidBitmap(16, 1, kRed), iconfiles::Bitmap(48, 48, 8, Quadrants)}).bytes,
    };
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(20261201);
    for (const Bytes& file : files) {
        for (int round = 0; round < 3000; ++round) {
            Bytes bytes = file;
            // One to four bytes are overwritten. Positions may repeat and a new value may equal
            // the old one, so some rounds change less.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) {
                bytes[random() % bytes.size()] = static_cast<char>(random());
            }
            const auto icon = Read(bytes);
            if (icon) {
                // Damage may leave a readable icon, so either outcome is accepted. An icon that is
                // returned must still be 32 wide with 1024 pixels, also for the second file, whose
                // larger image is 48 x 48 and has to be scaled.
                EXPECT_EQ(icon->width, 32);
                EXPECT_EQ(icon->argb.size(), 32u * 32u);
            }
        }
    }
}

}  // namespace
