// Makers of the services that talk to the XDG desktop portal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "GlobalShortcut.h"

namespace platform {

// The portal's GlobalShortcuts on the session bus: one shortcut, F12 preferred.
// `unavailable` runs once, inside the toolkit's event processing, with a short
// reason when there is no bus or portal, the portal refuses, or the desktop
// closes the session later.
std::unique_ptr<GlobalShortcut> MakePortalGlobalShortcut(std::function<void(const std::string& why)> unavailable);

}  // namespace platform
