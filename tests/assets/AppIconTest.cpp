// Her application icon as other programs read it: every PNG and every image of
// the .ico file decoded by Qt's readers (libpng, Qt's ICO reader), compared
// with the window icon's pixel map it is drawn from.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "IcoWriter.h"
#include "PixelMap.h"
#include "PngWriter.h"
#include "RgbaPicture.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, so callers notice it only
// through a later size or decoding check.
std::vector<std::uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const tools::IndexedPicture& SourceMap()
{
    // Parsed at the first call and kept until the program ends, so the references SourceAt returns
    // stay valid and the per-pixel loops do not read the file again.
    static const tools::IndexedPicture map = [] {
        const std::vector<std::uint8_t> text = FileBytes(WINDOW_ICON_MAP);
        return tools::ParsePixelMap(std::string(text.begin(), text.end()));
    }();
    return map;
}

// Pure green is the map's mark for see-through; a green that differs by a single step counts as an
// ordinary colour.
bool IsGreen(const tools::Colour& c) { return c.r == 0 && c.g == 0xFF && c.b == 0; }

// Rows lie one after another: in a map 32 wide, x 3 and y 2 is index 67. Both lookups use at(), so
// an index past the end throws instead of reading stray memory.
const tools::Colour& SourceAt(int x, int y)
{
    const tools::IndexedPicture& map = SourceMap();
    return map.palette.at(map.indices.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width) +
                                         static_cast<std::size_t>(x)));
}

QImage Decoded(const QByteArray& bytes, const char* format)
{
    // Bytes that do not decode give a null image, which stays null through the conversion, so
    // callers can test the result with isNull or by its size.
    QImage image = QImage::fromData(bytes, format);
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage DecodedFile(const fs::path& path, const char* format)
{
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    return Decoded(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                   format);
}

// Equal as drawn: the same alpha and colours equal once multiplied by it, up to
// the rounding of a reader that keeps its pixels premultiplied (Qt's ICO reader).
bool SameOnScreen(QRgb a, QRgb b)
{
    if (qAlpha(a) != qAlpha(b)) {
        return false;
    }
    // Low alpha hides colour differences: at alpha 10, reds of 200 and 180 become 8 and 7 and
    // count as equal, while at alpha 255 they stay 20 apart and do not.
    const QRgb pa = qPremultiply(a);
    const QRgb pb = qPremultiply(b);
    return std::abs(qRed(pa) - qRed(pb)) <= 1 && std::abs(qGreen(pa) - qGreen(pb)) <= 1 &&
           std::abs(qBlue(pa) - qBlue(pb)) <= 1;
}

fs::path HicolorPng(int side)
{
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    return fs::path(HICOLOR_DIR) / size / "apps" / "mascot.png";
}

std::vector<int> Sides(const char* list)
{
    std::vector<int> sides;
    std::string word;
    for (const char* c = list;; ++c) {
        // The terminating zero counts as a separator too, so the last number is stored before the
        // return. Separators in a row add nothing, because an empty word is skipped: "16;;24"
        // gives 16 and 24.
        if (*c == ';' || *c == ' ' || *c == '\0') {
            if (!word.empty()) {
                sides.push_back(std::stoi(word));
            }
            word.clear();
            if (*c == '\0') {
                return sides;
            }
        } else {
            word += *c;
        }
    }
}

// The icon at `side` against the pixel map. At the map's size and larger each
// pixel is the source pixel under its centre: the map's colour, opaque, or
// fully transparent for green. Smaller sides average: a pixel over green only
// is transparent, one over a single opaque colour is that colour, and no
// visible pixel is tinted by the see-through green.
void ExpectDrawnFromTheMap(const QImage& icon, int side)
{
    // A failed ASSERT leaves only this function, so the calling test still goes on to its next
    // size.
    ASSERT_EQ(icon.width(), side);
    ASSERT_EQ(icon.height(), side);
    const tools::IndexedPicture& map = SourceMap();
    // Both loops stop once five faults are counted, which keeps a wholly wrong icon from flooding
    // the log. One smaller-side pixel can add up to three, so the count may end slightly above
    // five.
    int wrong = 0;
    for (int y = 0; y < side && wrong < 5; ++y) {
        for (int x = 0; x < side && wrong < 5; ++x) {
            const QRgb p = icon.pixel(x, y);
            // The source area under the pixel, with the start rounded down and the end rounded up
            // so that partly covered pixels count. With a map 32 wide and side 24, pixel 1 spans
            // 1.33 to 2.67: left is 1 and right is (64 + 23) / 24 = 3, so columns 1 and 2 are
            // taken.
            const int left = x * map.width / side;
            const int top = y * map.height / side;
            const int right = ((x + 1) * map.width + side - 1) / side;  // exclusive
            const int bottom = ((y + 1) * map.height + side - 1) / side;
            std::set<std::uint32_t> colours;
            for (int sy = top; sy < bottom; ++sy) {
                for (int sx = left; sx < right; ++sx) {
                    const tools::Colour& c = SourceAt(sx, sy);
                    // See-through green is stored as 0. Every other colour gets full alpha, so
                    // opaque black becomes 0xFF000000 and cannot be mistaken for it.
                    colours.insert(IsGreen(c) ? 0U : 0xFF000000U | (std::uint32_t{c.r} << 16) |
                                                         (std::uint32_t{c.g} << 8) | c.b);
                }
            }
            if (side >= map.width) {
                // The pixel's centre, x + 0.5, scaled in whole numbers by doubling both parts.
                // With a map 32 wide and side 64, x 3 gives 7 * 32 / 128 = 1.
                const tools::Colour& c = SourceAt((2 * x + 1) * map.width / (2 * side),
                                                  (2 * y + 1) * map.height / (2 * side));
                const QRgb expected = IsGreen(c) ? 0U : qRgba(c.r, c.g, c.b, 255);
                // The colour stored under zero alpha cannot be seen, so it may differ from the
                // expected 0.
                const bool transparentAlike = qAlpha(expected) == 0 && qAlpha(p) == 0;
                if (p != expected && !transparentAlike) {
                    ++wrong;
                    ADD_FAILURE() << "side " << side << " at " << x << "," << y << ": " << std::hex << p
                                  << " instead of " << expected;
                }
                continue;
            }
            // With one colour underneath, averaging cannot change it, so the match must be exact.
            // Areas of mixed colours are held only to the two looser checks below.
            if (colours.size() == 1) {
                const std::uint32_t only = *colours.begin();
                const bool same = only == 0 ? qAlpha(p) == 0 : p == only;
                if (!same) {
                    ++wrong;
                    ADD_FAILURE() << "side " << side << " at " << x << "," << y << ": " << std::hex << p
                                  << " over one colour " << only;
                }
            }
            if (!colours.contains(0U) && qAlpha(p) != 255) {
                ++wrong;
                ADD_FAILURE() << "side " << side << " at " << x << "," << y << " is not opaque over opaque pixels";
            }
            // Green must lead both red and blue by more than 40 to count as a tint: 100, 141, 100
            // fails and 100, 140, 100 passes.
            if (qAlpha(p) > 0 && qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40) {
                ++wrong;
                ADD_FAILURE() << "side " << side << " at " << x << "," << y << " shows the see-through green";
            }
        }
    }
}

TEST(AppIcon, EveryThemeSizeIsAPngDrawnFromTheWindowIcon)
{
    const std::vector<int> sides = Sides(PNG_SIDES);
    // PNG_SIDES comes from outside this code; pinning the list here makes a dropped or added size
    // fail instead of silently changing what the loop covers.
    EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
    for (const int side : sides) {
        SCOPED_TRACE(HicolorPng(side).string());
        const QImage icon = DecodedFile(HicolorPng(side), "PNG");
        ASSERT_FALSE(icon.isNull()) << "not a PNG that libpng reads";
        ExpectDrawnFromTheMap(icon, side);
    }
}

// Explorer picks the image by size from the icon file; the 256 px one is a PNG
// inside it, the smaller ones 32-bit bitmaps with alpha and mask.
TEST(AppIcon, TheIcoFileHoldsEverySizeTheSameAsTheThemeFiles)
{
    const std::vector<std::uint8_t> bytes = FileBytes(ICO_FILE);
    // The file header is 6 bytes long, and its last two, read below, hold the number of images,
    // low byte first.
    ASSERT_GE(bytes.size(), 6u);
    const std::vector<int> sides = Sides(ICO_SIDES);
    EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 256}));
    ASSERT_EQ(bytes[4] | (bytes[5] << 8), static_cast<int>(sides.size()));

    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // The buffer points at data and the reader at the buffer, neither taking a copy, so both must
    // outlive the reader.
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ICO");
    ASSERT_EQ(reader.imageCount(), static_cast<int>(sides.size()));
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const int side = sides[i];
        SCOPED_TRACE("the " + std::to_string(side) + " px image");
        // Directory entries of 16 bytes follow the 6-byte header, so image 2 is described from
        // byte 38. The images must stand in the file in the order of the list.
        const std::size_t entry = 6 + 16 * i;
        // The width field is a single byte, and 256 & 0xFF is 0.
        EXPECT_EQ(bytes[entry], side & 0xFF) << "width (0 means 256)";
        const std::size_t offset = std::size_t{bytes[entry + 12]} | (std::size_t{bytes[entry + 13]} << 8) | (std::size_t{bytes[entry + 14]} << 16);
        // Keeps the reads of the image's first bytes below inside the file.
        ASSERT_LT(offset + 4, bytes.size());
        if (side == 256) {
            EXPECT_EQ(bytes[offset], 0x89) << "stored as PNG";
            EXPECT_EQ(bytes[offset + 1], 'P');
        } else {
            EXPECT_EQ(bytes[offset], 40) << "stored as a bitmap with an info header";
        }
        ASSERT_TRUE(reader.jumpToImage(static_cast<int>(i)));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        const QImage themeFile = DecodedFile(HicolorPng(side), "PNG");
        // Stops before the pixel loops if the sizes differ. A theme file that is absent or
        // unreadable ends here too, since its null image has size 0 by 0.
        ASSERT_EQ(image.size(), themeFile.size());
        int differing = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = themeFile.pixel(x, y);
                differing += SameOnScreen(a, b) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// The PNG writer beyond pixel art: pictures with no runs, odd sizes, long
// runs past deflate's longest copy, every alpha, read back by libpng.
TEST(PngWriter, WritesWhatLibpngReadsBack)
{
    struct Case {
        const char* name;
        int width;
        int height;
        // Gives the pixel as 0xAARRGGBB.
        std::uint32_t (*pixel)(int x, int y);
    };
    // In "long runs", 290 equal pixels make 1160 bytes of RGBA, against 258 for deflate's longest
    // copy. In "every alpha", x itself is the alpha, from 0 to 255.
    const Case cases[] = {
        {"noise", 7, 5,
         [](int x, int y) {
             // The unsigned product wraps modulo 2 to the 32nd, which is well defined, so the
             // noise is the same on every run.
             std::uint32_t v = static_cast<std::uint32_t>(x * 7919 + y * 104729) * 2654435761U;
             return v ^ (v >> 13);
         }},
        {"one pixel", 1, 1, [](int, int) { return 0x80FF0000U; }},
        {"long runs", 300, 3, [](int x, int) { return x < 290 ? 0xFF102030U : 0x00000000U; }},
        {"every alpha", 256, 1, [](int x, int) { return static_cast<std::uint32_t>(x) << 24 | 0x00406080U; }},
        {"stripes", 9, 64, [](int, int y) { return y % 3 == 0 ? 0xFFFFFFFFU : 0xFF000000U; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools::RgbaPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t v = c.pixel(x, y);
                // The casts keep the low eight bits of each shifted value: 0x80FF0000 is split
                // into 255, 0, 0 and 128.
                picture.pixels.push_back({static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                          static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 24)});
            }
        }
        const std::vector<std::uint8_t> png = tools::EncodePng(picture);
        const QImage image =
            Decoded(QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())), "PNG");
        // Also catches bytes that libpng rejects, since a null image has width 0.
        ASSERT_EQ(image.width(), c.width);
        ASSERT_EQ(image.height(), c.height);
        int differing = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const tools::Rgba& p = picture.At(x, y);
                // Exact, unlike SameOnScreen: even the colour under zero alpha must come back, as
                // in the first pixel of "every alpha".
                differing += image.pixel(x, y) != qRgba(p.r, p.g, p.b, p.a) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
