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
    // The value of a localised key for the first of `languages` ("ja_JP", "ja", ...,
    // most wanted first) that the file gives, else its unlocalised value.
    [[nodiscard]] std::string GetLocalised(const std::string& key, const std::vector<std::string>& languages) const;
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

// What the field codes of an Exec value stand for; an empty value is taken as
// missing.
struct ExecFields {
    std::string name;  // %c: the entry's Name, localised
    std::string icon;  // %i: its Icon value, given as "--icon ICON"
    std::string path;  // %k: the entry file's own path
};

// An Exec value with its field codes expanded as desktops expand them, before
// the value is split into words: %c, %i and %k become their value in single
// quotes (nothing when the value is missing), %% becomes %, every other field
// code (%f %F %u %U and the old %d %D %n %N %v %m) is removed. A '%' at the end
// stays.
std::string ExpandDesktopFieldCodes(std::string_view exec, const ExecFields& fields);

// Splits an (already unescaped) Exec value into program and arguments, after
// expanding its field codes with `fields`. Words are separated by spaces or
// tabs; a word may be quoted in double quotes, inside which a backslash before
// " ` $ or a backslash stands for the character after it; outside quotes a backslash keeps
// the next character and single quotes keep everything up to the next one. A
// word left empty by a removed field code is dropped. An unclosed quote takes
// the rest of the value literally. Nothing when no program is left.
std::optional<ExecCommand> SplitDesktopExec(std::string_view exec, const ExecFields& fields = {});

}  // namespace formats
