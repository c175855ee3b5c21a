// Bounds-checked reading of little-endian numbers from a byte buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

class LittleEndianBytes {
public:
    explicit LittleEndianBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    // True when `length` bytes from `offset` lie inside the buffer (no overflow).
    [[nodiscard]] bool Holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    // The bytes from `offset`, or nothing when they do not all lie inside the buffer.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> Slice(std::uint64_t offset, std::uint64_t length) const
    {
        if (!Holds(offset, length)) {
            return std::nullopt;
        }
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    // The number at `offset`, or nothing when it does not lie inside the buffer.
    [[nodiscard]] std::optional<std::uint8_t> U8(std::uint64_t offset) const
    {
        if (!Holds(offset, 1)) {
            return std::nullopt;
        }
        return bytes_[static_cast<std::size_t>(offset)];
    }
    [[nodiscard]] std::optional<std::uint16_t> U16(std::uint64_t offset) const
    {
        if (!Holds(offset, 2)) {
            return std::nullopt;
        }
        const auto* p = bytes_.data() + offset;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    [[nodiscard]] std::optional<std::uint32_t> U32(std::uint64_t offset) const
    {
        if (!Holds(offset, 4)) {
            return std::nullopt;
        }
        const auto* p = bytes_.data() + offset;
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    }
    [[nodiscard]] std::optional<std::int32_t> I32(std::uint64_t offset) const
    {
        const auto value = U32(offset);
        if (!value) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*value);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace platform
