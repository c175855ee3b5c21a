#include "XpmImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const char* const kPixmap = R"(/* XPM */
static char *tool[] = {
/* columns rows colors chars-per-pixel */
"4 2 5 2 ",
"   c None",
".. c #F00",
"XX c #00FF00 m white",
"oo s shade c #00000000FFFF",
"## m white c light grey",
/* pixels */
"  ..XXoo",
"##oo..  "
};
)";

TEST(XpmImage, DecodesColoursTransparencyAndRows)
{
    const auto image = formats::DecodeXpm(kPixmap);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 4);
    ASSERT_EQ(image->height, 2);
    EXPECT_EQ(image->At(0, 0), 0x00000000u);
    EXPECT_EQ(image->At(1, 0), 0xFFFF0000u);
    EXPECT_EQ(image->At(2, 0), 0xFF00FF00u);
    EXPECT_EQ(image->At(3, 0), 0xFF0000FFu);
    EXPECT_EQ(image->At(0, 1), 0xFFD3D3D3u);
    EXPECT_EQ(image->At(3, 1), 0x00000000u);
}

TEST(XpmImage, DamagedPixmapsGiveNothing)
{
    const std::string good = kPixmap;
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string cases[] = {
        "",
        "/* XPM */ static char *x[] = { \"4 2\" };",
        replaced("\"4 2 5 2 \"", "\"4 2 9 2 \""),       // more colours than lines
        replaced("\"4 2 5 2 \"", "\"4 5000 5 2 \""),    // taller than the rows given
        replaced("\"4 2 5 2 \"", "\"99999 2 5 2 \""),   // too wide
        replaced("\"4 2 5 2 \"", "\"4 2 5 9 \""),       // too many characters per pixel
        replaced("\"##oo..  \"", "\"##oo\""),          // a short row
        replaced("\".. c #F00\"", "\".\""),            // a colour line shorter than its key
        good.substr(0, good.size() / 2),               // cut in the middle
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(formats::DecodeXpm(text).has_value()) << text;
    }
}

// Colours as icon themes and old X programs write them: X colour names in any
// case and spacing, and hex of 1 to 4 digits a channel, rounded to 8 bits.
TEST(XpmImage, ColoursAsXSpellsThem)
{
    const struct {
        const char* colour;
        std::uint32_t argb;
    } cases[] = {
        {"gray85", 0xFFD9D9D9u},
        {"grey50", 0xFF7F7F7Fu},
        {"tan", 0xFFD2B48Cu},
        {"wheat", 0xFFF5DEB3u},
        {"dark slate grey", 0xFF2F4F4Fu},
        {"DarkSlateGray", 0xFF2F4F4Fu},
        {"NavajoWhite3", 0xFFCDB38Bu},
        {"no such colour", 0xFF000000u},
        {"None", 0x00000000u},
        {"#F80", 0xFFFF8800u},
        {"#1234AB", 0xFF1234ABu},
        {"#800800800", 0xFF808080u},
        {"#FFFF80000000", 0xFFFF8000u},
        {"#00FF00FF00FF", 0xFF010101u},  // cut to its top byte it would be black
    };
    for (const auto& c : cases) {
        const std::string text = std::string("/* XPM */ static char *x[] = { \"1 1 1 1\", \"a c ") + c.colour + "\", \"a\" };";
        const auto image = formats::DecodeXpm(text);
        ASSERT_TRUE(image.has_value()) << c.colour;
        EXPECT_EQ(image->At(0, 0), c.argb) << c.colour;
    }
}

}  // namespace
