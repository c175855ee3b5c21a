// The system services the program uses, made for the system it runs on.
#pragma once

#include <memory>

#include "Clock.h"
#include "IconSource.h"
#include "KeyState.h"
#include "NarrowText.h"
#include "ProgramStarter.h"
#include "ShortcutReader.h"
#include "WindowStacking.h"

namespace platform {

class Toolkit;

struct SystemServices {
    std::unique_ptr<KeyState> keys;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<NarrowText> narrow;
    std::unique_ptr<WindowStacking> stacking;
    std::unique_ptr<IconSource> icons;
    std::unique_ptr<ShortcutReader> shortcuts;
    std::unique_ptr<ProgramStarter> starter;
};

// The services of this system (one definition per system, chosen by the build).
// The toolkit must outlive them.
SystemServices CreateSystemServices(Toolkit& toolkit);

// The toolkit of this system, started with the program's arguments; null, after
// saying why on stderr, when there is no display to show windows on.
std::unique_ptr<Toolkit> CreateToolkit(int& argc, char** argv);

}  // namespace platform
