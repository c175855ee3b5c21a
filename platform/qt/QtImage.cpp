#include "QtImage.h"

#include <cstring>

namespace platform::qt {

QImage ToQImage(const image::Image& image)
{
    if (image.Empty() || image.argb.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return {};
    }
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * sizeof(std::uint32_t);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(out.scanLine(y), &image.argb[image.Index(0, y)], rowBytes);
    }
    return out;
}

}  // namespace platform::qt
