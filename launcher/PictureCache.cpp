#include "PictureCache.h"

#include <algorithm>
#include <span>
#include <utility>

#include "Bmp.h"
#include "ByteReader.h"
#include "FileChanges.h"
#include "RegularFile.h"
#include "RegularFileSource.h"

namespace launcher {
namespace {

[[noreturn]] void FailToRead(const std::string& path, const std::string& why)
{
    throw PictureError("画像ファイルを読めません: " + path + " (" + why + ")");
}

// The most bytes a picture file may take: her pictures are small, and a larger
// one (or a header that claims one) is refused before it is read.
constexpr std::uint64_t kMaxPictureBytes = 8 * 1024 * 1024;
// Enough of the start of a file for its headers.
constexpr std::uint64_t kHeadBytes = 256;

// The bytes of the picture file: only as many as its headers say the picture
// takes (a file padded to gigabytes costs no more than the picture in it), at
// most kMaxPictureBytes; opened once through the safe reader, so that a FIFO or
// a device in its place is named, not opened, and headers and picture come from
// the same file.
std::vector<std::uint8_t> ReadPicture(const std::string& path)
{
    platform::RegularFileSource file(path, kMaxPictureBytes + kHeadBytes);
    const platform::FileRead& opened = file.Opened();
    if (!opened.Ok()) {
        FailToRead(path, platform::ReadFaultReason(opened));
    }
    platform::FileRead failed = opened;
    failed.fault = platform::ReadFault::Failed;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(kHeadBytes, file.Size())));
    if (!file.ReadAt(0, bytes)) {
        FailToRead(path, platform::ReadFaultReason(failed));
    }
    const std::uint64_t needed = formats::BmpBytesNeeded(bytes).value_or(std::min(file.Size(), kMaxPictureBytes));
    if (needed > kMaxPictureBytes) {
        platform::FileRead large = opened;
        large.fault = platform::ReadFault::TooLarge;
        large.size = needed;
        large.limit = kMaxPictureBytes;
        FailToRead(path, platform::ReadFaultReason(large));  // the size its headers give
    }
    const std::size_t head = bytes.size();
    bytes.resize(static_cast<std::size_t>(std::min(needed, file.Size())));
    if (bytes.size() > head && !file.ReadAt(head, std::span<std::uint8_t>(bytes).subspan(head))) {
        FailToRead(path, platform::ReadFaultReason(failed));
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
    std::vector<std::uint8_t> bytes = ReadPicture(path);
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
