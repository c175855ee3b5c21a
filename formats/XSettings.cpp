/*
 * Turns the raw bytes of an XSETTINGS property into typed settings. The first byte picks the byte
 * order, a small reader applies it to the numbers after it, and one running offset walks from
 * setting to setting. The full read reports damage as a FormatError; the lookup of one text runs
 * that same read and turns the error into an empty result.
 */
#include "XSettings.h"

#include "ByteReader.h"

namespace formats {
namespace {

constexpr std::string_view kDamage = "デスクトップの設定 (XSETTINGS) が壊れています";

enum : std::uint8_t { kLeastSignificantFirst = 0, kMostSignificantFirst = 1 };
enum : std::uint8_t { kInteger = 0, kText = 1, kColour = 2 };

// Names and texts are followed by zero to three bytes up to a multiple of four.
constexpr std::uint64_t Padded(std::uint64_t length) { return (length + 3) / 4 * 4; }

// The numbers of the property in its own byte order.
class OrderedReader {
public:
    // Keeps a reference, so the ByteReader must outlive this object.
    OrderedReader(const ByteReader& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    [[nodiscard]] std::uint8_t U8(std::uint64_t at) const { return bytes_.U8(at); }
    [[nodiscard]] std::uint16_t U16(std::uint64_t at) const { return bigEndian_ ? bytes_.U16BigEndian(at) : bytes_.U16(at); }
    [[nodiscard]] std::uint32_t U32(std::uint64_t at) const { return bigEndian_ ? bytes_.U32BigEndian(at) : bytes_.U32(at); }
    [[nodiscard]] std::string Text(std::uint64_t at, std::uint64_t length) const
    {
        // Covers the padding too, so a text whose padding is cut off counts as damage.
        bytes_.Require(at, Padded(length));
        return std::string(bytes_.Narrow(at, length));
    }

private:
    const ByteReader& bytes_;
    bool bigEndian_;
};

}  // namespace

XSettings ReadXSettings(std::span<const std::uint8_t> bytes)
{
    const ByteReader reader(bytes, kDamage);
    const std::uint8_t order = reader.U8(0);
    if (order != kLeastSignificantFirst && order != kMostSignificantFirst) {
        throw FormatError(std::string(kDamage));
    }
    const OrderedReader in(reader, order == kMostSignificantFirst);
    XSettings result;
    result.serial = in.U32(4);
    const std::uint32_t count = in.U32(8);
    // 64 bits wide, so adding a 32-bit text length cannot wrap it.
    std::uint64_t at = 12;
    // Each setting takes at least twelve bytes, so a count larger than the
    // bytes can hold ends at the first read past them, never in a long loop.
    for (std::uint32_t i = 0; i < count; ++i) {
        XSetting setting;
        const std::uint8_t type = in.U8(at);
        const std::uint16_t nameLength = in.U16(at + 2);
        setting.name = in.Text(at + 4, nameLength);
        // Type and name length take four bytes, then comes the padded name: a 13-byte name moves
        // the offset by 4 + 16 = 20.
        at += 4 + Padded(nameLength);
        setting.lastChangeSerial = in.U32(at);
        at += 4;
        switch (type) {
        case kInteger:
            setting.value = static_cast<std::int32_t>(in.U32(at));
            at += 4;
            break;
        case kText: {
            const std::uint32_t length = in.U32(at);
            setting.value = in.Text(at + 4, length);
            at += 4 + Padded(length);
            break;
        }
        case kColour:
            setting.value = XSettingColour{in.U16(at), in.U16(at + 2), in.U16(at + 4), in.U16(at + 6)};
            at += 8;
            break;
        default:
            // The length of a value follows from its type, so after an unknown one the next
            // setting cannot be found.
            throw FormatError(std::string(kDamage));
        }
        result.settings.push_back(std::move(setting));
    }
    return result;
}

std::optional<std::string> XSettingText(std::span<const std::uint8_t> bytes, std::string_view name)
{
    try {
        for (XSetting& setting : ReadXSettings(bytes).settings) {
            // An empty or non-text setting of this name is passed over, and a later one may still
            // match.
            if (auto* text = std::get_if<std::string>(&setting.value); text != nullptr && setting.name == name && !text->empty()) {
                return std::move(*text);
            }
        }
    } catch (const FormatError&) {
    }
    // Also reached when the damage lies after the wanted setting, since the whole property is read
    // before the search.
    return std::nullopt;
}

}  // namespace formats
