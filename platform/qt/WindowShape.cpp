/*
 * Cuts a window down to its visible part by giving it a mask. The setters and ContentChanged()
 * only raise a flag; Update() then renders the window into an image and turns that into a region
 * of rectangles. Without a transparent colour the pixels do not matter, so the kept rectangle
 * alone is the mask and nothing is rendered.
 */
#include "WindowShape.h"

#include <QRegion>

#include <utility>
#include <vector>

#include "QtImage.h"

namespace platform::qt {

QRegion ShapeOfContent(const QImage& content, image::Rgb key, const std::optional<QRect>& keep)
{
    const QImage image = content.format() == QImage::Format_RGB32 ? content : content.convertToFormat(QImage::Format_RGB32);
    const QRect area = keep ? (image.rect() & *keep) : image.rect();
    const QRgb cut = qRgb(key.r, key.g, key.b) & 0xFFFFFFu;
    const auto shown = [cut](QRgb pixel) { return (pixel & 0xFFFFFFu) != cut; };
    // The runs of shown pixels of a row, as [first, last + 1); rows that run
    // alike one after the other make one band of rectangles.
    using Runs = std::vector<std::pair<int, int>>;
    Runs band;
    Runs row;
    int bandTop = area.top();
    std::vector<QRect> rects;
    const auto endBand = [&](int bottom) {
        for (const auto& [first, end] : band) {
            rects.emplace_back(first, bandTop, end - first, bottom - bandTop);
        }
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        row.clear();
        for (int x = area.left(); x <= area.right();) {
            if (!shown(line[x])) {
                ++x;
                continue;
            }
            const int first = x;
            while (x <= area.right() && shown(line[x])) {
                ++x;
            }
            row.emplace_back(first, x);
        }
        // Example: rows 0 to 2 show pixels 0, 1, 4 and 5, so each gives the runs [0, 2) and [4,
        // 6). An empty row 3 differs and closes the band as two rectangles, each 2 wide and 3
        // high.
        if (row != band) {
            endBand(y);
            band.swap(row);
            bandTop = y;
        }
    }
    // The last band has no differing row after it to close it.
    endBand(area.bottom() + 1);
    // Sorted by top, then left, one height a band, none touching its neighbour
    // in the band: what QRegion takes as it stands.
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void WindowShape::SetTransparentColour(image::Rgb key)
{
    if (key_ != key) {
        key_ = key;
        outOfDate_ = true;
    }
}

void WindowShape::KeepOnly(const QRect& visible)
{
    if (keep_ != visible) {
        keep_ = visible;
        outOfDate_ = true;
    }
}

void WindowShape::ContentChanged()
{
    if (key_) {
        outOfDate_ = true;
    }
}

bool WindowShape::Update(QWidget& window)
{
    if (!outOfDate_) {
        return false;
    }
    outOfDate_ = false;
    if (!key_) {
        if (keep_) {
            window.setMask(QRegion(*keep_));
        }
        return true;
    }
    QImage content(window.size(), QImage::Format_RGB32);
    // What no widget paints keeps the key colour and is cut away.
    content.fill(ToQColor(*key_));
    // IgnoreMask draws the window in full. Clipped to its present mask, pixels cut earlier would
    // stay in the key colour and not come back.
    window.render(&content, QPoint(), QRegion(),
                  QWidget::RenderFlags(QWidget::DrawWindowBackground) | QWidget::DrawChildren | QWidget::IgnoreMask);
    window.setMask(ShapeOfContent(content, *key_, keep_));
    return true;
}

}  // namespace platform::qt
