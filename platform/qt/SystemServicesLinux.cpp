// The services of a Linux desktop, X11 or a Wayland session through XWayland,
// whose windows are Qt's: where the X server cannot tell the keys of other
// windows, the keys typed into the program's own windows stand in.
#include "OwnWindowKeys.h"
#include "QtPictureDecoder.h"
#include "QtToolkit.h"
#include "SystemServices.h"
#include "linux/DesktopSession.h"
#include "linux/LinuxServices.h"
#include "linux/ToggleHint.h"
#include "portal/PortalServices.h"
#include "x11/X11Services.h"

namespace platform {

SystemServices CreateSystemServices(Toolkit& toolkit)
{
    SystemServices services;
    // The connection for the keys was opened while the toolkit started.
    auto* qtToolkit = dynamic_cast<qt::QtToolkit*>(&toolkit);
    services.keys = MakeX11KeyState(toolkit, std::make_unique<qt::OwnWindowKeys>(),
                                    qtToolkit != nullptr ? qtToolkit->TakeKeyConnection() : nullptr);
    services.clock = MakeMonotonicClock();
    services.narrow = MakeLocaleNarrowText();
    services.codePage932 = MakeCodePageText(932);
    // The desktop's icon theme is asked for once, at the first icon she shows:
    // a change of it later shows at her next start.
    services.icons = MakeLinuxIconSource(qt::DecodePictureWithQt, [] { return x11::ReadXSettingText("Net/IconThemeName"); });
    services.shortcuts = MakeLinuxShortcutReader();
    services.starter = MakeLinuxProgramStarter();
    // Under Wayland an X client sees keys only while an X window has the focus:
    // the desktop's shortcut shows the balloon, and she takes the focus for it.
    if (CurrentSession() != SessionKind::X11) {
        services.otherWindowsKeysSeen = false;
        services.shortcut = MakePortalGlobalShortcut([&toolkit](const std::string& why) {
            ShowToggleHintOnce(toolkit, ToggleHintMarker(), why);
        });
    }
    services.changes = MakeInotifyFileChanges(toolkit);
    return services;
}

}  // namespace platform
