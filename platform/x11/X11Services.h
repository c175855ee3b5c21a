// Makers of the services that talk to the X server.
#pragma once

#include <memory>

#include "KeyState.h"
#include "WindowStacking.h"

namespace platform {

class Toolkit;

// Keys seen system-wide: down at the query, or pressed since the previous query.
// Without an X server it says so on stderr and reads the keys typed into the
// program's own windows from the toolkit.
std::unique_ptr<KeyState> MakeX11KeyState(Toolkit& toolkit);
// Always on top through the window manager's _NET_WM_STATE_ABOVE.
std::unique_ptr<WindowStacking> MakeX11WindowStacking();

}  // namespace platform
