#include "StayOnTop.h"

#include <QGuiApplication>
#include <QWindow>

namespace platform::qt {

void StayOnTop::Prepare()
{
    if (!x11_ && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Over Qt's own connection: no connection of her own to open before her first frame.
        const auto* x11App = qApp->nativeInterface<QNativeInterface::QX11Application>();
        x11_ = x11::MakeNetWmStacking(x11App != nullptr ? x11App->connection() : nullptr);
    }
}

void StayOnTop::Apply(QWidget& window, bool on)
{
    const auto id = static_cast<x11::WindowId>(window.winId());  // makes the native window if needed
    Prepare();
    if (x11_) {
        x11_->SetAlwaysOnTop(id, on);
    } else if (QWindow* native = window.windowHandle()) {
        native->setFlag(Qt::WindowStaysOnTopHint, on);
    }
}

}  // namespace platform::qt
