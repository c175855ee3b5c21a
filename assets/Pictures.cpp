#include "Pictures.h"

#include "EmbeddedPictures.h"
#include "Bmp.h"

namespace assets {
namespace {

image::Image SeeThroughGreen(image::Image image)
{
    for (std::uint32_t& pixel : image.argb) {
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

const image::Image& DesignCharacter()
{
    static const image::Image picture = formats::DecodeBmp(embedded::DesignCharacterBmp());
    return picture;
}

const image::Image& WindowIcon()
{
    static const image::Image picture = SeeThroughGreen(formats::DecodeBmp(embedded::WindowIconBmp()));
    return picture;
}

}  // namespace assets
