// Writes the bytes of an XSETTINGS manager's _XSETTINGS_SETTINGS property for
// the tests, in either byte order: the byte-order byte (0 least significant
// first, 1 most significant first), three unused bytes, the serial, the number
// of settings, then each setting as type, unused byte, name length, name padded
// to four bytes, serial of its last change and the value (a 32-bit integer; a
// length and the text padded to four bytes; four 16-bit colour channels).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xsettingstest {

class Writer {
public:
    explicit Writer(bool bigEndian, std::uint32_t serial = 7, std::uint32_t count = 0) : bigEndian_(bigEndian)
    {
        bytes_ += static_cast<char>(bigEndian ? 1 : 0);
        bytes_.append(3, '\0');
        Put32(serial);
        Put32(count);
    }

    Writer& Integer(std::string_view name, std::int32_t value)
    {
        Header(0, name);
        Put32(static_cast<std::uint32_t>(value));
        return Counted();
    }
    Writer& Text(std::string_view name, std::string_view value)
    {
        Header(1, name);
        Put32(static_cast<std::uint32_t>(value.size()));
        Padded(value);
        return Counted();
    }
    Writer& Colour(std::string_view name, std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t alpha)
    {
        Header(2, name);
        for (const std::uint16_t channel : {red, green, blue, alpha}) {
            Put16(channel);
        }
        return Counted();
    }
    // A setting of an unknown type with four bytes of value.
    Writer& OfType(std::uint8_t type, std::string_view name)
    {
        Header(type, name);
        Put32(0);
        return Counted();
    }

    // The bytes with the number of settings written so far, or as told.
    [[nodiscard]] std::string Bytes() const { return WithCount(written_); }
    [[nodiscard]] std::string WithCount(std::uint32_t count) const
    {
        std::string out = bytes_;
        const std::string field = Number32(count);
        out.replace(8, 4, field);
        return out;
    }

private:
    void Header(std::uint8_t type, std::string_view name)
    {
        bytes_ += static_cast<char>(type);
        bytes_ += '\0';
        Put16(static_cast<std::uint16_t>(name.size()));
        Padded(name);
        Put32(++lastChange_);
    }
    Writer& Counted()
    {
        ++written_;
        return *this;
    }
    void Padded(std::string_view text)
    {
        bytes_ += text;
        bytes_.append((4 - text.size() % 4) % 4, '\0');
    }
    void Put16(std::uint16_t v)
    {
        const char high = static_cast<char>(v >> 8);
        const char low = static_cast<char>(v & 0xFF);
        bytes_ += bigEndian_ ? high : low;
        bytes_ += bigEndian_ ? low : high;
    }
    void Put32(std::uint32_t v) { bytes_ += Number32(v); }
    [[nodiscard]] std::string Number32(std::uint32_t v) const
    {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<char>((v >> (8 * i)) & 0xFF);
            out[static_cast<std::size_t>(bigEndian_ ? 3 - i : i)] = byte;
        }
        return out;
    }

    bool bigEndian_;
    std::string bytes_;
    std::uint32_t written_ = 0;
    std::uint32_t lastChange_ = 0;
};

}  // namespace xsettingstest
