// The user's XDG base folders (data, configuration) as the environment gives them.
#pragma once

#include <string>

namespace platform {

// The folder that `variable` (such as "XDG_CONFIG_HOME") names when it is an
// absolute path; else $HOME/`underHome` (such as ".config") when $HOME is an
// absolute path; else empty.
std::string XdgFolder(const char* variable, const char* underHome);

}  // namespace platform
