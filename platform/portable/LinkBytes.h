// Bounds-checked little-endian reads over the bytes of a shell link. Every read
// outside the view throws LinkDamage with the message of the structure the view
// covers, so that a damaged link is reported and never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::shelllink {

// Thrown by LinkBytes when a read leaves its view; caught by the link parser.
struct LinkDamage {
    const char* message;  // Japanese, for the user
};

class LinkBytes {
public:
    LinkBytes(std::span<const std::uint8_t> bytes, const char* damage) : bytes_(bytes), damage_(damage) {}

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    [[nodiscard]] const char* Damage() const { return damage_; }

    [[nodiscard]] std::uint8_t U8(std::size_t at) const
    {
        Require(at, 1);
        return bytes_[at];
    }
    [[nodiscard]] std::uint16_t U16(std::size_t at) const
    {
        Require(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    [[nodiscard]] std::uint32_t U32(std::size_t at) const
    {
        Require(at, 4);
        return static_cast<std::uint32_t>(bytes_[at]) | (static_cast<std::uint32_t>(bytes_[at + 1]) << 8) |
               (static_cast<std::uint32_t>(bytes_[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
    }

    // The `size` bytes at `at`, as a view that reports `damage` for its own reads.
    [[nodiscard]] LinkBytes Sub(std::size_t at, std::size_t size, const char* damage) const
    {
        Require(at, size);
        return {bytes_.subspan(at, size), damage};
    }
    // The bytes from `at` to the end, as a view that reports `damage`.
    [[nodiscard]] LinkBytes From(std::size_t at, const char* damage) const
    {
        Require(at, 0);
        return {bytes_.subspan(at), damage};
    }

    // The narrow text at `at` up to its NUL; throws when no NUL ends it inside the view.
    [[nodiscard]] std::string_view NarrowZ(std::size_t at) const
    {
        Require(at, 0);
        for (std::size_t i = at; i < bytes_.size(); ++i) {
            if (bytes_[i] == 0) {
                return {reinterpret_cast<const char*>(bytes_.data() + at), i - at};
            }
        }
        throw LinkDamage{damage_};
    }
    // The UTF-16 text at `at` up to its NUL code unit; throws when no NUL ends it inside the view.
    [[nodiscard]] std::u16string WideZ(std::size_t at) const
    {
        Require(at, 0);
        std::u16string text;
        for (std::size_t i = at; i + 1 < bytes_.size(); i += 2) {
            const auto unit = static_cast<char16_t>(bytes_[i] | (bytes_[i + 1] << 8));
            if (unit == 0) {
                return text;
            }
            text += unit;
        }
        throw LinkDamage{damage_};
    }
    // `count` UTF-16 code units at `at`.
    [[nodiscard]] std::u16string Wide(std::size_t at, std::size_t count) const
    {
        Require(at, count * 2);
        std::u16string text(count, u'\0');
        for (std::size_t i = 0; i < count; ++i) {
            text[i] = static_cast<char16_t>(bytes_[at + 2 * i] | (bytes_[at + 2 * i + 1] << 8));
        }
        return text;
    }
    // `count` narrow bytes at `at`.
    [[nodiscard]] std::string_view Narrow(std::size_t at, std::size_t count) const
    {
        Require(at, count);
        return {reinterpret_cast<const char*>(bytes_.data() + at), count};
    }

private:
    void Require(std::size_t at, std::size_t size) const
    {
        if (at > bytes_.size() || size > bytes_.size() - at) {
            throw LinkDamage{damage_};
        }
    }

    std::span<const std::uint8_t> bytes_;
    const char* damage_;
};

}  // namespace platform::shelllink
