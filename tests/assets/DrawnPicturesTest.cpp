#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>
#include <string>

#include "PictureChecks.h"

namespace {

using assettest::Box;
using assettest::Count;
using assettest::Decode;
using assettest::kBoardBrown;
using image::kTransparentGreen;

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t{b.at(at)} | (std::uint32_t{b.at(at + 1)} << 8) | (std::uint32_t{b.at(at + 2)} << 16) |
           (std::uint32_t{b.at(at + 3)} << 24);
}

struct Drawn {
    const char* name;
    int width;
    int height;
};

const Drawn kDrawn[] = {
    {"balloon", 144, 192},
    {"design_character", 66, 128},
    {"window_icon", 32, 32},
    {"T_1", 66, 128},
    {"T_2", 66, 128},
};

void PrintTo(const Drawn& picture, std::ostream* out) { *out << picture.name; }

class DrawnPicture : public ::testing::TestWithParam<Drawn> {};

// The program's pictures are classic 256-colour bitmaps: 8 bits, a palette,
// bottom-up rows and the plain info header that every reader knows.
TEST_P(DrawnPicture, IsA256ColourBottomUpBitmapOfItsSize)
{
    const std::vector<std::uint8_t> bytes = assettest::ReadBytes(assettest::DrawnPicture(GetParam().name));
    ASSERT_GE(bytes.size(), 54u) << assettest::DrawnPicture(GetParam().name);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(U32(bytes, 14), 40u) << "info header size";
    EXPECT_EQ(static_cast<std::int32_t>(U32(bytes, 18)), GetParam().width);
    EXPECT_EQ(static_cast<std::int32_t>(U32(bytes, 22)), GetParam().height) << "positive: bottom-up";
    EXPECT_EQ(bytes[28] | (bytes[29] << 8), 8) << "bits per pixel";
    EXPECT_EQ(U32(bytes, 30), 0u) << "uncompressed";
    EXPECT_EQ(U32(bytes, 2), bytes.size()) << "file size field";

    const image::Image image = Decode(GetParam().name);
    EXPECT_EQ(image.width, GetParam().width);
    EXPECT_EQ(image.height, GetParam().height);
}

TEST_P(DrawnPicture, HasGreenCorners)
{
    const image::Image image = Decode(GetParam().name);
    const int right = image.width - 1;
    const int bottom = image.height - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, bottom}, std::pair{right, bottom}}) {
        EXPECT_EQ(image.RgbAt(x, y), image::kTransparentGreen) << x << "," << y;
    }
}

// Only exact green is see-through; a colour close to it would show as a green
// fringe around her.
TEST_P(DrawnPicture, HasNoNearGreen)
{
    const image::Image image = Decode(GetParam().name);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const image::Rgb c = image.RgbAt(x, y);
            if (c == image::kTransparentGreen) {
                continue;
            }
            const bool greenish = c.g > c.r + 40 && c.g > c.b + 40;
            EXPECT_FALSE(greenish) << x << "," << y << " is " << int{c.r} << "," << int{c.g} << "," << int{c.b};
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Artwork, DrawnPicture, ::testing::ValuesIn(kDrawn),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Balloon, IsPeachWithADarkBrownOutline)
{
    const image::Image balloon = Decode("balloon");
    const Box whole = assettest::Whole(balloon);
    EXPECT_GT(Count(balloon, whole, assettest::kBalloonFill), assettest::Area(whole) / 2);
    EXPECT_GT(Count(balloon, whole, assettest::kBalloonOutline), 2 * (144 + 192));
    // Going in from the middle of each edge: green (or the edge), then the
    // outline, then the fill.
    EXPECT_EQ(balloon.RgbAt(1, 96), assettest::kBalloonOutline);
    EXPECT_EQ(balloon.RgbAt(72, 1), assettest::kBalloonOutline);
    EXPECT_EQ(balloon.RgbAt(72, 190), assettest::kBalloonOutline);
    EXPECT_EQ(balloon.RgbAt(72, 96), assettest::kBalloonFill);
}

// Where the program draws the prompt, the ten rows and the marker, the balloon
// is plain fill, so nothing of the picture gets in the way of the text.
TEST(Balloon, KeepsTheTextAreaPlain)
{
    const image::Image balloon = Decode("balloon");
    const Box plain[] = {
        {25, 12, 118, 27},   // the prompt
        {20, 32, 118, 182},  // the ten rows
        {10, 32, 17, 182},   // the marker's column
    };
    for (const Box& box : plain) {
        EXPECT_EQ(Count(balloon, box, assettest::kBalloonFill), assettest::Area(box))
            << box.left << "," << box.top << " to " << box.right << "," << box.bottom;
    }
}

// The tail sticks out of the right edge in the lower half, towards her.
TEST(Balloon, HasItsTailOnTheRightInTheLowerHalf)
{
    const image::Image balloon = Decode("balloon");
    const Box upperRight{136, 0, 143, 95};
    const Box lowerRight{136, 96, 143, 191};
    EXPECT_EQ(Count(balloon, upperRight, image::kTransparentGreen), assettest::Area(upperRight));
    EXPECT_LT(Count(balloon, lowerRight, image::kTransparentGreen), assettest::Area(lowerRight));
    EXPECT_NE(balloon.RgbAt(142, 104), image::kTransparentGreen) << "the tail's tip";
}

class CharacterWithBoard : public ::testing::TestWithParam<const char*> {};

TEST_P(CharacterWithBoard, HoldsTheBoardWithItsIconAreaInBoardBrown)
{
    const image::Image maid = Decode(GetParam());
    const Box iconArea{18, 79, 18 + 31, 79 + 31};
    EXPECT_EQ(Count(maid, iconArea, kBoardBrown), assettest::Area(iconArea));
}

// Her outline is closed at the sides: the rows through her middle start and end
// in green, with something of her in between.
TEST_P(CharacterWithBoard, StandsOnGreenWithHerHeadAtTheTop)
{
    const image::Image maid = Decode(GetParam());
    const Box top{0, 0, maid.width - 1, 1};
    EXPECT_EQ(Count(maid, top, image::kTransparentGreen), assettest::Area(top));
    const Box head{22, 12, 44, 35};
    EXPECT_EQ(Count(maid, head, image::kTransparentGreen), 0);
    const Box sides[] = {{0, 0, 7, 127}, {58, 0, 65, 127}};
    for (const Box& side : sides) {
        EXPECT_EQ(Count(maid, side, image::kTransparentGreen), assettest::Area(side));
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, CharacterWithBoard, ::testing::Values("design_character", "T_1"));

// Hidden, only the top-left 29 x 51 pixels of T_2 show: that corner must be
// mostly her, not background.
TEST(HiddenPose, ShowsHerInTheVisibleCorner)
{
    const image::Image maid = Decode("T_2");
    const Box visible{0, 0, 28, 50};
    EXPECT_LT(Count(maid, visible, image::kTransparentGreen), assettest::Area(visible) / 3);
    const image::Rgb skin = maid.RgbAt(14, 30);
    EXPECT_NE(skin, image::kTransparentGreen);
}

// The three pictures of her are one person: the same palette of colours.
TEST(Maid, LooksTheSameInEveryPicture)
{
    const image::Image design = Decode("design_character");
    for (const char* name : {"T_1", "T_2", "window_icon"}) {
        const image::Image other = Decode(name);
        for (const std::uint32_t pixel : other.argb) {
            const bool inDesign = std::find(design.argb.begin(), design.argb.end(), pixel) != design.argb.end();
            ASSERT_TRUE(inDesign) << name << " has a colour the design lacks: " << std::hex << pixel;
        }
    }
}

}  // namespace
