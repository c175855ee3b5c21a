// Makers of the services that talk to the X server.
#pragma once

#include <memory>

#include "KeyState.h"
#include "WindowStacking.h"

namespace platform {

// Keys seen system-wide: down at the query, or pressed since the previous query.
std::unique_ptr<KeyState> MakeX11KeyState();
// Always on top through the window manager's _NET_WM_STATE_ABOVE.
std::unique_ptr<WindowStacking> MakeX11WindowStacking();

}  // namespace platform
