/*
 * Decides whether a file may have changed by comparing its present stamp with the one remembered
 * for the path. Each call replaces the remembered stamp, so a change is reported against the
 * previous call, not against a fixed starting point.
 */
#include "FileStamps.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::filesystem::path FromUtf8(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

FileStamps::Stamp StampOf(const std::string& path)
{
    const std::filesystem::path file = FromUtf8(path);
    FileStamps::Stamp stamp;
    std::error_code error;
    stamp.size = std::filesystem::file_size(file, error);
    if (!error) {
        stamp.modified = static_cast<std::int64_t>(std::filesystem::last_write_time(file, error).time_since_epoch().count());
    }
    if (error) {
        // A file that cannot be read gives the default stamp, so two failures in a row compare
        // equal and count as unchanged.
        return {};
    }
    stamp.exists = true;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        stamp.changed = static_cast<std::int64_t>(status.st_ctime);
        stamp.inode = static_cast<std::uint64_t>(status.st_ino);
        stamp.device = static_cast<std::uint64_t>(status.st_dev);
    }
    return stamp;
}

bool Settled(const FileStamps::Stamp& stamp)
{
    using FileClock = std::filesystem::file_time_type::clock;
    const auto modified = std::filesystem::file_time_type(std::filesystem::file_time_type::duration(stamp.modified));
    // The inode stays 0 when stat fails, and such a stamp never settles.
    return stamp.inode != 0 && std::time(nullptr) - stamp.changed >= 2 &&
           FileClock::now() - modified >= std::chrono::seconds(2);
}

}  // namespace

bool FileStamps::MayHaveChanged(const std::string& path)
{
    const Stamp stamp = StampOf(path);
    const auto known = seen_.find(path);
    const bool same = known != seen_.end() && known->second == stamp && (!stamp.exists || Settled(stamp));
    // Stored only after the comparison, which would otherwise match the new stamp with itself.
    seen_[path] = stamp;
    return !same;
}

}  // namespace platform
