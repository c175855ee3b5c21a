// The settings an XSETTINGS manager publishes in its _XSETTINGS_SETTINGS
// property (freedesktop.org's XSETTINGS protocol): desktop-wide values such as
// "Net/IconThemeName", each an integer, a text or a colour.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace formats {

struct XSettingColour {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t alpha = 0;

    bool operator==(const XSettingColour&) const = default;
};

struct XSetting {
    std::string name;
    std::variant<std::int32_t, std::string, XSettingColour> value;
    std::uint32_t lastChangeSerial = 0;
};

struct XSettings {
    std::uint32_t serial = 0;
    std::vector<XSetting> settings;  // in the order the property holds them
};

// Reads the property's bytes: a byte-order byte (0 least significant byte
// first, 1 most significant first) that every number after it follows, the
// serial, the number of settings, then each setting (type, name, serial of its
// last change, value), names and texts padded to four bytes. Throws FormatError
// when the bytes end inside a setting, a setting has a type other than the
// three, or the byte-order byte is neither.
XSettings ReadXSettings(std::span<const std::uint8_t> bytes);

// The text setting of that name in the property's bytes; nothing when there is
// none, it is not a text, it is empty, or the bytes cannot be read.
std::optional<std::string> XSettingText(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace formats
