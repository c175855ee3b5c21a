// Which Qt platform plugin the program runs on.
#pragma once

namespace platform::qt {

// Under a Wayland session (WAYLAND_DISPLAY set) chooses the xcb platform, so
// the windows go through XWayland and the X11 window services work on them;
// a platform the user chose in QT_QPA_PLATFORM is kept. Call before the
// QApplication is made.
void PreferXcbUnderWayland();

}  // namespace platform::qt
