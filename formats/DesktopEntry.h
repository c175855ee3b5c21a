// Reading freedesktop.org desktop entries (.desktop files): the keys of their
// [Desktop Entry] group and the program and arguments of their Exec key.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The [Desktop Entry] group of a desktop entry file.
struct DesktopEntry {
    // Unlocalised keys ("Name", "Exec", "Icon", ...) and their unescaped values.
    // A key given twice keeps its first value.
    std::map<std::string, std::string> values;
    // Localised keys: "Name[ja_JP]=..." is localised["Name"]["ja_JP"], unescaped.
    std::map<std::string, std::map<std::string, std::string>> localised;

    // The value of an unlocalised key, or `fallback` when the key is missing.
    [[nodiscard]] std::string Get(const std::string& key, const std::string& fallback = {}) const;
    // True when the unlocalised key is present (even with an empty value).
    [[nodiscard]] bool Has(const std::string& key) const { return values.contains(key); }
};

// The [Desktop Entry] group of the file text, or nothing when the text has no such
// group. Comments, blank lines, lines without '=' and every other group are
// skipped; CR LF line ends are accepted. Never throws for damaged text.
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text);

// A string value with its escapes resolved: \s space, \n line feed, \t tab,
// \r carriage return, \\ backslash. Any other backslash is kept as it stands.
std::string UnescapeDesktopValue(std::string_view raw);

// The program and its arguments given by an Exec value.
struct ExecCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// Splits an (already unescaped) Exec value into program and arguments. Words are
// separated by spaces or tabs; a word may be quoted in double quotes, inside
// which \" \` \$ and \\ stand for the character after the backslash. Field codes
// (%f %F %u %U %i %c %k and the old %d %D %n %N %v %m) are removed: a word that is
// only a field code is dropped, one inside a word is cut out; %% becomes %. An
// unclosed quote takes the rest of the value literally. Nothing when no program
// is left.
std::optional<ExecCommand> SplitDesktopExec(std::string_view exec);

}  // namespace formats
