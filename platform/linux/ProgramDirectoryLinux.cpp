// Asked of the system directly, as it is at every start: std::filesystem's
// code would be read into memory for this alone.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "ProgramDirectory.h"

namespace platform {

std::string ProgramDirectory()
{
    std::string exe(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", exe.data(), exe.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= exe.size()) {
        return std::filesystem::current_path().string();
    }
    exe.resize(static_cast<std::size_t>(length));
    std::string dir = exe.substr(0, exe.find_last_of('/') + 1);
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

}  // namespace platform
