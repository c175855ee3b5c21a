/*
 * Finds the folder of the running executable, without a trailing separator, or "." when the system
 * gives no path or the path has no separator.
 */
#include <windows.h>

#include <string>

#include "ProgramDirectory.h"
#include "win32/WideText.h"

namespace platform {

std::string ProgramDirectory()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return ".";
        }
        // A length equal to the buffer size means truncation, so only a smaller one is accepted.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // cut short: try a larger buffer
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return ".";
    }
    path.resize(separator);
    return win32::Narrow(path);
}

}  // namespace platform
