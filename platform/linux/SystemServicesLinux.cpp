// The services of a Linux desktop under X11.
#include "SystemServices.h"
#include "linux/LinuxServices.h"
#include "x11/X11Services.h"

namespace platform {

// Fills one bundle from the factories and returns it by value. Only the key state is handed
// `toolkit`; the other services are made without it.
SystemServices CreateSystemServices(Toolkit& toolkit)
{
    SystemServices services;
    services.keys = MakeX11KeyState(toolkit);
    services.clock = MakeMonotonicClock();
    services.narrow = MakeLocaleNarrowText();
    services.stacking = MakeX11WindowStacking();
    services.icons = MakeLinuxIconSource();
    services.shortcuts = MakeLinuxShortcutReader();
    services.starter = MakeLinuxProgramStarter();
    return services;
}

}  // namespace platform
