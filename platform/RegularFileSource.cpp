/*
 * Reads a file, opened once, by offsets while charging the bytes it gets against one budget.
 */
#include "RegularFileSource.h"

namespace platform {

RegularFileSource::RegularFileSource(const std::string& path, std::uint64_t budget)
    : file_(OpenRegularFile::Open(path, opened_)), budget_(budget)
{
}

bool RegularFileSource::ReadAt(std::uint64_t at, std::span<std::uint8_t> into)
{
    // Compared with what is left, since a sum could overflow: 11 bytes with 10 left fail unread.
    if (!file_.IsOpen() || into.size() > budget_ - bytesRead_) {
        return false;
    }
    const auto got = file_.ReadAt(at, into);
    bytesRead_ += got ? *got : 0;
    return got && *got == into.size();
}

}  // namespace platform
