#include "QtImage.h"

#include <algorithm>
#include <cstring>

namespace platform::qt {

namespace {

bool Whole(const image::Image& image)
{
    return !image.Empty() && image.argb.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

bool Opaque(const image::Image& image)
{
    return std::all_of(image.argb.begin(), image.argb.end(), [](std::uint32_t p) { return (p >> 24) == 0xFFu; });
}

// An opaque image as RGB32 over its own pixels: 0xFFRRGGBB in memory is what
// RGB32 holds. `cleanup` runs with `info` when the last copy of it goes.
QImage OverPixels(const image::Image& image, QImageCleanupFunction cleanup = nullptr, void* info = nullptr)
{
    return QImage(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                  static_cast<qsizetype>(image.width) * static_cast<qsizetype>(sizeof(std::uint32_t)), QImage::Format_RGB32,
                  cleanup, info);
}

}  // namespace

QImage ToQImage(const image::Image& image)
{
    if (!Whole(image)) {
        return {};
    }
    // An opaque picture (every BMP) is kept as RGB32 and any other as
    // premultiplied ARGB32: the two formats Qt blends onto a window or an
    // image in one call on the painting thread. A straight-alpha image would
    // be drawn span by span, and a tall one split over Qt's pool of threads.
    const bool opaque = Opaque(image);
    QImage out(image.width, image.height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * sizeof(std::uint32_t);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = &image.argb[image.Index(0, y)];
        if (opaque) {
            std::memcpy(out.scanLine(y), row, rowBytes);
        } else {
            auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
            std::transform(row, row + image.width, to, [](std::uint32_t p) { return qPremultiply(p); });
        }
    }
    return out;
}

QImage ToQImageOver(const image::Image& image)
{
    return Whole(image) && Opaque(image) ? OverPixels(image) : ToQImage(image);
}

QImage ToQImageHolding(std::shared_ptr<const image::Image> image)
{
    if (!Whole(*image) || !Opaque(*image)) {
        return ToQImage(*image);
    }
    const image::Image& pixels = *image;
    return OverPixels(pixels, [](void* held) { delete static_cast<std::shared_ptr<const image::Image>*>(held); },
                      new std::shared_ptr<const image::Image>(std::move(image)));
}

bool SameImage(const QImage& shown, const image::Image& image)
{
    const bool opaque = shown.format() == QImage::Format_RGB32;
    if (shown.isNull() || image.Empty() || (!opaque && shown.format() != QImage::Format_ARGB32_Premultiplied) ||
        shown.width() != image.width ||
        shown.height() != image.height ||
        image.argb.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * sizeof(std::uint32_t);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = &image.argb[image.Index(0, y)];
        const auto* seen = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        // An opaque image has its bytes as they are; any other was premultiplied.
        const bool same = opaque ? std::memcmp(seen, row, rowBytes) == 0
                                 : std::equal(row, row + image.width, seen,
                                              [](std::uint32_t p, QRgb q) { return qPremultiply(p) == q; });
        if (!same) {
            return false;
        }
    }
    return true;
}

}  // namespace platform::qt
