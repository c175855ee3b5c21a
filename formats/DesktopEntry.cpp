/*
 * Parses the text of a desktop entry into maps of unescaped values, and turns an Exec value into a
 * program and its arguments. ParseDesktopEntry fills the maps that Get and GetLocalised look in.
 * SplitDesktopExec works on a value already unescaped: it first has ExpandDesktopFieldCodes put in
 * the field values, single-quoted, and then splits the result, so the splitter must understand the
 * quoting that AppendSingleQuoted writes.
 */
#include "DesktopEntry.h"

#include <iterator>

namespace formats {
namespace {

std::string_view TrimBlanks(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits "Name[ja_JP]" into "Name" and "ja_JP"; a key without brackets has no locale.
bool SplitLocalisedKey(std::string_view key, std::string_view& base, std::string_view& locale)
{
    const std::size_t open = key.find('[');
    // An empty key has no '[' and stops at the first test, so back() is not reached. With a
    // closing ']' the length is at least open + 2 and the subtraction below cannot wrap:
    // "Name[ja_JP]" has size 11 and open 4, which leaves 5 characters of locale.
    if (open == std::string_view::npos || key.back() != ']' || open == 0) {
        return false;
    }
    base = key.substr(0, open);
    locale = key.substr(open + 1, key.size() - open - 2);
    return true;
}

// Line feed counts too, as unescaping can put one into an Exec value.
bool IsWordBreak(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsExecEscapable(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

// A value as one word of a command line: in single quotes, a quote inside as '\''.
void AppendSingleQuoted(std::string& out, std::string_view value)
{
    out += '\'';
    for (char c : value) {
        // The value it's comes out as 'it'\''s': close the quotes, add an escaped quote, open them
        // again. SplitDesktopExec joins these parts back into one word.
        out += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
    }
    out += '\'';
}

}  // namespace

std::string DesktopEntry::Get(const std::string& key, const std::string& fallback) const
{
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

// Languages are matched exactly, so "ja_JP" finds a "ja" value only when the caller lists "ja" as
// well. A localised value that is empty still wins over the unlocalised one.
std::string DesktopEntry::GetLocalised(const std::string& key, const std::vector<std::string>& languages) const
{
    if (const auto variants = localised.find(key); variants != localised.end()) {
        for (const std::string& language : languages) {
            if (const auto found = variants->second.find(language); found != variants->second.end()) {
                return found->second;
            }
        }
    }
    return Get(key);
}

std::string UnescapeDesktopValue(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        // An escape is consumed as a pair, so two backslashes followed by n give one backslash and
        // an n, not a line feed. The default case continues the for loop and so skips the extra
        // step after the switch.
        switch (raw[i + 1]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; continue;  // not an escape: keep the backslash, read the next character normally
        }
        ++i;
    }
    return out;
}

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text)
{
    DesktopEntry entry;
    bool seenGroup = false;
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Removed before trimming, because TrimBlanks does not count a carriage return as a blank
        // and would stop at it.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            if (inGroup) {
                break;  // the group ended; later groups are not ours
            }
            inGroup = !seenGroup && line == "[Desktop Entry]";
            seenGroup = seenGroup || inGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        // Trimmed while still escaped, so a blank written as \s at either end of the value
        // survives.
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (key.empty()) {
            continue;
        }
        std::string_view base;
        std::string_view locale;
        if (SplitLocalisedKey(key, base, locale)) {
            // try_emplace leaves an existing entry alone, so a repeated key and locale keep their
            // first value too.
            entry.localised[std::string(base)].try_emplace(std::string(locale), UnescapeDesktopValue(value));
        } else {
            entry.values.try_emplace(std::string(key), UnescapeDesktopValue(value));
        }
    }
    if (!seenGroup) {
        return std::nullopt;
    }
    return entry;
}

std::string ExpandDesktopFieldCodes(std::string_view exec, const ExecFields& fields)
{
    std::string out;
    out.reserve(exec.size());
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            out += exec[i];
            continue;
        }
        // Steps onto the code character, so the loop goes on after it and inserted text is not
        // scanned again: %%c becomes %c and stays so.
        switch (exec[++i]) {
        case '%': out += '%'; break;
        case 'c':
            if (!fields.name.empty()) {
                AppendSingleQuoted(out, fields.name);
            }
            break;
        case 'i':
            if (!fields.icon.empty()) {
                // The option stands outside the quotes, so the splitter makes two words of this:
                // --icon and the icon value.
                out += "--icon ";
                AppendSingleQuoted(out, fields.icon);
            }
            break;
        case 'k':
            if (!fields.path.empty()) {
                AppendSingleQuoted(out, fields.path);
            }
            break;
        default: break;  // a file or URL code, or an old one: nothing to give
        }
    }
    return out;
}

std::optional<ExecCommand> SplitDesktopExec(std::string_view execValue, const ExecFields& fields)
{
    // Held in a named string because exec is only a view into it and is read until the end of the
    // loop.
    const std::string expanded = ExpandDesktopFieldCodes(execValue, fields);
    const std::string_view exec = expanded;
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;     // something of the current word was seen
    // Lets "" stay as an empty argument. A field code removed outside quotes leaves just the
    // blanks around it, which start no word, so it passes no argument.
    bool keepWord = false;   // the word has literal content or quotes, so it stays even when empty
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() && IsExecEscapable(exec[i + 1])) {
                word += exec[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (IsWordBreak(c)) {
            if (inWord && (keepWord || !word.empty())) {
                words.push_back(std::move(word));
            }
            // Needed after the move above, which leaves the string in an unspecified state.
            word.clear();
            inWord = keepWord = false;
            continue;
        }
        inWord = true;
        if (c == '"') {
            quoted = true;
            keepWord = true;
        } else if (c == '\\' && i + 1 < exec.size()) {
            // Outside quotes a backslash keeps any character as it is, as a shell
            // does ("Start\ Menu" in every menu entry Wine writes).
            word += exec[++i];
            keepWord = true;
        } else if (c == '\'') {
            // Single quotes inside a word, as a shell reads them: all literal.
            const std::size_t close = exec.find('\'', i + 1);
            const std::size_t end = close == std::string_view::npos ? exec.size() : close;
            word.append(exec.substr(i + 1, end - i - 1));
            // Stops on the closing quote, which the loop's own step then passes. For an unclosed
            // quote this is the end of the text and the loop finishes.
            i = end;
            keepWord = true;
        } else {
            word += c;
            keepWord = true;
        }
    }
    if (inWord && (keepWord || !word.empty())) {
        words.push_back(std::move(word));
    }
    // An empty first word, as in "" followed by arguments, names no program. Past this test the
    // list has a front, so the range from begin() + 1 below is valid even without arguments.
    if (words.empty() || words.front().empty()) {
        return std::nullopt;
    }
    ExecCommand command;
    command.program = std::move(words.front());
    command.arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    return command;
}

}  // namespace formats
