#include "PlatformChoice.h"

#include <QByteArray>
#include <QtGlobal>

#include <X11/Xlib.h>

namespace platform::qt {

void PreferXcbUnderWayland()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
}

bool XServerReachable(std::string& why)
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty() && !chosen.startsWith("xcb")) {
        return true;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const QByteArray name = qgetenv("DISPLAY");
        why = name.isEmpty() ? "X サーバーに接続できません (DISPLAY が設定されていません)"
                             : "X サーバーに接続できません (DISPLAY=" + name.toStdString() + ")";
        return false;
    }
    XCloseDisplay(display);
    return true;
}

}  // namespace platform::qt
