/*
 * Decodes the embedded BMP pictures; the two returned by reference live in function statics, so
 * those references stay valid until the program exits.
 */
#include "Pictures.h"

#include "EmbeddedPictures.h"
#include "Bmp.h"

namespace assets {
namespace {

image::Image SeeThroughGreen(image::Image image)
{
    for (std::uint32_t& pixel : image.argb) {
        // Alpha is left out of the comparison, and only an exact match is cleared: 0xFF00FF00
        // becomes 0x0000FF00.
        if ((pixel & 0x00FFFFFFu) == (image::OpaquePixel(image::kTransparentGreen) & 0x00FFFFFFu)) {
            pixel &= 0x00FFFFFFu;
        }
    }
    return image;
}

}  // namespace

const image::Image& Balloon()
{
    static const image::Image picture = formats::DecodeBmp(embedded::BalloonBmp());
    return picture;
}

std::shared_ptr<const image::Image> DesignCharacter()
{
    return std::make_shared<const image::Image>(formats::DecodeBmp(embedded::DesignCharacterBmp()));
}

const image::Image& WindowIcon()
{
    static const image::Image picture = SeeThroughGreen(formats::DecodeBmp(embedded::WindowIconBmp()));
    return picture;
}

}  // namespace assets
