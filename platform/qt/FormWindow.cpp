#include "FormWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "PictureWidget.h"

namespace platform::qt {

FormWindow::FormWindow(QColor background, Qt::WindowFlags flags) : QWidget(nullptr, flags), background_(background)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    if (!painted_ && windowHandle() != nullptr && windowHandle()->isExposed()) {
        // Once the first frame is out, the text of the boxes not shown yet is
        // drawn, so that showing one later waits for no font.
        painted_ = true;
        QTimer::singleShot(0, this, [this] { DrawAllPendingText(*this); });
    }
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (closeRequested) {
        closeRequested();
    }
}

}  // namespace platform::qt
