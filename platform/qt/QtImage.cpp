#include "QtImage.h"

#include <algorithm>
#include <cstring>

namespace platform::qt {

QImage ToQImage(const image::Image& image)
{
    if (image.Empty() || image.argb.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return {};
    }
    // An opaque picture (every BMP) is kept as RGB32, the format Qt paints
    // without converting it first, so that drawing it costs no copy.
    const bool opaque = std::all_of(image.argb.begin(), image.argb.end(), [](std::uint32_t p) { return (p >> 24) == 0xFFu; });
    QImage out(image.width, image.height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * sizeof(std::uint32_t);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(out.scanLine(y), &image.argb[image.Index(0, y)], rowBytes);
    }
    return out;
}

bool SameImage(const QImage& shown, const image::Image& image)
{
    const bool layoutOfImage = shown.format() == QImage::Format_ARGB32 || shown.format() == QImage::Format_RGB32;
    if (shown.isNull() || image.Empty() || !layoutOfImage || shown.width() != image.width ||
        shown.height() != image.height ||
        image.argb.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * sizeof(std::uint32_t);
    for (int y = 0; y < image.height; ++y) {
        if (std::memcmp(shown.constScanLine(y), &image.argb[image.Index(0, y)], rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace platform::qt
