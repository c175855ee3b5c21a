// Which Qt platform plugin the program runs on.
#pragma once

#include <string>

namespace platform::qt {

// Under a Wayland session chooses the xcb platform, so the windows go through
// XWayland and the X11 window services (shape, placement, stacking) work on
// them. A Wayland platform chosen in QT_QPA_PLATFORM is replaced; any other
// choice is kept. Call before the QApplication is made.
void PreferXcbUnderWayland();

// Whether the session offers an X server for the program to run on; when not
// (a Wayland session without XWayland), `why` says so for the user, naming
// what to install. Connects to nothing. Always true for a platform other than
// xcb chosen in QT_QPA_PLATFORM (Qt then reports its own failures).
bool XServerOffered(std::string& why);

// Whether that X server can be reached, asked over a bare connection; when
// not, `why` says so for the user, naming what to set. True where
// XServerOffered does not apply.
bool XServerReachable(std::string& why);

}  // namespace platform::qt
