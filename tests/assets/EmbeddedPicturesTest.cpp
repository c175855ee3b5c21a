#include <gtest/gtest.h>

#include "PictureChecks.h"
#include "Pictures.h"

namespace {

// What comes with the program is what the build drew.
TEST(EmbeddedPictures, AreTheDrawnFiles)
{
    const auto same = [](const image::Image& embedded, const char* name) {
        const image::Image drawn = assettest::Decode(name);
        EXPECT_EQ(embedded.width, drawn.width) << name;
        EXPECT_EQ(embedded.height, drawn.height) << name;
        EXPECT_TRUE(embedded.argb == drawn.argb) << name;
    };
    same(assets::Balloon(), "balloon");
    same(*assets::DesignCharacter(), "design_character");
}

TEST(EmbeddedPictures, AreDecodedOnce)
{
    EXPECT_EQ(&assets::Balloon(), &assets::Balloon());
    EXPECT_EQ(&assets::WindowIcon(), &assets::WindowIcon());
}

// The icon is shown by the system, which knows nothing of the green key: its
// green is made transparent and everything else stays opaque.
TEST(EmbeddedPictures, WindowIconHasTransparentGreenAndOpaqueFace)
{
    const image::Image& icon = assets::WindowIcon();
    const image::Image drawn = assettest::Decode("window_icon");
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool green = drawn.RgbAt(x, y) == image::kTransparentGreen;
            EXPECT_EQ(icon.AlphaAt(x, y), green ? 0 : 255) << x << "," << y;
            EXPECT_EQ(icon.RgbAt(x, y), drawn.RgbAt(x, y)) << x << "," << y;
            transparent += green ? 1 : 0;
        }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32 / 3);
}

}  // namespace
