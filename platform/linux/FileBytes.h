// Reading whole small files into memory, through ReadRegularFile (never waiting
// on a FIFO or a device).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The bytes of the regular file at `path`; nothing when it cannot be read, is not
// a regular file, or is larger than `maxBytes`.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxBytes);

// The first `count` bytes of the regular file at `path` (fewer when it is
// shorter); nothing when it cannot be read or is not a regular file.
std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path, std::size_t count);

}  // namespace platform
