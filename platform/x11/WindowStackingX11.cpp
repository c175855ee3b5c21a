// Always on top under X11 through the window manager's _NET_WM_STATE_ABOVE.
//
// A window the window manager knows (mapped, or iconic) is changed by asking
// the manager with a _NET_WM_STATE client message to the root window; a window
// not yet mapped carries the state in its own _NET_WM_STATE property, which the
// manager reads when the window is first mapped. Neither hides the window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "x11/X11Services.h"
#include "x11/XDisplay.h"

namespace platform::x11 {
namespace {

static_assert(std::is_same_v<WindowId, Window>);

// _NET_WM_STATE client message actions.
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
// The request comes from a normal application.
constexpr long kSourceApplication = 1;
// WM_STATE values the window manager sets on the windows it manages.
constexpr long kNormalState = 1;
constexpr long kIconicState = 3;

class NetWmStacking final : public WindowStacking {
public:
    // Over `display`, kept open by `owned` when it is a connection of our own.
    NetWmStacking(Display* display, DisplayPtr owned) : owned_(std::move(owned)), display_(display)
    {
        // One round trip for the three.
        char* names[] = {const_cast<char*>("_NET_WM_STATE"), const_cast<char*>("_NET_WM_STATE_ABOVE"),
                         const_cast<char*>("WM_STATE")};
        Atom atoms[std::size(names)] = {};
        XInternAtoms(display_, names, static_cast<int>(std::size(names)), False, atoms);
        netWmState_ = atoms[0];
        above_ = atoms[1];
        wmState_ = atoms[2];
    }

    void SetAlwaysOnTop(WindowId window, bool on) override
    {
        IgnoreXErrors ignoreVanishedWindow;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes)) {
            if (KnownToWindowManager(window, attributes)) {
                AskWindowManager(window, attributes.root, on);
            } else {
                EditOwnProperty(window, on);
            }
        }
        XSync(display_, False);
    }

private:
    bool KnownToWindowManager(Window window, const XWindowAttributes& attributes)
    {
        if (attributes.map_state != IsUnmapped) return true;
        std::vector<long> state = ReadLongProperty(display_, window, wmState_, wmState_);
        return !state.empty() && (state[0] == kNormalState || state[0] == kIconicState);
    }

    void AskWindowManager(Window window, Window root, bool on)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = netWmState_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = on ? kNetWmStateAdd : kNetWmStateRemove;
        event.xclient.data.l[1] = static_cast<long>(above_);
        event.xclient.data.l[2] = 0;
        event.xclient.data.l[3] = kSourceApplication;
        XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    // Adds or removes ABOVE and keeps whatever else the property holds.
    void EditOwnProperty(Window window, bool on)
    {
        std::vector<long> atoms = ReadLongProperty(display_, window, netWmState_, XA_ATOM);
        const long above = static_cast<long>(above_);
        std::erase(atoms, above);
        if (on) atoms.push_back(above);
        if (atoms.empty()) {
            XDeleteProperty(display_, window, netWmState_);
        } else {
            XChangeProperty(display_, window, netWmState_, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        }
    }

    DisplayPtr owned_;
    Display* display_;
    Atom netWmState_ = None;
    Atom above_ = None;
    Atom wmState_ = None;
};

// Without an X server there is no stacking to change.
class NoStacking final : public WindowStacking {
public:
    void SetAlwaysOnTop(WindowId, bool) override {}
};

}  // namespace

std::unique_ptr<WindowStacking> MakeNetWmStacking(Display* shared)
{
    if (shared != nullptr) {
        return std::make_unique<NetWmStacking>(shared, nullptr);
    }
    std::string why;
    DisplayPtr display = OpenOwnDisplay(why);
    if (!display) {
        std::fprintf(stderr, "常に前面に表示する設定は使えません (%s)\n", why.c_str());
        return std::make_unique<NoStacking>();
    }
    Display* own = display.get();
    return std::make_unique<NetWmStacking>(own, std::move(display));
}

}  // namespace platform::x11
