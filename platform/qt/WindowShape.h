// The part of a window that is shown and takes clicks.
//
// With a transparent colour, pixels of exactly that colour in what the window
// shows (its background and every control on it) are cut away; with a kept
// rectangle, everything outside it is cut away too. The shape is recomputed
// lazily: changes only mark it out of date, Update() does the work once.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <optional>

#include "Image.h"

namespace platform::qt {

// The part of composed window content that is shown: every pixel but those of
// exactly `key` and those outside `keep` (when given), as few rectangles as
// rows that run alike allow.
QRegion ShapeOfContent(const QImage& content, image::Rgb key, const std::optional<QRect>& keep);

class WindowShape {
public:
    void SetTransparentColour(image::Rgb key);
    void KeepOnly(const QRect& visible);
    // Something the window shows has changed; the shape may have changed with it.
    void ContentChanged();
    [[nodiscard]] bool OutOfDate() const { return outOfDate_; }
    [[nodiscard]] bool HasTransparentColour() const { return key_.has_value(); }

    // Sets the window's mask from its current content when it is out of date.
    // Returns true when the mask was recomputed.
    bool Update(QWidget& window);

private:
    std::optional<image::Rgb> key_;
    std::optional<QRect> keep_;
    bool outOfDate_ = false;
};

}  // namespace platform::qt
