// Icon pictures read by Qt's image readers: PNG, XPM, SVG drawn at 32 pixels,
// and the theme lookup finding a scalable icon through them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <span>
#include <string>
#include <vector>

#include "QtPictureDecoder.h"
#include "QtTestSupport.h"
#include "TempDir.h"
#include "linux/IconTheme.h"

namespace {

// Builds small encoded pictures in memory, decodes them with DecodePictureWithQt and checks the
// size and a few chosen pixels of the result. The last test hands that same function to
// FindIconImage as its decoder, so the theme search and the decoding are tried together. Each test
// calls qt_test::Application() before it encodes or decodes. AsBytes copies nothing: its span
// points into the string, which must outlive the decoding call.
std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Encodes through a buffer that writes into the byte array. The format has to be named, as there
// is no file name whose ending could tell it.
std::string Png(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

const std::string kRedSquareSvg =
    R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<rect width="16" height="16" fill="#ff0000"/></svg>)";

// The header "2 2 1 1" means two columns, two rows, one colour and one character per pixel. gray85
// is 85% of 255, rounded to 217 or 0xD9, hence the expected 0xFFD9D9D9.
const std::string kGreyXpm = "/* XPM */\nstatic char *x[] = {\n\"2 2 1 1\",\n\"a c gray85\",\n\"aa\",\n\"aa\"};\n";

TEST(QtPictureDecoder, ReadsPngXpmAndSvgAtThirtyTwo)
{
    qt_test::Application();
    const struct {
        const char* name;
        std::string bytes;
        int side;
        std::uint32_t centre;
    } cases[] = {
        {"PNG", Png(20, 20, 0xFF0000FFu), 20, 0xFF0000FFu},
        {"XPM with an X colour name", kGreyXpm, 2, 0xFFD9D9D9u},
        {"SVG of 16 pixels", kRedSquareSvg, 32, 0xFFFF0000u},
    };
    for (const auto& c : cases) {
        const auto picture = platform::qt::DecodePictureWithQt(AsBytes(c.bytes));
        ASSERT_TRUE(picture.has_value()) << c.name;
        EXPECT_EQ(picture->width, c.side) << c.name;
        EXPECT_EQ(picture->height, c.side) << c.name;
        // Sides of 20, 2 and 32 give the pixels (10,10), (1,1) and (16,16). PNG and XPM keep their
        // own size, while the 16 pixel SVG comes out at 32.
        EXPECT_EQ(picture->At(c.side / 2, c.side / 2), c.centre) << c.name;
    }
}

TEST(QtPictureDecoder, AnSvgKeepsItsProportionsCentredInTheSquare)
{
    qt_test::Application();
    // Twice as wide as tall: 32 by 16, with eight transparent rows above and below.
    const std::string wide =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 64 32">)"
        R"(<rect width="64" height="32" fill="#0000ff"/></svg>)";
    const auto picture = platform::qt::DecodePictureWithQt(AsBytes(wide));
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 32);
    ASSERT_EQ(picture->height, 32);
    // Scaled by half, the drawing fills rows 8 to 23. Rows 4 and 27 lie in the bands, and rows 9
    // and 22 are one inside its edges, clear of any smoothing. The shift leaves only the alpha, so
    // the colour of a transparent pixel does not matter.
    EXPECT_EQ(picture->At(16, 4) >> 24, 0u) << "above the drawing";
    EXPECT_EQ(picture->At(16, 27) >> 24, 0u) << "below it";
    EXPECT_EQ(picture->At(0, 9), 0xFF0000FFu) << "its left edge at the square's";
    EXPECT_EQ(picture->At(31, 22), 0xFF0000FFu) << "its right edge at the square's";
}

TEST(QtPictureDecoder, RefusesWhatItCannotReadOrIsTooLarge)
{
    qt_test::Application();
    // The wide PNG is well formed and fails on its size alone. The last one is cut after 40 bytes:
    // signature and size header take 33, so its size can be read but its pixels cannot.
    const std::string cases[] = {
        "",
        "not a picture at all",
        Png(2000, 10, 0xFF000000u),
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect",
        Png(20, 20, 0xFF000000u).substr(0, 40),
    };
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(platform::qt::DecodePictureWithQt(AsBytes(bytes)).has_value()) << bytes.size() << " bytes";
    }
}

// Many themes ship only a scalable icon: it is found and drawn at 32 pixels.
TEST(QtPictureDecoder, ThemesScalableIconsAreFound)
{
    qt_test::Application();
    const testsupport::TempDir dir;
    // The file name without its ending is the name looked up below.
    testsupport::WriteFile(dir.Path() / "icons/hicolor/scalable/apps/drawing.svg", kRedSquareSvg);
    platform::IconSearchFolders folders;
    folders.iconThemes = {(dir.Path() / "icons").string()};
    const auto icon = platform::FindIconImage("drawing", folders, platform::qt::DecodePictureWithQt);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->At(16, 16), 0xFFFF0000u);
    EXPECT_FALSE(platform::FindIconImage("drawing", folders).has_value());  // without Qt, SVG is not read
}

}  // namespace
