// The services of a Linux desktop under X11, whose windows are Qt's: where the
// X server cannot tell the keys of other windows, the keys typed into the
// program's own windows stand in.
#include "OwnWindowKeys.h"
#include "SystemServices.h"
#include "linux/LinuxServices.h"
#include "x11/X11Services.h"

namespace platform {

SystemServices CreateSystemServices(Toolkit&)
{
    SystemServices services;
    services.keys = MakeX11KeyState(std::make_unique<qt::OwnWindowKeys>());
    services.clock = MakeMonotonicClock();
    services.narrow = MakeLocaleNarrowText();
    services.icons = MakeLinuxIconSource();
    services.shortcuts = MakeLinuxShortcutReader();
    services.starter = MakeLinuxProgramStarter();
    return services;
}

}  // namespace platform
