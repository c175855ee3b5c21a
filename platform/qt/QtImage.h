// Toolkit images as Qt images.
#pragma once

#include <QColor>
#include <QImage>
#include <memory>

#include "Image.h"

namespace platform::qt {

// A deep copy of the image: QImage::Format_RGB32 when every pixel is opaque, else
// QImage::Format_ARGB32_Premultiplied. Both are drawn by Qt without a conversion
// and without handing parts of the drawing to other threads.
QImage ToQImage(const image::Image& image);
// The same Qt image, but an opaque one is shown over the image's own pixels,
// without a copy: the image must stay as it is while the Qt image or a copy of
// it lives (a picture that comes with the program). Any other is ToQImage's copy.
QImage ToQImageOver(const image::Image& image);
// The same, an opaque image shown over its pixels and held by the Qt image (and
// its copies) until the last of them goes.
QImage ToQImageHolding(std::shared_ptr<const image::Image> image);

inline QColor ToQColor(image::Rgb c) { return QColor(c.r, c.g, c.b); }

// True when the Qt image (as ToQImage makes them) shows the same pixels as the
// image: the same size, and row by row the same bytes.
bool SameImage(const QImage& shown, const image::Image& image);

}  // namespace platform::qt
