/*
 * Ties a window to its owner for the window manager and centres it over the owner, kept within the
 * screen's available area.
 */
#include "AboveMainWindow.h"

#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace platform::qt {

void MakeTransientFor(QWidget& window, QWidget& owner)
{
    window.winId();  // makes the native windows, whose link the window manager reads
    owner.winId();
    if (QWindow* native = window.windowHandle()) {
        native->setTransientParent(owner.windowHandle());
    }
}

void PlaceAbove(QWidget& window, QWidget& owner)
{
    MakeTransientFor(window, owner);
    const QRect around = owner.frameGeometry();
    const QSize size = window.frameGeometry().size();
    QPoint topLeft = around.center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen* screen = owner.screen()) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel inside: for an area 0 to 1919 and width 400, x is at most
        // 1520. The max keeps clamp's bounds ordered when the window is wider than the area.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    window.move(topLeft);
}

}  // namespace platform::qt
