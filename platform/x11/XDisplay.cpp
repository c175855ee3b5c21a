#include "x11/XDisplay.h"

#include <cstdlib>

namespace platform::x11 {

DisplayPtr OpenOwnDisplay(std::string& why)
{
    const char* name = std::getenv("DISPLAY");
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        why = (name && *name) ? "cannot open display " + std::string(name) : "DISPLAY is not set";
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
    if (data) XFree(data);
    return items;
}

namespace {
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

IgnoreXErrors::IgnoreXErrors() : previous_(XSetErrorHandler(IgnoreError)) {}

IgnoreXErrors::~IgnoreXErrors() { XSetErrorHandler(previous_); }

}  // namespace platform::x11
