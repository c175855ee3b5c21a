// A regular file read by offsets, for the readers of formats that need only
// parts of a file (the icon of a program of any size).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ByteSource.h"
#include "OpenRegularFile.h"
#include "RegularFile.h"

namespace platform {

class RegularFileSource final : public formats::ByteSource {
public:
    // Opens the file at `path` once, with the checks of ReadRegularFile (a FIFO,
    // a device or a folder is never opened for reading); Opened() tells how that
    // went. Every read of the source together reads at most `budget` bytes:
    // past it ReadAt fails, so that no file can make a reader read more.
    RegularFileSource(const std::string& path, std::uint64_t budget);

    // The outcome of opening the file: its fault, kind and size (never bytes).
    [[nodiscard]] const FileRead& Opened() const { return opened_; }
    // The file's size when it was opened; 0 when it could not be.
    [[nodiscard]] std::uint64_t Size() const override { return opened_.Ok() ? opened_.size : 0; }
    // Reads the bytes at `at` from the file. False when the file could not be
    // opened, the budget would be passed, the system fails, or the file has
    // become shorter than the range.
    [[nodiscard]] bool ReadAt(std::uint64_t at, std::span<std::uint8_t> into) override;
    // The bytes read so far.
    [[nodiscard]] std::uint64_t BytesRead() const { return bytesRead_; }

private:
    FileRead opened_;
    OpenRegularFile file_;
    std::uint64_t budget_;
    std::uint64_t bytesRead_ = 0;
};

}  // namespace platform
