// Design pixels on screens of more dots per inch: sizes, touching rectangles,
// the mouse, and pictures enlarged pixel by pixel with no colour blended.
#include <gtest/gtest.h>

#include <set>

#include "win32/Scale.h"

namespace {

using platform::PixelRect;
using platform::win32::Scale;

TEST(Scale, LengthsRectanglesAndTheMouseAtEachScale)
{
    struct Case {
        int dpi;
        int her;           // her visible width of 217 design pixels
        double mouseAt33;  // a mouse at screen pixel 33, in design pixels
    };
    for (const Case& c : {Case{96, 217, 33.0}, Case{144, 326, 22.0}, Case{192, 434, 16.5}}) {
        SCOPED_TRACE(c.dpi);
        const Scale scale(c.dpi);
        EXPECT_EQ(scale.ToScreen(217), c.her);
        EXPECT_DOUBLE_EQ(scale.ToDesign(33), c.mouseAt33);
        // Two boxes that touch in the design touch on the screen: the balloon and the character.
        const RECT balloon = scale.ToScreen(PixelRect{0, 0, 145, 192});
        const RECT character = scale.ToScreen(PixelRect{145, 64, 66, 128});
        EXPECT_EQ(balloon.right, character.left);
        EXPECT_EQ(scale.ToDesignRounded(scale.ToScreen(145)), 145) << "a position comes back unchanged";
    }
}

TEST(Scale, PicturesAreEnlargedPixelByPixel)
{
    image::Image picture;
    picture.width = 3;
    picture.height = 2;
    picture.argb = {0xFF00FF00, 0xFFFF0000, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0x80FFCA88};
    const std::set<std::uint32_t> colours(picture.argb.begin(), picture.argb.end());
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        const Scale scale(dpi);
        const image::Image shown = platform::win32::ScaledNearest(picture, scale);
        EXPECT_EQ(shown.width, scale.ToScreen(3));
        EXPECT_EQ(shown.height, scale.ToScreen(2));
        EXPECT_EQ(std::set<std::uint32_t>(shown.argb.begin(), shown.argb.end()), colours) << "no colour made up";
        EXPECT_EQ(shown.At(0, 0), 0xFF00FF00u);
        EXPECT_EQ(shown.At(shown.width - 1, shown.height - 1), 0x80FFCA88u);
    }
}

}  // namespace
