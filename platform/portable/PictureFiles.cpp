// Reads picture files from disk and keeps the last picture of each path, so an
// unchanged file is not decoded again.
#include "PictureFiles.h"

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

}  // namespace

std::shared_ptr<const Image> PictureFiles::Load(const std::string& path)
{
    const std::filesystem::path file = FromUtf8(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        files_.erase(path);
        FailToRead(path, "フォルダーです");
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadAll(file, path);
    } catch (const PictureError&) {
        files_.erase(path);
        throw;
    }
    // Time stamps are too coarse on some systems to tell a quick rewrite, so the
    // bytes themselves decide; the picture files are a few kilobytes.
    if (const auto known = files_.find(path); known != files_.end() && known->second.bytes == bytes) {
        return known->second.image;
    }
    files_.erase(path);
    std::shared_ptr<const Image> image;
    try {
        image = std::make_shared<const Image>(DecodeBmp(bytes));
    } catch (const PictureError& bad) {
        throw PictureError(path + ": " + bad.what());
    }
    ++decodes_;
    files_[path] = Entry{std::move(bytes), image};
    return image;
}

}  // namespace platform
