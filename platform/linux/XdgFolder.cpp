/*
 * Looks up an XDG variable and falls back to a folder under $HOME; unset, empty and relative
 * values all count as missing.
 */
#include "XdgFolder.h"

#include <cstdlib>

namespace platform {

std::string XdgFolder(const char* variable, const char* underHome)
{
    const char* folder = std::getenv(variable);
    if (folder != nullptr && folder[0] == '/') {
        return folder;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/" + underHome;
    }
    return {};
}

}  // namespace platform
