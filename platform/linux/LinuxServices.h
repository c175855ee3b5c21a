// Makers of the Linux system services (the X11 ones are in x11/X11Services.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "Clock.h"
#include "FileChanges.h"
#include "IconSource.h"
#include "NarrowText.h"
#include "ProgramStarter.h"
#include "ShortcutReader.h"

namespace platform {

class Toolkit;

// CLOCK_MONOTONIC in milliseconds, wrapping at 2^32.
std::unique_ptr<Clock> MakeMonotonicClock();
// The locale's character set through iconv (UTF-8 when the locale says nothing else).
std::unique_ptr<NarrowText> MakeLocaleNarrowText();
// Icons of Windows programs and .ico files, and of Linux programs through their desktop entries.
// Picture files are read through `decode` (PNG, XPM and SVG by Qt in the Qt
// build); without one, by libpng and the program's XPM reader. Icon names are
// looked up in the icon theme the running desktop publishes first, which
// `desktopTheme` tells; without one, in the theme the desktop's settings files
// name (IconSearchFolders::FromEnvironment). The folders are read from the
// environment, and `desktopTheme` asked, once, at the first lookup.
std::unique_ptr<IconSource> MakeLinuxIconSource(std::function<std::optional<image::Image>(std::span<const std::uint8_t>)> decode = {},
                                                std::function<std::optional<std::string>()> desktopTheme = {});
// Windows shortcuts, desktop entries and symbolic links.
std::unique_ptr<ShortcutReader> MakeLinuxShortcutReader();
// Changes of files told by inotify through the toolkit's event loop, their stamps where it cannot.
std::unique_ptr<FileChanges> MakeInotifyFileChanges(Toolkit& toolkit);
// Detached children without a shell, started in the user's home folder.
std::unique_ptr<ProgramStarter> MakeLinuxProgramStarter();

}  // namespace platform
