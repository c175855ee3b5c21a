// Makers of the services that talk to the X server. The toolkit backend that
// shows its windows on X11 uses them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "KeyState.h"

// xcb's connection type, without the xcb headers.
struct xcb_connection_t;

namespace platform {

class Toolkit;

// The connection the keys of every window are read from, being opened and
// asked for raw key events on a short-lived thread of its own, so that its
// round trips to the X server overlap the toolkit's start. Started before the
// toolkit connects; MakeX11KeyState takes it. Dropped untaken, it waits for
// the thread and closes the connection.
class OpeningKeyConnection;
std::shared_ptr<OpeningKeyConnection> StartOpeningKeyConnection();

// Keys seen system-wide: down at the query, or pressed since the previous query.
// The toolkit's event loop watches the key events, which wake it. Read over
// the connection `opening` makes (waiting for it), or, without one, over one
// opened here. Where the X server cannot tell them (no server, no XInput 2) it
// says so on stderr and returns `fallback` instead.
std::unique_ptr<KeyState> MakeX11KeyState(Toolkit& toolkit, std::unique_ptr<KeyState> fallback,
                                          std::shared_ptr<OpeningKeyConnection> opening = nullptr);

namespace x11 {

// An X window id (an XID), without the Xlib headers.
using WindowId = unsigned long;

class WindowStacking {
public:
    virtual ~WindowStacking() = default;
    // Puts the window above every normal window (on) or back into the normal
    // stacking (off), through the window manager's _NET_WM_STATE_ABOVE. Takes
    // effect at once (the server has taken it in when this returns), also
    // before the window is first mapped, without unmapping it. A window that is
    // gone is ignored. Two round trips to the server.
    virtual void SetAlwaysOnTop(WindowId window, bool on) = 0;
};

// Stacking over `shared`, a connection that stays open while the stacking
// lives (the toolkit's own), or over one of its own when it is null; without
// an X server it says so on stderr and changes nothing. The atoms it needs are
// asked for here and their answers read at the first SetAlwaysOnTop, so that
// made early they cost no round trip of their own.
std::unique_ptr<WindowStacking> MakeNetWmStacking(xcb_connection_t* shared = nullptr);

class KeyboardFocus {
public:
    virtual ~KeyboardFocus() = default;
    // Asks the window manager to activate the window (_NET_ACTIVE_WINDOW), or
    // sets the X focus where no manager offers that, remembering the window
    // that was active. Returns at once; the manager may refuse.
    virtual void Take(WindowId window) = 0;
    // Activates the remembered window again if it is still shown and `window`
    // still has the focus (the user did not move it meanwhile); otherwise the
    // manager decides. Does nothing without a Take before it.
    virtual void GiveBack(WindowId window) = 0;
};

// The focus over a connection of its own; without an X server it says so on
// stderr and changes nothing.
std::unique_ptr<KeyboardFocus> MakeNetActiveFocus();

// The text setting `name` (such as "Net/IconThemeName") that the XSETTINGS
// manager of the default screen publishes, read at the call over a connection
// of its own: the owner of the _XSETTINGS_S<screen> selection and its
// _XSETTINGS_SETTINGS property, one request each, never waiting on the
// manager. Nothing when there is no X server, no manager runs, it publishes no
// such text (or an empty one), or its property cannot be read, the manager
// ending meanwhile included. Says nothing on stderr: most X sessions run none.
std::optional<std::string> ReadXSettingText(const std::string& name);

}  // namespace x11
}  // namespace platform
