/*
 * Sorts the desktop session into one of three kinds from environment strings, which CurrentSession
 * reads and DetectSession judges without touching the environment itself.
 */
#include "linux/DesktopSession.h"

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

SessionKind DetectSession(const SessionEnvironment& environment)
{
    // Either sign is enough: with WAYLAND_DISPLAY empty, XDG_SESSION_TYPE "wayland" and DISPLAY
    // ":0", the answer is WaylandWithXWayland.
    const bool wayland = Set(environment.waylandDisplay) ||
                         (Set(environment.sessionType) && std::string_view(environment.sessionType) == "wayland");
    if (!wayland) {
        return SessionKind::X11;
    }
    return Set(environment.display) ? SessionKind::WaylandWithXWayland : SessionKind::WaylandWithoutX;
}

SessionKind CurrentSession()
{
    // The getenv pointers are used only during this call and not kept.
    return DetectSession({std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"), std::getenv("DISPLAY")});
}

std::string WithoutXWaylandMessage()
{
    return "Wayland のデスクトップで動かすには XWayland が必要ですが、見つかりません (DISPLAY が設定されていません)。"
           "xwayland パッケージを入れ (sudo apt install xwayland)、デスクトップの設定で XWayland を有効にしてから"
           "ログインし直してください。XWayland が動いているのに DISPLAY が渡らないときは、DISPLAY=:0 のように"
           "その番号を設定して起動してください。";
}

}  // namespace platform
