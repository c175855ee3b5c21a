// Bounds-checked reading of the bytes of a file held in memory. Every read that
// would leave the bytes throws FormatError with the message the reader was made
// with, so that a damaged file is reported and never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace formats {

// Why the bytes cannot be read as the format they claim to be; the message is
// Japanese, for the user.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Little-endian numbers (big-endian where a name says so) and text at byte offsets of a view. `damage` names what
// the view holds and is the message of every failed read.
class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string_view damage) : bytes_(bytes), damage_(damage) {}

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return bytes_; }
    [[nodiscard]] std::string_view Damage() const { return damage_; }

    // True when `length` bytes from `at` lie inside the view (no overflow).
    [[nodiscard]] bool Holds(std::uint64_t at, std::uint64_t length) const
    {
        return at <= bytes_.size() && length <= bytes_.size() - at;
    }
    // Throws FormatError unless `length` bytes from `at` lie inside the view.
    void Require(std::uint64_t at, std::uint64_t length) const
    {
        if (!Holds(at, length)) {
            throw FormatError(std::string(damage_));
        }
    }

    [[nodiscard]] std::uint8_t U8(std::uint64_t at) const
    {
        Require(at, 1);
        return bytes_[Index(at)];
    }
    [[nodiscard]] std::uint16_t U16(std::uint64_t at) const
    {
        Require(at, 2);
        const std::size_t i = Index(at);
        return static_cast<std::uint16_t>(bytes_[i] | (bytes_[i + 1] << 8));
    }
    [[nodiscard]] std::uint32_t U32(std::uint64_t at) const
    {
        Require(at, 4);
        const std::size_t i = Index(at);
        return std::uint32_t{bytes_[i]} | (std::uint32_t{bytes_[i + 1]} << 8) | (std::uint32_t{bytes_[i + 2]} << 16) |
               (std::uint32_t{bytes_[i + 3]} << 24);
    }
    [[nodiscard]] std::int32_t I32(std::uint64_t at) const { return static_cast<std::int32_t>(U32(at)); }
    [[nodiscard]] std::uint16_t U16BigEndian(std::uint64_t at) const
    {
        Require(at, 2);
        const std::size_t i = Index(at);
        return static_cast<std::uint16_t>((bytes_[i] << 8) | bytes_[i + 1]);
    }
    [[nodiscard]] std::uint32_t U32BigEndian(std::uint64_t at) const
    {
        Require(at, 4);
        const std::size_t i = Index(at);
        return (std::uint32_t{bytes_[i]} << 24) | (std::uint32_t{bytes_[i + 1]} << 16) | (std::uint32_t{bytes_[i + 2]} << 8) |
               std::uint32_t{bytes_[i + 3]};
    }

    // The `length` bytes at `at`.
    [[nodiscard]] std::span<const std::uint8_t> Span(std::uint64_t at, std::uint64_t length) const
    {
        Require(at, length);
        return bytes_.subspan(Index(at), static_cast<std::size_t>(length));
    }
    // The `length` bytes at `at`, as a view whose own reads report `damage`.
    [[nodiscard]] ByteReader Sub(std::uint64_t at, std::uint64_t length, std::string_view damage) const
    {
        return {Span(at, length), damage};
    }
    // The bytes from `at` to the end, as a view whose own reads report `damage`.
    [[nodiscard]] ByteReader From(std::uint64_t at, std::string_view damage) const
    {
        Require(at, 0);
        return {bytes_.subspan(Index(at)), damage};
    }

    // `count` narrow bytes at `at`.
    [[nodiscard]] std::string_view Narrow(std::uint64_t at, std::uint64_t count) const
    {
        const auto bytes = Span(at, count);
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    // The narrow text at `at` up to its NUL; throws when no NUL ends it inside the view.
    [[nodiscard]] std::string_view NarrowZ(std::uint64_t at) const
    {
        Require(at, 0);
        for (std::size_t i = Index(at); i < bytes_.size(); ++i) {
            if (bytes_[i] == 0) {
                return {reinterpret_cast<const char*>(bytes_.data() + Index(at)), i - Index(at)};
            }
        }
        throw FormatError(std::string(damage_));
    }
    // `count` UTF-16 code units at `at`.
    [[nodiscard]] std::u16string Wide(std::uint64_t at, std::uint64_t count) const
    {
        if (count > bytes_.size()) {
            throw FormatError(std::string(damage_));
        }
        const auto bytes = Span(at, count * 2);
        std::u16string text(bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
        return text;
    }
    // The UTF-16 text at `at` up to its NUL code unit; throws when no NUL ends it inside the view.
    [[nodiscard]] std::u16string WideZ(std::uint64_t at) const
    {
        Require(at, 0);
        std::u16string text;
        for (std::size_t i = Index(at); i + 1 < bytes_.size(); i += 2) {
            const auto unit = static_cast<char16_t>(bytes_[i] | (bytes_[i + 1] << 8));
            if (unit == 0) {
                return text;
            }
            text += unit;
        }
        throw FormatError(std::string(damage_));
    }

private:
    // An offset already checked to lie inside the view.
    static std::size_t Index(std::uint64_t at) { return static_cast<std::size_t>(at); }

    std::span<const std::uint8_t> bytes_;
    std::string_view damage_;
};

}  // namespace formats
