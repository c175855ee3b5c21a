/*
 * Encodes the pictures first and lays out the icon file second, because the directory at the front
 * needs the byte size of each encoded image. Small pictures become bitmaps through IconBitmap and
 * those with a side of 256 go through EncodePng. The directory entries and the image data follow
 * the input order, which is what makes the running offsets correct.
 */
#include "IcoWriter.h"

#include <stdexcept>

#include "PngWriter.h"

namespace tools {
namespace {

// Both the largest side accepted and the side from which PNG is used.
constexpr int kPngFromSide = 256;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The image as an icon's device-independent bitmap: the info header (with the
// height doubled for the mask), BGRA rows bottom-up, then the 1-bit AND mask
// (1 = see-through), each mask row padded to 32 bits.
std::vector<std::uint8_t> IconBitmap(const RgbaPicture& picture)
{
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    // One bit per pixel, rounded up to whole 32-bit words: width 48 needs two words, so 8 bytes.
    const std::uint32_t maskStride = (width + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height * 2);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, 0);   // BI_RGB
    Put32(out, width * height * 4 + maskStride * height);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = picture.height; y-- > 0;) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.At(x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    }
    for (int y = picture.height; y-- > 0;) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y).a == 0) {
                // The leftmost pixel sits in the highest bit, so x = 10 sets 0x20 in byte 1.
                // Partly transparent pixels stay 0 in the mask and rely on their alpha byte.
                row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeIco(const std::vector<RgbaPicture>& pictures)
{
    // The directory stores the count in 16 bits.
    if (pictures.empty() || pictures.size() > 0xFFFF) {
        throw std::invalid_argument("an icon file holds 1 to 65535 images");
    }
    std::vector<std::vector<std::uint8_t>> images;
    for (const RgbaPicture& picture : pictures) {
        if (picture.width <= 0 || picture.height <= 0 || picture.width > kPngFromSide ||
            picture.height > kPngFromSide) {
            throw std::invalid_argument("icon images are 1 to 256 pixels wide and high");
        }
        // Larger sides were refused above, so this means that at least one side is exactly 256.
        const bool asPng = picture.width >= kPngFromSide || picture.height >= kPngFromSide;
        images.push_back(asPng ? EncodePng(picture) : IconBitmap(picture));
    }

    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon (not cursor)
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // Image data begins after the 6-byte header and the 16-byte entries. With two images the first
    // starts at 38; if it is a 16 by 16 bitmap it takes 40 + 1024 + 64 = 1128 bytes, and the
    // second starts at 1166.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A side of 256 is written as 0.
        out.push_back(static_cast<std::uint8_t>(pictures[i].width & 0xFF));
        out.push_back(static_cast<std::uint8_t>(pictures[i].height & 0xFF));
        out.push_back(0);  // not a palette image
        out.push_back(0);  // reserved
        Put16(out, 1);     // planes
        Put16(out, 32);    // bits per pixel
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    // Must run in the order of the entries above, whose offsets assume the images lie back to
    // back.
    for (const auto& image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

}  // namespace tools
