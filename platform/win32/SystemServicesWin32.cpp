// The services of a Windows desktop.
#include "SystemServices.h"
#include "win32/Win32Services.h"

namespace platform {

// Fills one SystemServices with the win32 implementations and returns it. The toolkit goes only to
// the process starter and the file-change source.
SystemServices CreateSystemServices(Toolkit& toolkit)
{
    SystemServices services;
    services.keys = win32::MakeHookedKeyState(win32::MakeAsyncKeyState());
    services.clock = win32::MakePerformanceCounterClock();
    // CP_ACP is the system's own ANSI code page, so this result depends on the machine's settings;
    // the next one is fixed.
    services.narrow = win32::MakeCodePageNarrowText(CP_ACP);
    services.codePage932 = win32::MakeCodePageNarrowText(932);
    services.icons = win32::MakeShellIconSource();
    services.shortcuts = win32::MakeShellLinkShortcutReader();
    services.starter = win32::MakeCreateProcessStarter(toolkit);
    services.changes = win32::MakeChangeNotificationFileChanges(toolkit);
    return services;
}

}  // namespace platform
