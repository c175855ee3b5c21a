// What kind of desktop session the program was started in, from its environment.
#pragma once

#include <string>

namespace platform {

enum class SessionKind {
    X11,                  // an X server and nothing else
    WaylandWithXWayland,  // a Wayland compositor and its X server (DISPLAY set)
    WaylandWithoutX,      // a Wayland compositor without an X server for her window
};

// The values of WAYLAND_DISPLAY, XDG_SESSION_TYPE and DISPLAY (null when unset).
struct SessionEnvironment {
    const char* waylandDisplay = nullptr;
    const char* sessionType = nullptr;
    const char* display = nullptr;
};

// A Wayland session is one with WAYLAND_DISPLAY set or XDG_SESSION_TYPE
// "wayland"; DISPLAY then tells whether an X server (XWayland) is there.
// Everything else counts as an X11 session. Empty values count as unset.
SessionKind DetectSession(const SessionEnvironment& environment);
// The same, read from this process's environment.
SessionKind CurrentSession();

// For the user, when a Wayland session has no X server: what to install or set.
std::string WithoutXWaylandMessage();

}  // namespace platform
