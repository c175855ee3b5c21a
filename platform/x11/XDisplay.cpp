/*
 * Opens a separate Xlib connection, reads 32-bit window properties over a given one, and swaps the
 * process-wide X error handler for one that ignores errors, so that a request about a vanished
 * window fails quietly.
 */
#include "x11/XDisplay.h"

#include "x11/XcbHandles.h"

namespace platform::x11 {

DisplayPtr OpenOwnDisplay(std::string& why)
{
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        why = NoDisplayReason();
    }
    return display;
}

std::vector<long> ReadLongProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &actualFormat, &count,
                           &bytesAfter, &data) == Success &&
        actualType == type && actualFormat == 32 && data) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    // Freed outside the check above, because Xlib can hand back a buffer even when the property's
    // type does not match the one asked for.
    if (data) XFree(data);
    return items;
}

namespace {
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

IgnoreXErrors::IgnoreXErrors() : previous_(XSetErrorHandler(IgnoreError)) {}

IgnoreXErrors::~IgnoreXErrors() { XSetErrorHandler(previous_); }

}  // namespace platform::x11
