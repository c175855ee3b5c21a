#include "FormWindow.h"

#include <QCloseEvent>
#include <QPainter>

namespace platform::qt {

FormWindow::FormWindow(QColor background, Qt::WindowFlags flags) : QWidget(nullptr, flags), background_(background)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (closeRequested) {
        closeRequested();
    }
}

}  // namespace platform::qt
