// Which Qt platform plugin the program runs on.
#pragma once

#include <string>

namespace platform::qt {

// Under a Wayland session (WAYLAND_DISPLAY set) chooses the xcb platform, so
// the windows go through XWayland and the X11 window services work on them;
// a platform the user chose in QT_QPA_PLATFORM is kept. Call before the
// QApplication is made.
void PreferXcbUnderWayland();

// Whether the X server the program will run on can be reached; when not, `why`
// says so for the user. Always true for a platform other than xcb chosen in
// QT_QPA_PLATFORM (Qt then reports its own failures).
bool XServerReachable(std::string& why);

}  // namespace platform::qt
