// The icon themes a desktop shows icons from, in the order freedesktop.org's
// icon theme rules give them: the user's theme, the themes it inherits, hicolor.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The user's icon theme as the desktop's settings files name it: in a KDE
// session ($XDG_CURRENT_DESKTOP holds KDE) kdeglobals' [Icons] Theme= first,
// otherwise GTK's settings.ini (gtk-4.0, then gtk-3.0) `gtk-icon-theme-name`
// first, then ~/.gtkrc-2.0. `configHome` is $XDG_CONFIG_HOME (~/.config).
// Nothing when none names one.
std::optional<std::string> UserIconTheme(const std::string& configHome, const std::string& home, bool kdeSession);

// One folder of a theme with the icon size it holds.
struct ThemeFolder {
    std::string path;
    int size = 0;         // its nominal size
    int minSize = 0;      // the sizes a scalable folder serves (both equal to size otherwise)
    int maxSize = 0;
};

// The themes to search, in order: `first` (when given), the themes it inherits
// (Inherits= of its index.theme, depth first, each once), and hicolor last.
// `themeRoots` are the folders that hold themes ($HOME/.icons, the data
// folders' icons), searched in order for each theme's index.theme.
std::vector<std::string> ThemeChain(const std::optional<std::string>& first, const std::vector<std::string>& themeRoots);

// The folders of the theme under each root that has it, from its index.theme
// (Directories= with Size=, Type=, MinSize=, MaxSize=); for a theme without an
// index.theme, its "<N>x<N>/apps" folders and "scalable/apps". Best first for a 32-pixel icon:
// folders that hold 32 exactly (or serve it, when scalable), then larger ones,
// nearest first, then smaller ones, nearest first.
std::vector<ThemeFolder> ThemeFolders(const std::string& theme, const std::vector<std::string>& themeRoots);

}  // namespace platform
