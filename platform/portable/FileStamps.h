// What the file system says of a file, to tell whether it changed where no
// change notification tells it: size, times and identity, compared with what
// was seen the previous time.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace platform {

class FileStamps {
public:
    // True when the file's stamp differs from the one seen at the previous call
    // for the path, or at the first call. Also true while the stamp cannot be
    // trusted to change with the file: on a system that gives files no
    // identity, or within two seconds of the file's last change, within which
    // a time stamp may not yet tell one write from the next.
    bool MayHaveChanged(const std::string& path);

    struct Stamp {
        bool exists = false;
        std::uint64_t size = 0;
        std::int64_t modified = 0;  // file clock ticks
        std::int64_t changed = 0;   // status change, seconds
        std::uint64_t inode = 0;    // 0 where the system gives files no identity
        std::uint64_t device = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

private:
    std::map<std::string, Stamp> seen_;
};

}  // namespace platform
