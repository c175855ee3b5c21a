#include "linux/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

std::optional<std::vector<std::uint8_t>> Read(const std::string& path, std::size_t maxBytes, bool cutLonger)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (!cutLonger && static_cast<std::uint64_t>(info.st_size) > maxBytes)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(std::min(static_cast<std::size_t>(info.st_size), maxBytes));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // the file became shorter: keep what is there
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxBytes)
{
    return Read(path, maxBytes, false);
}

std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path, std::size_t count) { return Read(path, count, true); }

}  // namespace platform
