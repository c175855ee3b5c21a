// Desktop-wide settings from the XSETTINGS manager that runs on the X server
// (a desktop's settings daemon, or xsettingsd on a plain window manager).
#include <X11/Xlib.h>

#include <cstdint>
#include <span>
#include <string>

#include "XSettings.h"
#include "x11/X11Services.h"
#include "x11/XDisplay.h"

namespace platform::x11 {
namespace {

// A property larger than this is not read: managers publish a few kilobytes.
constexpr long kMostPropertyWords = 64 * 1024;

}  // namespace

std::optional<std::string> ReadXSettingText(const std::string& name)
{
    std::string why;
    const DisplayPtr display = OpenOwnDisplay(why);
    if (!display) {
        return std::nullopt;
    }
    const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display.get()));
    const Window owner = XGetSelectionOwner(display.get(), XInternAtom(display.get(), selection.c_str(), False));
    if (owner == None) {
        return std::nullopt;
    }
    const Atom settings = XInternAtom(display.get(), "_XSETTINGS_SETTINGS", False);
    // The manager may end between the two requests: its window is then gone.
    IgnoreXErrors ignoreVanishedOwner;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> text;
    if (XGetWindowProperty(display.get(), owner, settings, 0, kMostPropertyWords, False, settings, &type, &format, &count,
                           &bytesAfter, &data) == Success &&
        type == settings && format == 8 && bytesAfter == 0 && data != nullptr) {
        text = formats::XSettingText(std::span<const std::uint8_t>(data, count), name);
    }
    if (data != nullptr) {
        XFree(data);
    }
    XSync(display.get(), False);
    return text;
}

}  // namespace platform::x11
