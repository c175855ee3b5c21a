/*
 * Reads byte ranges from a source with bounds checks, and little-endian numbers through a small
 * block cache. Read tests the range, then calls the virtual ReadAt; either failure becomes a
 * FormatError with the caller's message. The number methods go through Number, which takes each
 * byte from BlockOf, and BlockOf fills a missing block with ReadUpTo.
 */
#include "ByteSource.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace formats {

std::vector<std::uint8_t> ByteSource::Read(std::uint64_t at, std::uint64_t length, std::string_view damage)
{
    // Tested before the vector is made, so a damaged length cannot ask for more memory than the
    // source has bytes.
    if (!Holds(at, length)) {
        throw FormatError(std::string(damage));
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!bytes.empty() && !ReadAt(at, bytes)) {
        throw FormatError(std::string(damage));
    }
    return bytes;
}

std::vector<std::uint8_t> ByteSource::ReadUpTo(std::uint64_t at, std::uint64_t most, std::string_view damage)
{
    // Compared first because the unsigned subtraction would wrap. An offset equal to Size() gives
    // an empty vector; one beyond it still makes Read throw.
    const std::uint64_t available = at < Size() ? Size() - at : 0;
    return Read(at, std::min(most, available), damage);
}

bool MemorySource::ReadAt(std::uint64_t at, std::span<std::uint8_t> into)
{
    if (!Holds(at, into.size())) {
        return false;
    }
    std::memcpy(into.data(), bytes_.data() + at, into.size());
    return true;
}

const SourceReader::Block& SourceReader::BlockOf(std::uint64_t at)
{
    const std::uint64_t index = at / kBlockSize;
    ++clock_;
    if (blocks_[last_].index != index) {
        const auto cached = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.index == index; });
        if (cached != blocks_.end()) {
            last_ = static_cast<std::size_t>(cached - blocks_.begin());
        } else {
            // Slots not yet filled have used 0, so they are taken before any block is dropped.
            const auto oldest = std::min_element(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) { return a.used < b.used; });
            last_ = static_cast<std::size_t>(oldest - blocks_.begin());
            Block& block = blocks_[last_];
            block.index = kNoBlock;  // until the read succeeds
            block.bytes = source_->ReadUpTo(index * kBlockSize, kBlockSize, damage_);
            block.index = index;
        }
    }
    blocks_[last_].used = clock_;
    return blocks_[last_];
}

std::uint32_t SourceReader::Number(std::uint64_t at, std::uint64_t length)
{
    if (!Holds(at, length)) {
        throw FormatError(std::string(damage_));
    }
    std::uint32_t value = 0;
    // Goes from the highest byte down: bytes 34 12 (hex) give 0x1234. Looking up the block for
    // each byte lets a number cross blocks: U16 at 1023 takes offset 0 of block 1, then offset
    // 1023 of block 0.
    for (std::uint64_t i = length; i-- > 0;) {
        const std::uint64_t byte = at + i;
        value = (value << 8) | BlockOf(byte).bytes[static_cast<std::size_t>(byte % kBlockSize)];
    }
    return value;
}

std::uint8_t SourceReader::U8(std::uint64_t at) { return static_cast<std::uint8_t>(Number(at, 1)); }

std::uint16_t SourceReader::U16(std::uint64_t at) { return static_cast<std::uint16_t>(Number(at, 2)); }

std::uint32_t SourceReader::U32(std::uint64_t at) { return Number(at, 4); }

}  // namespace formats
