#include "PictureWidget.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "DropConversion.h"
#include "QtImage.h"

namespace platform::qt {

int ButtonBit(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return kRightButton;
    case Qt::MiddleButton:
        return kMiddleButton;
    default:
        return 0;
    }
}

int ButtonBits(Qt::MouseButtons buttons)
{
    int bits = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons.testFlag(b)) {
            bits |= ButtonBit(b);
        }
    }
    return bits;
}

PictureWidget::PictureWidget(QWidget& parent, const PictureBoxDesign& design, std::function<bool()> mayRun)
    : QWidget(&parent),
      backColour_(ToQColor(design.backColor)),
      border_(design.border),
      autoSize_(design.autoSize),
      mayRun_(std::move(mayRun))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(design.acceptsDrops);
    setFocusPolicy(design.tabIndex >= 0 ? Qt::StrongFocus : Qt::NoFocus);
    resize(design.rect.width, design.rect.height);
}

QFont PictureWidget::TextFont() const { return FontOf(fontPoints_); }

QFont PictureWidget::FontOf(std::optional<double> points)
{
    QFont f = QApplication::font();
    if (points) {
        f.setPointSizeF(*points);
    }
    return f;
}

void PictureWidget::SetPicture(const QImage& picture)
{
    picture_ = picture;
    if (autoSize_ && !picture_.isNull()) {
        resize(picture_.size());
    }
    update();
}

void PictureWidget::ClearDrawing()
{
    textToDraw_.clear();
    textDrawn_.clear();
    onlyTextDrawn_ = true;
    if (!drawing_.isNull()) {
        drawing_.fill(Qt::transparent);
    }
    update();
}

void PictureWidget::DrawText(int x, int y, const QString& text)
{
    // Text for a box nobody sees yet is drawn when it is painted, or once its
    // window has shown its first frame: the fonts are not looked up and loaded
    // before she is on the screen.
    textToDraw_.push_back({x, y, text, fontPoints_});
    if (isVisible()) {
        DrawPendingText();
    }
    update();
}

void PictureWidget::DrawPendingText()
{
    // A layer let go while hidden is drawn again first, from its text.
    const bool layerLetGo = drawing_.isNull() && !textDrawn_.empty();
    if (textToDraw_.empty() && !layerLetGo) {
        return;
    }
    GrowDrawing();
    QPainter painter(&drawing_);
    painter.setPen(Qt::black);
    const auto draw = [&](const PendingText& text) {
        const QFont font = FontOf(text.points);
        painter.setFont(font);
        painter.drawText(QPointF(text.x, text.y + QFontMetricsF(font, &drawing_).ascent()), text.text);
    };
    if (layerLetGo) {
        std::for_each(textDrawn_.begin(), textDrawn_.end(), draw);
    }
    std::for_each(textToDraw_.begin(), textToDraw_.end(), draw);
    painter.end();
    if (onlyTextDrawn_) {
        textDrawn_.insert(textDrawn_.end(), std::make_move_iterator(textToDraw_.begin()),
                          std::make_move_iterator(textToDraw_.end()));
    }
    textToDraw_.clear();
}

void PictureWidget::LetGoOfHiddenDrawing()
{
    if (onlyTextDrawn_) {
        drawing_ = QImage();  // its text is kept, to be drawn again
    }
}

void PictureWidget::DrawImage(int x, int y, const QImage& image)
{
    DrawPendingText();  // in the order they were asked for
    onlyTextDrawn_ = false;
    textDrawn_.clear();
    GrowDrawing();
    QPainter painter(&drawing_);
    painter.drawImage(QPoint(x, y), image);
    update();
}

void PictureWidget::GrowDrawing()
{
    if (drawing_.width() >= width() && drawing_.height() >= height()) {
        return;
    }
    QImage grown(std::max(drawing_.width(), width()), std::max(drawing_.height(), height()),
                 QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    if (!drawing_.isNull()) {
        QPainter painter(&grown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, drawing_);
    }
    drawing_ = std::move(grown);
}

void PictureWidget::paintEvent(QPaintEvent* event)
{
    if (!textHeld_) {
        DrawPendingText();
    }
    QPainter painter(this);
    // What is to be painted is often not one rectangle: a box or a shape over
    // this one is left out of it. Qt draws an image through such a clip span by
    // span, a tall one split over a pool of threads it starts and keeps; through
    // one rectangle it draws in one call, on this thread.
    for (const QRect& part : event->region()) {
        painter.setClipRect(part);
        painter.fillRect(part, backColour_);
        if (!picture_.isNull()) {
            painter.drawImage(0, 0, picture_);
        }
        if (!drawing_.isNull()) {
            painter.drawImage(0, 0, drawing_);
        }
    }
    painter.setClipping(false);
    if (border_) {
        painter.setPen(QColor(100, 100, 100));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!drawing_.isNull()) {
        GrowDrawing();
    }
}

void PictureWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    LetGoOfHiddenDrawing();
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const int bit = ButtonBit(event->button());
    if (bit != 0 && pressed && mayRun_()) {
        pressed(bit, event->position().x(), event->position().y());
    }
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (moved && mayRun_()) {
        moved(ButtonBits(event->buttons()), event->position().x(), event->position().y());
    }
}

void PictureWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void PictureWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void PictureWidget::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    if (dropped && mayRun_()) {
        dropped(DropDataFromMime(*event->mimeData()));
    }
}

std::vector<PictureWidget*> HoldPendingText(QWidget& window)
{
    std::vector<PictureWidget*> held;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // A plain dynamic_cast: the widget has no meta-object of its own.
        if (auto* box = dynamic_cast<PictureWidget*>(child); box != nullptr && box->HasPendingText()) {
            box->HoldText(true);
            held.push_back(box);
        }
    }
    return held;
}

void DrawAllPendingText(QWidget& window)
{
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (auto* box = dynamic_cast<PictureWidget*>(child)) {
            box->DrawPendingText();
            if (!box->isVisible()) {
                box->LetGoOfHiddenDrawing();  // drawn only to have its fonts and glyphs ready
            }
        }
    }
}

}  // namespace platform::qt
