/*
 * Paints one flat colour and turns the first exposed paint and each close request into optional
 * callbacks.
 */
#include "FormWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QWindow>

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
        // Set first, so a repaint inside the callback cannot call it again.
        painted_ = true;
        if (firstFramePainted) {
            firstFramePainted();
        }
    }
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // An accepted close would hide the window.
    event->ignore();
    if (closeRequested) {
        closeRequested();
    }
}

}  // namespace platform::qt
