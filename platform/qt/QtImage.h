// Toolkit images as Qt images.
#pragma once

#include <QColor>
#include <QImage>

#include "Image.h"

namespace platform::qt {

// A deep copy of the image, straight alpha kept (QImage::Format_ARGB32).
QImage ToQImage(const image::Image& image);

inline QColor ToQColor(image::Rgb c) { return QColor(c.r, c.g, c.b); }

// True when both images have the same size and the same pixels.
inline bool SameImage(const image::Image& a, const image::Image& b) { return a.width == b.width && a.height == b.height && a.argb == b.argb; }

}  // namespace platform::qt
