// Which desktop entry starts which program: the Icon= of every application
// entry in the application folders, by the program file its Exec names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A file as the system knows it (device and inode), so that a link, a bare name
// on the search path and a full path to the same program compare equal.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

// The identity of the program a command names: a path with a slash as it is,
// a bare name through `searchPath`. Nothing when no such file exists.
std::optional<FileIdentity> ProgramIdentity(const std::string& program, const std::string& searchPath);

class DesktopEntryIndex {
public:
    DesktopEntryIndex(std::vector<std::string> folders, std::string searchPath);

    // Reads the folders again when one of them changed (appeared, vanished or got
    // a new modification time) since the last reading. True when it read them.
    bool Refresh();
    // The Icon= value of the first entry (in folder order) that starts the program.
    [[nodiscard]] std::optional<std::string> IconFor(const FileIdentity& program) const;

private:
    struct Stamp {
        bool exists = false;
        std::int64_t modified = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    [[nodiscard]] std::vector<Stamp> Stamps() const;
    void Scan();

    std::vector<std::string> folders_;
    std::string searchPath_;
    std::optional<std::vector<Stamp>> stamps_;  // none before the first reading
    std::map<FileIdentity, std::string> icons_;
};

}  // namespace platform
