// The XDG autostart entry of the Linux program.
#pragma once

#include <string>

namespace platform {

// $XDG_CONFIG_HOME/autostart/mascot.desktop ($HOME/.config/... when it is unset
// or not an absolute path); empty without either.
std::string AutostartEntryPath();

// The text of an autostart desktop entry that starts `program` (a full path).
std::string AutostartEntryText(const std::string& program);

}  // namespace platform
