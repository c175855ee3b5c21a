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

namespace {
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

IgnoreXErrors::IgnoreXErrors() : previous_(XSetErrorHandler(IgnoreError)) {}

IgnoreXErrors::~IgnoreXErrors() { XSetErrorHandler(previous_); }

}  // namespace platform::x11
