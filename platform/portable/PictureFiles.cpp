// Reads picture files from disk and keeps the last picture of each path, so an
// unchanged file is not decoded again.
#include "PictureFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "Bmp.h"
#include "ByteReader.h"
#include "Utf8.h"

namespace platform {
namespace {

[[noreturn]] void FailToRead(const std::string& path, const std::string& why)
{
    throw PictureError("画像ファイルを読めません: " + path + " (" + why + ")");
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file, const std::string& path)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        FailToRead(path, std::strerror(errno));
    }
    // Read in large blocks: this runs on every pass of the main loop.
    std::vector<std::uint8_t> bytes;
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.insert(bytes.end(), block, block + in.gcount());
    }
    if (in.bad()) {
        FailToRead(path, "読み込みの途中で失敗しました");
    }
    return bytes;
}

// Whether a stamp can be trusted to change with the file: the system gives
// files an identity, and the file has not changed within the last two seconds,
// within which a time stamp may not yet tell one write from the next.
bool Settled(const PictureFiles::Stamp& stamp)
{
    using FileClock = std::filesystem::file_time_type::clock;
    const auto modified = std::filesystem::file_time_type(std::filesystem::file_time_type::duration(stamp.modified));
    return stamp.inode != 0 && std::time(nullptr) - stamp.changed >= 2 &&
           FileClock::now() - modified >= std::chrono::seconds(2);
}

}  // namespace

std::shared_ptr<const image::Image> PictureFiles::Load(const std::string& path)
{
    const std::filesystem::path file = formats::utf8::ToPath(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        files_.erase(path);
        FailToRead(path, "フォルダーです");
    }
    Stamp stamp;
    stamp.size = std::filesystem::file_size(file, error);
    if (!error) {
        stamp.modified = static_cast<std::int64_t>(std::filesystem::last_write_time(file, error).time_since_epoch().count());
    }
    if (error) {
        files_.erase(path);
        FailToRead(path, error.message());
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        stamp.changed = static_cast<std::int64_t>(status.st_ctime);
        stamp.inode = static_cast<std::uint64_t>(status.st_ino);
        stamp.device = static_cast<std::uint64_t>(status.st_dev);
    }

    const auto known = files_.find(path);
    if (known != files_.end() && known->second.stamp == stamp && Settled(stamp)) {
        return known->second.image;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadAll(file, path);
    } catch (const PictureError&) {
        files_.erase(path);
        throw;
    }
    if (known != files_.end() && known->second.bytes == bytes) {
        known->second.stamp = stamp;
        return known->second.image;
    }
    std::shared_ptr<const image::Image> image;
    try {
        image = std::make_shared<const image::Image>(formats::DecodeBmp(bytes));
    } catch (const formats::FormatError& bad) {
        files_.erase(path);
        throw PictureError(path + ": " + bad.what());
    }
    ++decodes_;
    files_[path] = Entry{stamp, std::move(bytes), image};
    return image;
}

}  // namespace platform
