// The desktop's own global shortcut for showing or hiding the balloon, for
// sessions where the program cannot see keys typed into other programs.
#pragma once

#include <functional>

namespace platform {

class GlobalShortcut {
public:
    virtual ~GlobalShortcut() = default;
    // Asks the desktop for the shortcut, F12 preferred, and returns at once; the
    // desktop answers later, inside the toolkit's event processing. From then on
    // `activated` runs there each time the user presses the shortcut. When the
    // desktop has no such service, refuses, or later ends the shortcut, the
    // service tells the user once how to bind a key to `mascot --toggle` instead.
    // Call once.
    virtual void Register(std::function<void()> activated) = 0;
};

}  // namespace platform
