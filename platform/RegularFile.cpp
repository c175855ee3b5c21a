/*
 * Reads a whole regular file or a byte range of one into memory, and words a failure in Japanese
 * for the user. Both readers open the path through OpenRegularFile, settle how many bytes may be
 * read, and let ReadInto fetch them. The outcome travels in the returned FileRead, from which
 * ReadFaultReason and ReadFaultMessage later build their text.
 */
#include "RegularFile.h"

#include <algorithm>

#include "OpenRegularFile.h"

namespace platform {
namespace {

// A byte count as a user reads it: "4 MB", "256 KB", "512 バイト".
std::string ByteCount(std::uint64_t bytes)
{
    constexpr std::uint64_t kKilo = 1024;
    constexpr std::uint64_t kMega = kKilo * 1024;
    constexpr std::uint64_t kGiga = kMega * 1024;
    // Only exact multiples are shown in GB; 1.5 GB falls through and reads "1536 MB".
    if (bytes >= kGiga && bytes % kGiga == 0) {
        return std::to_string(bytes / kGiga) + " GB";
    }
    if (bytes >= kMega) {
        // Adding half a unit before dividing rounds to the nearest: 1.5 MB becomes "2 MB".
        return std::to_string((bytes + kMega / 2) / kMega) + " MB";
    }
    if (bytes >= kKilo) {
        return std::to_string((bytes + kKilo / 2) / kKilo) + " KB";
    }
    return std::to_string(bytes) + " バイト";
}

// Reads `count` bytes from `offset` into `read.bytes`, fewer at the end of the file.
void ReadInto(const OpenRegularFile& file, std::uint64_t offset, std::uint64_t count, FileRead& read)
{
    // Sized first, because ReadAt fills exactly the span it is given.
    read.bytes.resize(static_cast<std::size_t>(count));
    const auto got = file.ReadAt(offset, read.bytes);
    if (!got) {
        read.bytes.clear();
        read.fault = ReadFault::Failed;
        return;
    }
    read.bytes.resize(*got);  // the file became shorter: keep what is there
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::uint64_t limit)
{
    FileRead read;
    const OpenRegularFile file = OpenRegularFile::Open(path, read);
    // Set after Open, since Open resets the record when it succeeds.
    read.limit = limit;
    if (!file.IsOpen()) {
        return read;
    }
    // Checked before ReadInto, so no buffer is allocated for an oversized file; a size equal to
    // the limit is still read.
    if (read.size > limit) {
        read.fault = ReadFault::TooLarge;
        return read;
    }
    ReadInto(file, 0, read.size, read);
    return read;
}

FileRead ReadRegularFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count)
{
    FileRead read;
    const OpenRegularFile file = OpenRegularFile::Open(path, read);
    read.limit = count;
    if (!file.IsOpen()) {
        return read;
    }
    // The comparison keeps the unsigned subtraction from wrapping. An offset at or past the end
    // yields no bytes and no fault; size 100, offset 90, count 20 yields 10.
    const std::uint64_t available = offset < read.size ? read.size - offset : 0;
    ReadInto(file, offset, std::min(count, available), read);
    return read;
}

std::string FileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Regular: return "ファイル";
    case FileKind::Missing: return "存在しないもの";
    case FileKind::Folder: return "フォルダー";
    case FileKind::Fifo: return "名前付きパイプ";
    case FileKind::Socket: return "ソケット";
    case FileKind::Device: return "デバイス";
    case FileKind::Other: return "特殊なファイル";
    }
    return "特殊なファイル";
}

std::string ReadFaultReason(const FileRead& read)
{
    switch (read.fault) {
    case ReadFault::None: return {};
    case ReadFault::Missing: return "ファイルが見つかりません";
    case ReadFault::NoPermission: return "ファイルを読む権限がありません";
    case ReadFault::NotAFile: return "ファイルではなく" + FileKindName(read.kind) + "なので読み込みません";
    case ReadFault::TooLarge:
        return "ファイルが大きすぎるので読み込みません（" + ByteCount(read.size) + "、上限 " + ByteCount(read.limit) + "）";
    case ReadFault::Failed: return "ファイルを読み込めませんでした";
    }
    return "ファイルを読み込めませんでした";
}

std::string ReadFaultMessage(const std::string& path, const FileRead& read)
{
    return read.Ok() ? std::string() : ReadFaultReason(read) + ": " + path;
}

}  // namespace platform
