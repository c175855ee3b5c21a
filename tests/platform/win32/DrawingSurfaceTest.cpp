// The picture box's persistent drawing: back colour, picture, and what was drawn.
#include <windows.h>

#include <gtest/gtest.h>

#include "win32/DrawingSurface.h"
#include "win32/GuiFont.h"

namespace {

using image::Image;
using image::Rgb;
using platform::win32::DrawingSurface;

// Draws on small surfaces and reads single pixels back to check how the back colour, the picture
// and later drawing are layered. Filled makes one-colour pictures whose size and alpha are known,
// so the expected pixel can be worked out by hand.
image::Image Filled(int width, int height, std::uint32_t argb)
{
    image::Image image;
    image.width = width;
    image.height = height;
    image.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    return image;
}

constexpr image::Rgb kBrown{130, 50, 15};
// kBrown as PixelAt reports it: 130 = 0x82, 50 = 0x32, 15 = 0x0F, with no alpha byte.
constexpr std::uint32_t kBrownPixel = 0x82320F;
// Pictures carry alpha in the top byte; PixelAt gives this colour back as 0xFFCA88.
constexpr std::uint32_t kPeach = 0xFFFFCA88;

// How many pixels of the area differ from the colour.
int PixelsOtherThan(const DrawingSurface& surface, std::uint32_t rgb, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += surface.PixelAt(x, y) != rgb ? 1 : 0;
        }
    }
    return count;
}

TEST(DrawingSurface, PictureLiesOverTheBackColourAndClearKeepsIt)
{
    DrawingSurface surface(40, 30, kBrown);
    // The picture covers x 0 to 19 and y 0 to 9 of a 40 by 30 surface, so (19, 9) is its last
    // pixel and (20, 9) is back colour.
    surface.SetPicture(Filled(20, 10, kPeach), 40, 30);
    EXPECT_EQ(surface.PixelAt(0, 0), 0xFFCA88u);
    EXPECT_EQ(surface.PixelAt(19, 9), 0xFFCA88u);
    EXPECT_EQ(surface.PixelAt(20, 9), kBrownPixel);
    EXPECT_EQ(surface.PixelAt(39, 29), kBrownPixel);

    const platform::win32::UniqueFont font = platform::win32::CreateMessageFont(platform::win32::MessageFontDesign(), 10);
    surface.DrawText(2, 12, L"WW", font.Get(), RGB(0, 0, 0));
    // Counting starts at row 10, below the picture, where any pixel that is not brown must come
    // from the text.
    EXPECT_GT(PixelsOtherThan(surface, kBrownPixel, 0, 10, 40, 30), 0) << "the text left no mark";

    surface.Clear();
    EXPECT_EQ(PixelsOtherThan(surface, kBrownPixel, 0, 10, 40, 30), 0);
    EXPECT_EQ(surface.PixelAt(5, 5), 0xFFCA88u) << "clearing took the picture away";
}

TEST(DrawingSurface, ANewPictureKeepsWhatWasDrawnAndTakesItsSize)
{
    DrawingSurface surface(32, 32, kBrown);
    // Blue covers (4, 4) to (5, 5). It must stay on top of the picture set afterwards, while (6,
    // 6) just outside shows peach.
    surface.DrawImage(4, 4, Filled(2, 2, 0xFF0000FF));
    surface.SetPicture(Filled(66, 128, kPeach), 66, 128);
    EXPECT_EQ(surface.Width(), 66);
    EXPECT_EQ(surface.Height(), 128);
    EXPECT_EQ(surface.PixelAt(4, 4), 0x0000FFu);
    EXPECT_EQ(surface.PixelAt(6, 6), 0xFFCA88u);
    EXPECT_EQ(surface.PixelAt(60, 120), 0xFFCA88u);
}

TEST(DrawingSurface, IconsBlendByTheirAlphaAndAreClippedAtTheEdges)
{
    DrawingSurface surface(8, 8, image::Rgb{0, 0, 0});
    // White with zero alpha: if alpha were ignored, (6, 7) would turn white instead of staying
    // black.
    image::Image icon = Filled(4, 4, 0x00FFFFFF);  // fully transparent
    icon.argb[0] = 0xFFFFFFFF;              // opaque white
    // Alpha 0x80 is 128 of 255, so white over black gives 128, or 0x80, in each channel.
    icon.argb[1] = 0x80FFFFFF;              // half white
    surface.DrawImage(6, 6, icon);          // only the top-left 2x2 lands on the surface
    EXPECT_EQ(surface.PixelAt(6, 6), 0xFFFFFFu);
    EXPECT_EQ(surface.PixelAt(7, 6), 0x808080u);
    EXPECT_EQ(surface.PixelAt(6, 7), 0x000000u);
    // At offset -3 only the icon's pixel (3, 3) lands on the surface, at (0, 0).
    surface.DrawImage(-3, -3, Filled(4, 4, 0xFF00FF00));
    EXPECT_EQ(surface.PixelAt(0, 0), 0x00FF00u);
    EXPECT_EQ(surface.PixelAt(1, 1), 0x000000u);
}

}  // namespace
