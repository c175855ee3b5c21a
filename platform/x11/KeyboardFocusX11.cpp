// The keyboard focus under X11 (an X server of its own or XWayland): asked of
// the window manager with _NET_ACTIVE_WINDOW, or set directly where no manager
// offers it.
//
// The request is sent as from a pager (source 2): it follows the user's own
// shortcut or command, so a manager that prevents focus stealing should not
// hold it back as it would an application's own wish. The window to hand the
// focus back to is the manager's active window when she takes it; a Wayland
// window that had the focus is no X window, and then the compositor decides.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "x11/X11Services.h"
#include "x11/XDisplay.h"

namespace platform::x11 {
namespace {

constexpr long kSourcePager = 2;

class NetActiveFocus final : public KeyboardFocus {
public:
    explicit NetActiveFocus(DisplayPtr display)
        : display_(std::move(display)),
          netActiveWindow_(XInternAtom(display_.get(), "_NET_ACTIVE_WINDOW", False)),
          netSupported_(XInternAtom(display_.get(), "_NET_SUPPORTED", False))
    {
    }

    void Take(WindowId window) override
    {
        IgnoreXErrors ignoreVanishedWindow;
        const Window active = ActiveWindow();
        previous_ = active == window ? None : active;
        Activate(window);
        XSync(display_.get(), False);
    }

    void GiveBack(WindowId window) override
    {
        const Window previous = previous_;
        previous_ = None;
        if (previous == None || previous == window) {
            return;
        }
        IgnoreXErrors ignoreVanishedWindow;
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_.get(), previous, &attributes) && attributes.map_state == IsViewable &&
            ActiveWindow() == window) {
            Activate(previous);
        }
        XSync(display_.get(), False);
    }

private:
    Window Root() const { return DefaultRootWindow(display_.get()); }

    bool ManagerActivates()
    {
        const std::vector<long> supported = ReadLongProperty(display_.get(), Root(), netSupported_, XA_ATOM);
        return std::find(supported.begin(), supported.end(), static_cast<long>(netActiveWindow_)) != supported.end();
    }

    // The manager's active window, or the X focus where there is no manager.
    Window ActiveWindow()
    {
        if (ManagerActivates()) {
            const std::vector<long> active = ReadLongProperty(display_.get(), Root(), netActiveWindow_, XA_WINDOW);
            return active.empty() ? None : static_cast<Window>(active[0]);
        }
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_.get(), &focus, &revert);
        return focus == PointerRoot ? None : focus;
    }

    void Activate(Window window)
    {
        if (!ManagerActivates()) {
            XSetInputFocus(display_.get(), window, RevertToPointerRoot, CurrentTime);
            return;
        }
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = netActiveWindow_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = kSourcePager;
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = 0;
        XSendEvent(display_.get(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    DisplayPtr display_;
    Atom netActiveWindow_;
    Atom netSupported_;
    Window previous_ = None;
};

// Without an X server there is no focus to take.
class NoFocus final : public KeyboardFocus {
public:
    void Take(WindowId) override {}
    void GiveBack(WindowId) override {}
};

}  // namespace

std::unique_ptr<KeyboardFocus> MakeNetActiveFocus()
{
    std::string why;
    DisplayPtr display = OpenOwnDisplay(why);
    if (!display) {
        std::fprintf(stderr, "キーボードのフォーカスを移せません (%s)\n", why.c_str());
        return std::make_unique<NoFocus>();
    }
    return std::make_unique<NetActiveFocus>(std::move(display));
}

}  // namespace platform::x11
