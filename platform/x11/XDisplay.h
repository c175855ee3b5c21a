// An Xlib connection of our own, closed when it goes out of scope.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::x11 {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Opens a new connection to the X server named by $DISPLAY. Returns null and
// sets `why` to a short reason when there is none to reach.
DisplayPtr OpenOwnDisplay(std::string& why);

// The 32-bit items of a window's property of that type (Xlib hands them out as
// longs); empty when the property is absent or of another type or format.
std::vector<long> ReadLongProperty(Display* display, Window window, Atom property, Atom type);

// While alive, X protocol errors on any connection are ignored instead of ending
// the program (Xlib's default). Errors arrive asynchronously: sync the connection
// before the trap goes out of scope. Restores the handler that was there before.
class IgnoreXErrors {
public:
    IgnoreXErrors();
    ~IgnoreXErrors();
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

private:
    int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace platform::x11
