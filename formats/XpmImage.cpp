/*
 * Decodes XPM text to 32-bit pixels by scanning for C string literals instead of parsing C. The
 * first literal gives the size, the number of colours and the key width; the next ones fill a
 * table from pixel key to colour, and the rest are rows cut into keys and looked up. A malformed
 * structure yields no image, while an unreadable colour value only turns black. Literals and table
 * keys are views into the caller's text, which must stay alive during decoding.
 */
#include "XpmImage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "X11Colours.h"

namespace formats {
namespace {

constexpr std::uint32_t kTransparent = 0x00000000u;
constexpr std::uint32_t kBlack = 0xFF000000u;

// The string literals of C source, comments skipped; no escapes are expected in
// XPM data, so a backslash is kept as it stands.
std::vector<std::string_view> StringLiterals(std::string_view text, std::size_t enough)
{
    std::vector<std::string_view> strings;
    std::size_t i = 0;
    while (i < text.size() && strings.size() < enough) {
        if (text.compare(i, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", i + 2);
            // An unclosed comment swallows the rest of the text.
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else if (text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) {
                break;
            }
            strings.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            ++i;
        }
    }
    return strings;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<std::uint32_t> HexColour(std::string_view hex)
{
    // One to four digits a channel, so 3, 6, 9 or 12 in all.
    if (hex.empty() || hex.size() % 3 != 0 || hex.size() > 12) {
        return std::nullopt;
    }
    const std::size_t digits = hex.size() / 3;
    std::uint32_t rgb = 0;
    for (int channel = 0; channel < 3; ++channel) {
        unsigned value = 0;
        const std::string_view part = hex.substr(static_cast<std::size_t>(channel) * digits, digits);
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value, 16);
        // from_chars stops at the first character that is no hex digit, so the end is checked too:
        // "1G" is refused.
        if (error != std::errc() || end != part.data() + part.size()) {
            return std::nullopt;
        }
        // Scaled to 8 bits, rounded: #F00 is #FF0000, #FFFF80000000 is #FF8000.
        const unsigned most = (1u << (4 * digits)) - 1;
        // Adding half the divisor rounds to nearest: 8000 gives (32768 * 255 + 32767) / 65535 =
        // 128, which is 0x80.
        const unsigned byte = (value * 255u + most / 2) / most;
        rgb = (rgb << 8) | (byte & 0xFFu);
    }
    return 0xFF000000u | rgb;
}

std::uint32_t NamedColour(std::string_view name)
{
    const auto rgb = X11Colour(name);
    return rgb ? 0xFF000000u | *rgb : kBlack;
}

std::uint32_t ParseColour(std::string_view value)
{
    if (Lower(value) == "none") {
        return kTransparent;
    }
    if (!value.empty() && value.front() == '#') {
        return HexColour(value.substr(1)).value_or(kBlack);
    }
    return NamedColour(value);
}

// The colour of one colour-table line after its key: "c #FF0000 m black" and the like.
std::optional<std::uint32_t> LineColour(std::string_view rest)
{
    std::istringstream words{std::string(rest)};
    std::unordered_map<std::string, std::string> byContext;
    std::string context;
    for (std::string word; words >> word;) {
        // The "s" entry is not among the choices below, but it must be recognised here so that its
        // words do not join the colour before it.
        if (word == "c" || word == "m" || word == "g" || word == "g4" || word == "s") {
            context = word;
            byContext[context];
        } else if (!context.empty()) {
            std::string& value = byContext[context];
            // Puts names of several words back together: "c dark slate grey m black" stores "dark
            // slate grey" under c.
            value += value.empty() ? word : " " + word;
        }
    }
    for (const char* preferred : {"c", "g", "g4", "m"}) {
        if (const auto found = byContext.find(preferred); found != byContext.end() && !found->second.empty()) {
            return ParseColour(found->second);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<image::Image> DecodeXpm(std::string_view text, int maxSide)
{
    // Reads only the first literal, so the counts are checked before they decide how many more to
    // collect.
    const auto header = StringLiterals(text, 1);
    if (header.empty()) {
        return std::nullopt;
    }
    std::istringstream values{std::string(header.front())};
    long width = 0;
    long height = 0;
    long colours = 0;
    long charsPerPixel = 0;
    if (!(values >> width >> height >> colours >> charsPerPixel) || width <= 0 || height <= 0 || width > maxSide ||
        height > maxSide || colours <= 0 || colours > 65536 || charsPerPixel <= 0 || charsPerPixel > 4) {
        return std::nullopt;
    }
    // Collects no further than the last row, so literals after it are ignored.
    const auto strings = StringLiterals(text, static_cast<std::size_t>(1 + colours + height));
    if (strings.size() != static_cast<std::size_t>(1 + colours + height)) {
        return std::nullopt;
    }
    const auto cpp = static_cast<std::size_t>(charsPerPixel);
    std::unordered_map<std::string_view, std::uint32_t> table;
    for (long i = 0; i < colours; ++i) {
        const std::string_view line = strings[static_cast<std::size_t>(1 + i)];
        if (line.size() < cpp) {
            return std::nullopt;
        }
        // The key is cut off by width, not at a blank, because a blank can itself be a key
        // character, as in "  c None".
        const auto colour = LineColour(line.substr(cpp));
        if (!colour) {
            return std::nullopt;
        }
        // A repeated key keeps its first colour.
        table.try_emplace(line.substr(0, cpp), *colour);
    }
    image::Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (long y = 0; y < height; ++y) {
        const std::string_view row = strings[static_cast<std::size_t>(1 + colours + y)];
        // A longer row is accepted and its extra characters are ignored.
        if (row.size() < static_cast<std::size_t>(width) * cpp) {
            return std::nullopt;
        }
        for (long x = 0; x < width; ++x) {
            const auto found = table.find(row.substr(static_cast<std::size_t>(x) * cpp, cpp));
            // With two characters a pixel, the pixel at x = 3 is looked up by characters 6 and 7.
            // A key absent from the table becomes transparent.
            image.argb[static_cast<std::size_t>(y * width + x)] = found == table.end() ? kTransparent : found->second;
        }
    }
    return image;
}

}  // namespace formats
