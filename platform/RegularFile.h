// Reading files that come from outside the program (the launch list, her
// pictures, icon files, programs, shortcuts) without ever blocking on something
// that only looks like a file, and without reading more than the caller can use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What stands at a path, as far as reading it goes.
enum class FileKind {
    Regular,
    Missing,
    Folder,
    Fifo,    // a named pipe: opening it for reading would wait for a writer
    Socket,
    Device,  // /dev/zero, a terminal, NUL or CON on Windows...
    Other,
};

// Why a read gave no bytes.
enum class ReadFault {
    None,
    Missing,       // nothing at the path (or a folder on the way is missing)
    NoPermission,  // the file or a folder on the way may not be read
    NotAFile,      // something other than a regular file: see `kind`
    TooLarge,      // larger than the limit the caller gave: see `size`, `limit`
    Failed,        // any other error of the system
};

struct FileRead {
    ReadFault fault = ReadFault::None;
    FileKind kind = FileKind::Regular;  // what the path is when it is not a regular file
    std::uint64_t size = 0;             // the file's size when it could be told
    std::uint64_t limit = 0;            // the limit the read was held to
    std::vector<std::uint8_t> bytes;

    [[nodiscard]] bool Ok() const { return fault == ReadFault::None; }
};

// The whole of the regular file at `path` (a UTF-8 path; symbolic links are
// followed). Refuses, without opening it, anything that is not a regular file,
// and anything the system swaps in between that check and the open; opening
// never waits (a FIFO is never opened for reading). Refuses a file larger than
// `limit` bytes before reading any of it. A file that grows while it is read is
// read up to the size it had when opened.
FileRead ReadRegularFile(const std::string& path, std::uint64_t limit);

// At most `count` bytes from `offset` of the regular file at `path` (fewer at
// its end, none past it), with the same checks as ReadRegularFile; `size` is the
// whole file's size, so that a reader can find its way by offsets.
FileRead ReadRegularFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count);

// What a failed read means for the user, in one Japanese sentence naming the
// file (and the limit when it was too large). Empty when the read succeeded.
std::string ReadFaultMessage(const std::string& path, const FileRead& read);
// The same without the file's name, for a message that names it already.
std::string ReadFaultReason(const FileRead& read);

// The Japanese name of a kind of file, as the message says it ("名前付きパイプ").
std::string FileKindName(FileKind kind);

}  // namespace platform
