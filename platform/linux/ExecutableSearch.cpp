/*
 * Resolves a bare program name by trying each folder of a colon-separated list in order, stopping
 * at the first executable file.
 */
#include "linux/ExecutableSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string SearchPathFromEnvironment()
{
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
}

std::string FindOnSearchPath(std::string_view name, std::string_view searchPath)
{
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return {};
    }
    // Remembers the first regular file that may not be executed, returned only when the whole list
    // holds no executable one.
    std::string firstFile;
    while (true) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        if (!folder.empty()) {
            std::string candidate(folder);
            if (candidate.back() != '/') {
                candidate += '/';
            }
            candidate.append(name);
            struct stat info {};
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                if (::access(candidate.c_str(), X_OK) == 0) {
                    return candidate;
                }
                if (firstFile.empty()) {
                    firstFile = candidate;
                }
            }
        }
        // This check must come before the prefix is removed: npos + 1 is 0, so the last folder
        // would be tried forever.
        if (colon == std::string_view::npos) {
            return firstFile;
        }
        searchPath.remove_prefix(colon + 1);
    }
}

}  // namespace platform
