/*
 * Turns the results of the regular-file readers into optionals, dropping the reason for a failure.
 */
#include "linux/FileBytes.h"

#include "RegularFile.h"

namespace platform {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxBytes)
{
    FileRead read = ReadRegularFile(path, maxBytes);
    if (!read.Ok()) {
        return std::nullopt;
    }
    // A member of a local is not moved implicitly, so without std::move the bytes would be copied.
    return std::move(read.bytes);
}

std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path, std::size_t count)
{
    FileRead read = ReadRegularFileRange(path, 0, count);
    if (!read.Ok()) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

}  // namespace platform
