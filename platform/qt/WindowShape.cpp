#include "WindowShape.h"

#include <QPainter>
#include <QRegion>

#include "QtImage.h"

namespace platform::qt {

QBitmap ShapeOfContent(const QImage& content, image::Rgb key, const std::optional<QRect>& keep)
{
    QImage image = content.convertToFormat(QImage::Format_RGB32);
    if (keep) {
        QPainter painter(&image);
        painter.setClipRegion(QRegion(image.rect()).subtracted(QRegion(*keep)));
        painter.fillRect(image.rect(), ToQColor(key));
    }
    return QBitmap::fromImage(image.createMaskFromColor(qRgb(key.r, key.g, key.b), Qt::MaskInColor));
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
    content.fill(ToQColor(*key_));
    window.render(&content, QPoint(), QRegion(),
                  QWidget::RenderFlags(QWidget::DrawWindowBackground) | QWidget::DrawChildren | QWidget::IgnoreMask);
    window.setMask(ShapeOfContent(content, *key_, keep_));
    return true;
}

}  // namespace platform::qt
