/*
 * Routes focus requests to an X11 helper kept between calls, or to Qt's window activation on other
 * platforms.
 */
#include "FocusTaking.h"

#include <QGuiApplication>

namespace platform::qt {
namespace {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

void FocusTaking::Take(QWidget& window)
{
    if (!OnX11()) {
        window.raise();
        window.activateWindow();
        return;
    }
    if (!x11_) {
        x11_ = x11::MakeNetActiveFocus();
    }
    x11_->Take(static_cast<x11::WindowId>(window.winId()));
}

void FocusTaking::GiveBack(QWidget& window)
{
    // Null until Take has run on X11, so without one this does nothing.
    if (x11_) {
        x11_->GiveBack(static_cast<x11::WindowId>(window.winId()));
    }
}

}  // namespace platform::qt
