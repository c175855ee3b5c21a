// Telling an X11 session from a Wayland one, with or without XWayland.
#include <gtest/gtest.h>

#include "linux/DesktopSession.h"

namespace {

using platform::SessionKind;

TEST(DesktopSession, TheEnvironmentTellsTheKindOfSession)
{
    // A null pointer stands for a variable that is not set. The three values are, in order,
    // WAYLAND_DISPLAY, the session type and DISPLAY.
    struct Case {
        const char* name;
        platform::SessionEnvironment environment;
        SessionKind expected;
    };
    // Either the Wayland socket or the session type alone is enough for Wayland; DISPLAY then
    // decides between with and without X. With no sign of Wayland the answer is X11, even when
    // DISPLAY is missing. Empty strings count like unset variables.
    const Case cases[] = {
        {"X server only", {nullptr, nullptr, ":0"}, SessionKind::X11},
        {"X11 session type", {nullptr, "x11", ":0"}, SessionKind::X11},
        {"nothing at all", {nullptr, nullptr, nullptr}, SessionKind::X11},
        {"Wayland with XWayland", {"wayland-0", "wayland", ":1"}, SessionKind::WaylandWithXWayland},
        {"Wayland socket without a session type", {"wayland-1", nullptr, ":0"}, SessionKind::WaylandWithXWayland},
        {"Wayland session type without its socket", {nullptr, "wayland", ":0"}, SessionKind::WaylandWithXWayland},
        {"Wayland without X", {"wayland-0", "wayland", nullptr}, SessionKind::WaylandWithoutX},
        {"an empty DISPLAY is no X server", {"wayland-0", nullptr, ""}, SessionKind::WaylandWithoutX},
        {"an empty WAYLAND_DISPLAY is no compositor", {"", "tty", ":0"}, SessionKind::X11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DetectSession(c.environment), c.expected) << c.name;
    }
}

TEST(DesktopSession, WithoutXWaylandTheMessageNamesWhatToInstallAndSet)
{
    // Only the two words a user needs are checked, in exact case, so the rest of the wording may
    // change freely.
    const std::string message = platform::WithoutXWaylandMessage();
    EXPECT_NE(message.find("xwayland"), std::string::npos);
    EXPECT_NE(message.find("DISPLAY"), std::string::npos);
}

}  // namespace
