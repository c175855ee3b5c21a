#include "StayOnTop.h"

#include <QGuiApplication>
#include <QWindow>

namespace platform::qt {

void StayOnTop::Apply(QWidget& window, bool on)
{
    const auto id = static_cast<x11::WindowId>(window.winId());  // makes the native window if needed
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (!x11_) {
            x11_ = x11::MakeNetWmStacking();
        }
        x11_->SetAlwaysOnTop(id, on);
    } else if (QWindow* native = window.windowHandle()) {
        native->setFlag(Qt::WindowStaysOnTopHint, on);
    }
}

}  // namespace platform::qt
