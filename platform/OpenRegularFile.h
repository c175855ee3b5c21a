// The system's part of reading regular files (RegularFile.h): opening a path
// only when it is a regular file, and reading the open file by offsets. One
// implementation per system; the limits and ranges are kept in RegularFile.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "RegularFile.h"

namespace platform {

// A regular file open for reading, closed when it goes.
class OpenRegularFile {
public:
    // Opens the regular file at `path` (a UTF-8 path; symbolic links are
    // followed). Looks at what stands there before opening it, opens it so that
    // the open can never wait (a FIFO, a device), and looks again at what was
    // opened. On success `read` is a clear FileRead with the file's `size`; on
    // failure it holds the fault and the kind, and the result is not open.
    static OpenRegularFile Open(const std::string& path, FileRead& read);

    OpenRegularFile(OpenRegularFile&& other) noexcept : native_(std::exchange(other.native_, kClosed)) {}
    OpenRegularFile(const OpenRegularFile&) = delete;
    OpenRegularFile& operator=(const OpenRegularFile&) = delete;
    OpenRegularFile& operator=(OpenRegularFile&&) = delete;
    ~OpenRegularFile();

    [[nodiscard]] bool IsOpen() const { return native_ != kClosed; }
    // Fills `into` from `offset` and tells how many bytes it read: all of them
    // but where the file ends first (it may have become shorter). Nothing on an
    // error of the system. Does not move any file position, so reads may come in
    // any order.
    [[nodiscard]] std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

private:
    // The descriptor or the handle of the system, or kClosed.
    static constexpr std::intptr_t kClosed = -1;
    explicit OpenRegularFile(std::intptr_t native) : native_(native) {}

    std::intptr_t native_;
};

}  // namespace platform
