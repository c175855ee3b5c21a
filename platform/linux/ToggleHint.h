// Telling the user once how to bind a key to `mascot --toggle`, for desktops
// where neither F12 in other windows nor a desktop shortcut reaches her.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class Toolkit;

// The command the user binds: "mascot --toggle" when the running program is the
// one PATH finds under that name, else the program's full path.
std::string ToggleCommand(const std::filesystem::path& program, const std::string& searchPath);

// The marker that says the hint was shown: toggle-hint-shown in
// $XDG_STATE_HOME/mascot (~/.local/state/mascot). Empty when neither
// XDG_STATE_HOME nor HOME is set.
std::filesystem::path ToggleHintMarker();

// Shows the hint as a notice that does not block her, unless the marker
// exists; then makes the marker (and its folders). Without a place for the
// marker the hint is shown at every start. `why` (for stderr only) says why
// the desktop's shortcut is not there.
void ShowToggleHintOnce(Toolkit& toolkit, const std::filesystem::path& marker, const std::string& why);

}  // namespace platform
