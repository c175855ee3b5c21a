// The Linux channel between starts of the program: a lock file and a local
// socket in the user's runtime folder, both named after the display.
#pragma once

#include <string>

namespace platform::qt {

// The part of the channel's names that tells displays apart: the display name
// without its screen number, reduced to letters, digits, '-' and '_'
// (":0" and ":0.1" give "0", "host:10.0" gives "host_10"). "none" without one.
std::string DisplayKey(const std::string& display);

// The display the program's windows go to: $DISPLAY, else $WAYLAND_DISPLAY.
std::string CurrentDisplay();

}  // namespace platform::qt
