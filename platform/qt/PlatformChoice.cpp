#include "PlatformChoice.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

#include "linux/DesktopSession.h"

namespace platform::qt {

void PreferXcbUnderWayland()
{
    if (CurrentSession() == SessionKind::X11) {
        return;
    }
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    // A Wayland platform set for the whole session cannot shape or place her
    // window; any other choice (offscreen, minimal, xcb) is kept.
    if (chosen.isEmpty() || chosen.startsWith("wayland")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
}

namespace {

bool XcbChosen()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    return chosen.isEmpty() || chosen.startsWith("xcb");
}

}  // namespace

bool XServerOffered(std::string& why)
{
    if (XcbChosen() && CurrentSession() == SessionKind::WaylandWithoutX) {
        why = WithoutXWaylandMessage();
        return false;
    }
    return true;
}

bool XServerReachable(std::string& why)
{
    if (!XServerOffered(why)) {
        return false;
    }
    if (!XcbChosen()) {
        return true;
    }
    const SessionKind session = CurrentSession();
    // A bare connection, closed at once: Qt makes its own.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reached) {
        const QByteArray name = qgetenv("DISPLAY");
        if (session == SessionKind::WaylandWithXWayland) {
            why = "XWayland に接続できません (DISPLAY=" + name.toStdString() +
                  ")。デスクトップの設定で XWayland が有効か確かめてください";
        } else {
            why = name.isEmpty() ? "X サーバーに接続できません (DISPLAY が設定されていません)"
                                 : "X サーバーに接続できません (DISPLAY=" + name.toStdString() + ")";
        }
        return false;
    }
    return true;
}

}  // namespace platform::qt
