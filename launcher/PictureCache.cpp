#include "PictureCache.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Bmp.h"
#include "ByteReader.h"
#include "FileChanges.h"
#include "Utf8.h"

namespace launcher {
namespace {

[[noreturn]] void FailToRead(const std::string& path, const std::string& why)
{
    throw PictureError("画像ファイルを読めません: " + path + " (" + why + ")");
}

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    const std::filesystem::path file = formats::utf8::ToPath(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        FailToRead(path, "フォルダーです");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        FailToRead(path, std::strerror(errno));
    }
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

std::shared_ptr<const image::Image> PictureCache::Load(const std::string& path)
{
    auto known = files_.find(path);
    if (known == files_.end()) {
        changes_.Watch(path);
        known = files_.emplace(path, Entry{}).first;
    }
    Entry& entry = known->second;
    // Asked every time, so that a notification is taken when it comes.
    const bool mayHaveChanged = changes_.MayHaveChanged(path);
    if (entry.good && !mayHaveChanged) {
        return entry.image;
    }
    entry.good = false;
    ++reads_;
    std::vector<std::uint8_t> bytes = ReadAll(path);
    if (entry.image && bytes == entry.bytes) {
        entry.good = true;
        return entry.image;
    }
    std::shared_ptr<const image::Image> image;
    try {
        image = std::make_shared<const image::Image>(formats::DecodeBmp(bytes));
    } catch (const formats::FormatError& bad) {
        throw PictureError(path + ": " + bad.what());
    }
    ++decodes_;
    entry = Entry{std::move(bytes), image, true};
    return image;
}

std::shared_ptr<const image::Image> PictureCache::LastGood(const std::string& path) const
{
    const auto known = files_.find(path);
    return known == files_.end() ? nullptr : known->second.image;
}

}  // namespace launcher
