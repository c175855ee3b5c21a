// Toolkit images as Qt images.
#pragma once

#include <QColor>
#include <QImage>

#include "toolkit/Image.h"

namespace platform::qt {

// A deep copy of the image, straight alpha kept (QImage::Format_ARGB32).
QImage ToQImage(const Image& image);

inline QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// True when both images have the same size and the same pixels.
inline bool SameImage(const Image& a, const Image& b) { return a.width == b.width && a.height == b.height && a.argb == b.argb; }

}  // namespace platform::qt
