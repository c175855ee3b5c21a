/*
 * Parses the text in a single pass over its lines, with a flag that switches from header lines to
 * pixel rows and never switches back. Header lines fill the size and the palette, and a table from
 * character to palette index then translates the rows. Helpers that read a word return an empty
 * optional on bad input, and the parser turns that into an error carrying the line number. The
 * checks along the way ensure that a returned picture has exactly width * height indices, all
 * within its palette.
 */
#include "PixelMap.h"

#include <array>
#include <charconv>
#include <optional>
#include <sstream>

namespace tools {
namespace {

// Also keeps width * height at 16,777,216 or less, well inside an int.
constexpr int kMaxSide = 4096;

[[noreturn]] void Fail(int line, const std::string& what)
{
    throw PixelMapError("line " + std::to_string(line) + ": " + what);
}

// Splits at spaces and tabs. The views point into the caller's text, so they are valid no longer
// than it is.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        // Blanks at the end of a line leave nothing here. No word is ever empty, which the parser
        // relies on when it looks at the first character.
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

std::optional<int> Number(std::string_view word)
{
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "12x" is refused instead of being read as 12. A minus
    // sign passes here and is caught by the range check on size.
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Colour> Hex(std::string_view word)
{
    if (word.size() != 6) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (error != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    // The narrowing casts keep the low eight bits: FF8000 gives 0xFF, 0x80 and 0x00.
    return Colour{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                  static_cast<std::uint8_t>(value)};
}

std::string_view WithoutCarriageReturn(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

IndexedPicture ParsePixelMap(std::string_view text)
{
    IndexedPicture picture;
    std::array<int, 256> indexOf{};
    // Index 0 is a real colour, so -1 marks a character that has none.
    indexOf.fill(-1);
    bool inPixels = false;
    int rows = 0;
    int lineNumber = 0;

    std::size_t at = 0;
    while (at < text.size()) {
        // Without a final newline, find gives npos and the minimum turns it into the end of the
        // text, so the last line is still read.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = WithoutCarriageReturn(text.substr(at, end - at));
        at = end + 1;
        ++lineNumber;

        if (inPixels) {
            // Comes before the width check, so that empty lines after the last row are accepted
            // and not reported as short rows.
            if (rows == picture.height) {
                if (!line.empty()) {
                    Fail(lineNumber, "more than " + std::to_string(picture.height) + " rows");
                }
                continue;
            }
            // Rows are taken whole, not split into words: a comment or an empty line among them
            // counts as a row and fails unless it fits.
            if (static_cast<int>(line.size()) != picture.width) {
                Fail(lineNumber, "row is " + std::to_string(line.size()) + " characters, not " +
                                     std::to_string(picture.width));
            }
            for (std::size_t x = 0; x < line.size(); ++x) {
                // A plain char may be negative, so it is made unsigned before it serves as an
                // index.
                const int index = indexOf[static_cast<unsigned char>(line[x])];
                if (index < 0) {
                    Fail(lineNumber, std::string("colour '") + line[x] + "' at column " + std::to_string(x) +
                                         " is not in the palette");
                }
                picture.indices.push_back(static_cast<std::uint8_t>(index));
            }
            ++rows;
            continue;
        }

        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].front() == '#') {
            continue;
        }
        if (words[0] == "size") {
            const auto width = words.size() == 3 ? Number(words[1]) : std::nullopt;
            const auto height = words.size() == 3 ? Number(words[2]) : std::nullopt;
            if (!width || !height || *width <= 0 || *height <= 0 || *width > kMaxSide || *height > kMaxSide) {
                Fail(lineNumber, "expected: size <width> <height>, each 1 to " + std::to_string(kMaxSide));
            }
            picture.width = *width;
            picture.height = *height;
        } else if (words[0] == "colour") {
            const auto colour = words.size() >= 3 ? Hex(words[2]) : std::nullopt;
            // A colour was read only if there are at least three words, so words[1] exists once
            // the first test has passed.
            if (!colour || words[1].size() != 1 || words[1][0] == '#') {
                Fail(lineNumber, "expected: colour <one character, not '#'> <RRGGBB> [note]");
            }
            const auto key = static_cast<unsigned char>(words[1][0]);
            if (indexOf[key] >= 0) {
                Fail(lineNumber, std::string("colour '") + words[1][0] + "' given twice");
            }
            // Checked before adding, so the highest index is 255 and fits the byte stored for each
            // pixel.
            if (picture.palette.size() == 256) {
                Fail(lineNumber, "more than 256 colours");
            }
            indexOf[key] = static_cast<int>(picture.palette.size());
            picture.palette.push_back(*colour);
        } else if (words[0] == "pixels" && words.size() == 1) {
            if (picture.width == 0) {
                Fail(lineNumber, "pixels before size");
            }
            if (picture.palette.empty()) {
                Fail(lineNumber, "pixels before any colour");
            }
            inPixels = true;
        } else {
            Fail(lineNumber, "expected size, colour or pixels, not \"" + std::string(words[0]) + "\"");
        }
    }
    if (!inPixels) {
        Fail(lineNumber, "no pixels section");
    }
    // Too many rows were refused in the loop, so just a shortage is left to catch here.
    if (rows != picture.height) {
        Fail(lineNumber, "only " + std::to_string(rows) + " rows of " + std::to_string(picture.height));
    }
    return picture;
}

}  // namespace tools
