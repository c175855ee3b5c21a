// Where the Linux icon source looks: desktop entries, icon themes and loose
// icons, and the search path for programs named without a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "IconSource.h"

namespace platform {

struct IconSearchFolders {
    std::vector<std::string> applications;  // folders of desktop entries, searched in order (and their sub-folders)
    std::vector<std::string> iconThemes;    // folders that hold icon themes (a "hicolor" folder each), in order
    std::vector<std::string> pixmaps;       // folders of loose icon files, in order
    std::optional<std::string> userTheme;   // the icon theme the desktop's settings name, searched before hicolor
    std::string searchPath;                 // colon-separated program folders, like PATH

    // From the environment: $XDG_DATA_HOME (default ~/.local/share) and each of
    // $XDG_DATA_DIRS (default /usr/local/share:/usr/share) give "applications",
    // "icons" and, for the data folders, "pixmaps"; ~/.icons comes first among the
    // themes; the search path is $PATH; the user's theme is `desktopTheme`, the
    // one the running desktop publishes (its XSETTINGS Net/IconThemeName), and
    // without one the one the GTK or KDE settings files name (UserIconTheme).
    static IconSearchFolders FromEnvironment(std::optional<std::string> desktopTheme = std::nullopt);
};

// An icon source that looks in the given folders. Windows programs and .ico
// files (known by their content) give their own first icon; a Linux program gives
// the icon of the desktop entry that starts it. Results are kept per path; the
// desktop entries are read again when one of the application folders changes.
// Picture files are read through `decode` (see DecodePictureFile).
std::unique_ptr<IconSource> MakeLinuxIconSource(IconSearchFolders folders, std::function<std::optional<image::Image>(std::span<const std::uint8_t>)> decode = {});

}  // namespace platform
