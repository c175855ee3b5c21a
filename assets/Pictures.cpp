#include "Pictures.h"

#include "EmbeddedPictures.h"
#include "PictureFiles.h"

namespace assets {
namespace {

platform::Image SeeThroughGreen(platform::Image image)
{
    for (std::uint32_t& pixel : image.argb) {
        if ((pixel & 0x00FFFFFFu) == (platform::OpaquePixel(platform::kTransparentGreen) & 0x00FFFFFFu)) {
            pixel &= 0x00FFFFFFu;
        }
    }
    return image;
}

}  // namespace

const platform::Image& Balloon()
{
    static const platform::Image picture = platform::DecodeBmp(embedded::BalloonBmp());
    return picture;
}

const platform::Image& DesignCharacter()
{
    static const platform::Image picture = platform::DecodeBmp(embedded::DesignCharacterBmp());
    return picture;
}

const platform::Image& WindowIcon()
{
    static const platform::Image picture = SeeThroughGreen(platform::DecodeBmp(embedded::WindowIconBmp()));
    return picture;
}

}  // namespace assets
