// The system services the program uses, made for the system it runs on.
#pragma once

#include <memory>

#include "Clock.h"
#include "FileChanges.h"
#include "GlobalShortcut.h"
#include "IconSource.h"
#include "KeyState.h"
#include "NarrowText.h"
#include "ProgramStarter.h"
#include "ShortcutReader.h"

namespace platform {

class Toolkit;

struct SystemServices {
    std::unique_ptr<KeyState> keys;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<NarrowText> narrow;
    std::unique_ptr<NarrowText> codePage932;  // lists brought from Japanese Windows
    std::unique_ptr<IconSource> icons;
    std::unique_ptr<ShortcutReader> shortcuts;
    std::unique_ptr<ProgramStarter> starter;
    // False where the key state cannot see keys typed into other programs'
    // windows (a Wayland session): the desktop's shortcut then shows the
    // balloon, and null elsewhere.
    bool otherWindowsKeysSeen = true;
    std::unique_ptr<GlobalShortcut> shortcut;
    std::unique_ptr<FileChanges> changes;
};

// The services of this system (one definition per system, chosen by the build),
// made once the toolkit runs. The toolkit must outlive them.
SystemServices CreateSystemServices(Toolkit& toolkit);

}  // namespace platform
