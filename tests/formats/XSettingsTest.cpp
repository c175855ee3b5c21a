// The XSETTINGS property as managers publish it, in both byte orders, and
// damaged the ways a reader can be led past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "ByteReader.h"
#include "XSettings.h"
#include "XSettingsWriter.h"

namespace {

using formats::XSettingColour;
using xsettingstest::Writer;

std::span<const std::uint8_t> AsBytes(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Names of every length modulo four and a text of each, so that every padding is crossed.
Writer Desktop(bool bigEndian)
{
    Writer writer(bigEndian, 0x01020304);
    writer.Integer("Net/DoubleClickTime", 400)
        .Colour("Gtk/Color", 0xFFFF, 0x8000, 0x0001, 0xFFFF)
        .Text("Xft/RGBA", "rgb")
        .Integer("Gtk/CursorBlinkTimeout", -1)
        .Text("Net/IconThemeName", "Papirus-Dark")
        .Text("Net/ThemeName", "Adwaita");
    return writer;
}

TEST(XSettings, ReadsEveryTypeInBothByteOrders)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "most significant byte first" : "least significant byte first");
        const std::string bytes = Desktop(bigEndian).Bytes();
        const formats::XSettings read = formats::ReadXSettings(AsBytes(bytes));
        EXPECT_EQ(read.serial, 0x01020304U);
        ASSERT_EQ(read.settings.size(), 6U);
        EXPECT_EQ(read.settings[0].name, "Net/DoubleClickTime");
        EXPECT_EQ(std::get<std::int32_t>(read.settings[0].value), 400);
        EXPECT_EQ(std::get<XSettingColour>(read.settings[1].value), (XSettingColour{0xFFFF, 0x8000, 0x0001, 0xFFFF}));
        EXPECT_EQ(std::get<std::string>(read.settings[2].value), "rgb");
        EXPECT_EQ(std::get<std::int32_t>(read.settings[3].value), -1);
        EXPECT_EQ(read.settings[4].name, "Net/IconThemeName");
        EXPECT_EQ(std::get<std::string>(read.settings[4].value), "Papirus-Dark");
        EXPECT_EQ(read.settings[4].lastChangeSerial, 5U);
        EXPECT_EQ(std::get<std::string>(read.settings[5].value), "Adwaita");
        EXPECT_EQ(formats::XSettingText(AsBytes(bytes), "Net/IconThemeName"), "Papirus-Dark");
    }
}

TEST(XSettings, ATextIsFoundOnlyUnderItsNameAndAsAText)
{
    const struct {
        const char* label;
        std::string bytes;
        std::optional<std::string> theme;
    } cases[] = {
        {"after settings of every type", Desktop(false).Bytes(), "Papirus-Dark"},
        {"no settings", Writer(false).Bytes(), std::nullopt},
        {"only other names", Writer(true).Text("Net/ThemeName", "Adwaita").Text("Net/IconThemeNames", "x").Bytes(), std::nullopt},
        {"an integer of that name", Writer(false).Integer("Net/IconThemeName", 3).Bytes(), std::nullopt},
        {"an empty text", Writer(false).Text("Net/IconThemeName", "").Bytes(), std::nullopt},
        {"bytes after the last setting", Writer(false).Text("Net/IconThemeName", "Leafy").Bytes() + "junk", "Leafy"},
        // Damage: the reader gives nothing rather than a setting read from the wrong bytes.
        {"no bytes", "", std::nullopt},
        {"a header cut short", Writer(false).Bytes().substr(0, 11), std::nullopt},
        {"a byte order of neither kind", "\x02" + Writer(false).Text("Net/IconThemeName", "Leafy").Bytes().substr(1), std::nullopt},
        {"more settings counted than held", Writer(false).Text("Net/IconThemeName", "Leafy").WithCount(2), std::nullopt},
        {"a count of four thousand million", Writer(true).Text("Net/IconThemeName", "Leafy").WithCount(0xFFFFFFFF), std::nullopt},
        {"a type of no known size before it", Writer(false).OfType(3, "Odd").Text("Net/IconThemeName", "Leafy").Bytes(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formats::XSettingText(AsBytes(c.bytes), "Net/IconThemeName"), c.theme) << c.label;
    }
}

// Cut anywhere, the property ends inside a setting: a length field is never
// trusted past the bytes there are, whatever the byte order.
TEST(XSettings, APropertyCutAnywhereIsRefused)
{
    for (const bool bigEndian : {false, true}) {
        const std::string whole = Desktop(bigEndian).Bytes();
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const std::string cut = whole.substr(0, size);
            EXPECT_THROW(formats::ReadXSettings(AsBytes(cut)), formats::FormatError) << size << " of " << whole.size() << " bytes";
        }
    }
}

TEST(XSettings, LengthsLargerThanThePropertyAreRefused)
{
    std::string nameTooLong = Writer(false).Text("Net/IconThemeName", "Leafy").Bytes();
    nameTooLong[15] = '\x7F';  // the name's length, least significant byte first: 0x7F11 bytes
    std::string textTooLong = Writer(true).Text("Net/IconThemeName", "Leafy").Bytes();
    textTooLong.replace(40, 4, "\xFF\xFF\xFF\xFC");  // the text's length, next to 4 GiB
    for (const std::string& bytes : {nameTooLong, textTooLong}) {
        EXPECT_THROW(formats::ReadXSettings(AsBytes(bytes)), formats::FormatError);
    }
}

}  // namespace
