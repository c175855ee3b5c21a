// Reads picture files from disk and keeps the last picture of each path, so an
// unchanged file is not decoded again.
#include "PictureFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace platform {
namespace {

std::filesystem::path FromUtf8(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

[[noreturn]] void FailToRead(const std::string& path, const std::string& why)
{
    throw PictureError("画像ファイルを読めません: " + path + " (" + why + ")");
}

// The device and inode of the file, folded into one number; 0 where the system
// has no such identity (stat then reports 0 for the inode) or the narrow path
// cannot be handed to stat. A file renamed over the old one changes this even
// when its size and time match.
std::uint64_t FileIdentity(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return 0;
    }
    const auto inode = static_cast<std::uint64_t>(info.st_ino);
    const auto device = static_cast<std::uint64_t>(info.st_dev);
    return inode ^ (device * 0x9E3779B97F4A7C15ull);
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file, const std::string& path)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        FailToRead(path, std::strerror(errno));
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        FailToRead(path, "読み込みの途中で失敗しました");
    }
    return bytes;
}

}  // namespace

std::shared_ptr<const Image> PictureFiles::Load(const std::string& path)
{
    const std::filesystem::path file = FromUtf8(path);
    std::error_code error;
    Stamp stamp;
    stamp.size = std::filesystem::file_size(file, error);
    if (error) {
        files_.erase(path);
        FailToRead(path, error.message());
    }
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) {
        files_.erase(path);
        FailToRead(path, error.message());
    }
    stamp.modified = static_cast<std::int64_t>(modified.time_since_epoch().count());
    stamp.fileId = FileIdentity(path);

    if (const auto known = files_.find(path); known != files_.end() && known->second.stamp == stamp) {
        return known->second.image;
    }

    // The stamp is taken before the bytes: a change made while reading shows as
    // a new stamp at the next load instead of being hidden behind this one.
    files_.erase(path);
    const std::vector<std::uint8_t> bytes = ReadAll(file, path);
    std::shared_ptr<const Image> image;
    try {
        image = std::make_shared<const Image>(DecodeBmp(bytes));
    } catch (const PictureError& bad) {
        throw PictureError(path + ": " + bad.what());
    }
    ++decodes_;
    files_[path] = Entry{stamp, image};
    return image;
}

}  // namespace platform
