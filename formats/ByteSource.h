// Bytes read by offset without holding them all: a program or icon file read a
// few fields and one image at a time, or bytes already in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ByteReader.h"

namespace formats {

// Where some bytes lie in a source.
struct ByteRange {
    std::uint64_t at = 0;
    std::uint64_t size = 0;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The number of bytes the source holds.
    [[nodiscard]] virtual std::uint64_t Size() const = 0;
    // Fills `into` with the bytes from `at`; only called for bytes that lie inside
    // Size(). False when they cannot all be read: the file failed or became
    // shorter, or the source will read no more (it has read what it may).
    [[nodiscard]] virtual bool ReadAt(std::uint64_t at, std::span<std::uint8_t> into) = 0;

    // True when `length` bytes from `at` lie inside the source (no overflow).
    [[nodiscard]] bool Holds(std::uint64_t at, std::uint64_t length) const { return at <= Size() && length <= Size() - at; }
    // The `length` bytes at `at`. Throws FormatError with `damage` when they do
    // not lie inside the source or cannot be read.
    [[nodiscard]] std::vector<std::uint8_t> Read(std::uint64_t at, std::uint64_t length, std::string_view damage);
    // The bytes from `at`, at most `most` of them (fewer at the end of the source).
    [[nodiscard]] std::vector<std::uint8_t> ReadUpTo(std::uint64_t at, std::uint64_t most, std::string_view damage);
};

// Bytes held in memory (tests, fuzzing, and readers given a whole file).
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::uint64_t Size() const override { return bytes_.size(); }
    [[nodiscard]] bool ReadAt(std::uint64_t at, std::span<std::uint8_t> into) override;

private:
    std::span<const std::uint8_t> bytes_;
};

// Little-endian numbers at offsets of a source, read through a few cached blocks
// (the least recently used one makes room) so that a walk over nearby fields (a
// directory searched again and again) costs few reads of the source. Every
// failed read throws FormatError with `damage`.
class SourceReader {
public:
    SourceReader(ByteSource& source, std::string_view damage) : source_(&source), damage_(damage) {}

    [[nodiscard]] ByteSource& Source() const { return *source_; }
    [[nodiscard]] std::string_view Damage() const { return damage_; }
    [[nodiscard]] bool Holds(std::uint64_t at, std::uint64_t length) const { return source_->Holds(at, length); }

    [[nodiscard]] std::uint8_t U8(std::uint64_t at);
    [[nodiscard]] std::uint16_t U16(std::uint64_t at);
    [[nodiscard]] std::uint32_t U32(std::uint64_t at);

private:
    static constexpr std::uint64_t kBlockSize = 1024;
    static constexpr std::size_t kBlocks = 64;
    static constexpr std::uint64_t kNoBlock = ~std::uint64_t{0};

    struct Block {
        std::uint64_t index = kNoBlock;
        std::uint64_t used = 0;  // when it was last read from
        std::vector<std::uint8_t> bytes;
    };

    // The block holding the byte at `at`, which lies inside the source.
    const Block& BlockOf(std::uint64_t at);
    // The `length` bytes at `at` (at most 4), little-endian.
    std::uint32_t Number(std::uint64_t at, std::uint64_t length);

    ByteSource* source_;
    std::string_view damage_;
    std::array<Block, kBlocks> blocks_{};
    std::size_t last_ = 0;      // the block read from last
    std::uint64_t clock_ = 0;   // counts the reads from blocks
};

}  // namespace formats
