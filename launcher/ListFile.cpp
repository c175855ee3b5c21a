#include "ListFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <cstring>
#include <system_error>

#include "NarrowText.h"
#include "RegularFile.h"
#include "Utf8.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Utf8(const fs::path& path) { return formats::utf8::FromPath(path); }

// The whole list file, or why it cannot be read.
struct WholeFile {
    bool read = false;
    std::string bytes;
    std::string problem;  // Japanese, naming the file
};

WholeFile ReadWholeFile(const std::string& path)
{
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxListBytes);
    if (!read.Ok()) {
        return {false, {}, platform::ReadFaultMessage(path, read)};
    }
    return {true, std::string(read.bytes.begin(), read.bytes.end()), {}};
}

// What the reader found out about a file's bytes.
struct Inspection {
    ListFormat format;
    std::string_view body;  // the text after the byte-order mark
    bool ascii = false;
    bool validUtf8 = false;
};

Inspection Inspect(std::string_view bytes, const ListTexts& texts)
{
    Inspection seen;
    seen.format.byteOrderMark = bytes.starts_with(kByteOrderMark);
    seen.body = seen.format.byteOrderMark ? bytes.substr(kByteOrderMark.size()) : bytes;
    seen.ascii = formats::utf8::IsAscii(seen.body);
    seen.validUtf8 = seen.ascii || formats::utf8::IsValid(seen.body);
    if (seen.format.byteOrderMark || (seen.validUtf8 && !seen.ascii)) {
        seen.format.encoding = ListEncoding::Utf8;
    } else if (!seen.validUtf8 && texts.narrow.IsUtf8()) {
        seen.format.encoding = ListEncoding::CodePage932;
    } else {
        seen.format.encoding = ListEncoding::Narrow;
    }
    const std::size_t end = seen.body.find_first_of("\r\n");
    if (end != std::string_view::npos) {
        const bool crLf = seen.body[end] == '\r' && end + 1 < seen.body.size() && seen.body[end + 1] == '\n';
        seen.format.lineEnd = crLf ? "\r\n" : std::string(1, seen.body[end]);
    }
    return seen;
}

// Finds the line ends of a text in one pass: the next CR and the next LF are
// each searched for once, not byte by byte.
class LineEnds {
public:
    explicit LineEnds(std::string_view text) : text_(text), cr_(Find('\r', 0)), lf_(Find('\n', 0)) {}

    // The first CR or LF at or after `from` (which only grows from call to
    // call); npos when there is none.
    std::size_t Next(std::size_t from)
    {
        if (cr_ < from) {
            cr_ = Find('\r', from);
        }
        if (lf_ < from) {
            lf_ = Find('\n', from);
        }
        return std::min(cr_, lf_);
    }

private:
    std::size_t Find(char c, std::size_t from) const
    {
        if (from >= text_.size()) {
            return std::string_view::npos;  // an empty file's text may have no address at all
        }
        const void* found = std::memchr(text_.data() + from, c, text_.size() - from);
        return found == nullptr ? std::string_view::npos
                                : static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
    }

    std::string_view text_;
    std::size_t cr_;
    std::size_t lf_;
};

// Hands each of the first maxLines lines of `text` (without its line end) to
// `onLine` and returns where the last of them ends, after its line end. A line
// end is found in the raw bytes: no code page a list is read in has CR or LF
// inside a character.
template <class OnLine>
std::size_t EachLine(std::string_view text, std::size_t maxLines, OnLine&& onLine)
{
    LineEnds ends(text);
    std::size_t start = 0;
    for (std::size_t line = 0; line < maxLines && start < text.size(); ++line) {
        const std::size_t end = ends.Next(start);
        if (end == std::string_view::npos) {
            onLine(text.substr(start));
            return text.size();
        }
        onLine(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;  // CR LF is one line end
        }
    }
    return start;
}

// The text of the lines as UTF-8: the bytes themselves when they are UTF-8
// already, else `converted`, which holds them decoded in one conversion.
std::string_view Decode(std::string_view text, const Inspection& seen, const ListTexts& texts, std::string& converted)
{
    if (seen.ascii || (seen.format.encoding == ListEncoding::Utf8 && seen.validUtf8)) {
        return text;
    }
    switch (seen.format.encoding) {
    case ListEncoding::Utf8:
        converted = formats::utf8::Sanitize(text);
        break;
    case ListEncoding::Narrow:
        converted = texts.narrow.FromNarrow(text);
        break;
    case ListEncoding::CodePage932:
        converted = texts.codePage932.FromNarrow(text);
        break;
    }
    return converted;
}

// The first maxLines lines of a file's bytes, as views into `bytes` or into
// `converted`.
void SplitInto(std::string_view bytes, const ListTexts& texts, std::size_t maxLines, std::string& converted,
               std::vector<std::string_view>& lines)
{
    const Inspection seen = Inspect(bytes, texts);
    const std::string_view kept = seen.body.substr(0, EachLine(seen.body, maxLines, [](std::string_view) {}));
    const std::string_view text = Decode(kept, seen, texts, converted);
    lines.clear();
    EachLine(text, std::string_view::npos, [&lines](std::string_view line) { lines.push_back(line); });
}

std::vector<std::string> LinesOf(std::string_view bytes, const ListTexts& texts, std::size_t maxLines)
{
    std::string converted;
    std::vector<std::string_view> views;
    SplitInto(bytes, texts, maxLines, converted, views);
    return {views.begin(), views.end()};
}

// The line in the file's encoding; nothing when the encoding cannot hold it.
std::optional<std::string> Encode(std::string_view line, ListEncoding encoding, const ListTexts& texts)
{
    switch (encoding) {
    case ListEncoding::Utf8:
        break;
    case ListEncoding::Narrow:
        return texts.narrow.ToNarrow(line);
    case ListEncoding::CodePage932:
        return texts.codePage932.ToNarrow(line);
    }
    if (!formats::utf8::IsValid(line)) {
        return std::nullopt;
    }
    return std::string(line);
}

AppendOutcome Refused(const std::string& problem) { return {false, problem}; }

// Puts the file back the way it was before the append began. Returns false
// when that did not work either.
bool Restore(const fs::path& file, bool existed, std::uintmax_t oldSize)
{
    std::error_code error;
    if (!existed) {
        fs::remove(file, error);
        return !error;
    }
    if (fs::file_size(file, error) == oldSize && !error) {
        return true;
    }
    fs::resize_file(file, oldSize, error);
    return !error;
}

}  // namespace

ListFormat DetectListFormat(std::string_view bytes, const ListTexts& texts) { return Inspect(bytes, texts).format; }

std::vector<std::string> DecodeListLines(std::string_view bytes, const ListTexts& texts, std::size_t maxLines)
{
    return LinesOf(bytes, texts, maxLines);
}

bool ReadListText(const std::string& path, const ListTexts& texts, ListText& list, std::size_t maxLines,
                  std::string* problem)
{
    platform::FileRead read = platform::ReadRegularFile(path, kMaxListBytes);
    if (!read.Ok()) {
        if (problem != nullptr) {
            *problem = platform::ReadFaultMessage(path, read);
        }
        return false;
    }
    list.bytes_ = std::move(read.bytes);
    list.converted_.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(list.bytes_.data()), list.bytes_.size());
    SplitInto(bytes, texts, maxLines, list.converted_, list.lines_);
    return true;
}

bool ReadListFile(const std::string& path, const ListTexts& texts, std::vector<std::string>& lines,
                  std::size_t maxLines, std::string* problem)
{
    ListText list;
    if (!ReadListText(path, texts, list, maxLines, problem)) {
        return false;
    }
    lines.assign(list.Lines().begin(), list.Lines().end());
    return true;
}

AppendOutcome AppendListLine(const std::string& path, std::string_view line, const ListTexts& texts)
{
    const fs::path file = formats::utf8::ToPath(path);
    std::error_code error;
    const fs::path folder = file.parent_path();
    if (!fs::is_directory(folder, error)) {
        return Refused("Data フォルダが見つからないため、リストに追加できませんでした: " + Utf8(folder));
    }
    const fs::file_status status = fs::status(file, error);
    if (error && status.type() != fs::file_type::not_found) {
        return Refused("リストファイルを調べられませんでした: " + Utf8(file));
    }
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        return Refused("リストファイルが普通のファイルではないため、書き込めません: " + Utf8(file));
    }
    std::string old;
    if (existed) {
        WholeFile whole = ReadWholeFile(path);
        if (!whole.read) {
            return Refused("リストファイルを読めないため、書き込めません。" + whole.problem);
        }
        old = std::move(whole.bytes);
    }

    const Inspection seen = Inspect(old, texts);
    const std::optional<std::string> encoded = Encode(line, seen.format.encoding, texts);
    if (!encoded) {
        return Refused("ファイル場所に、リストファイルの文字コードで表せない文字が含まれているため、追加できません。");
    }
    std::string bytes;
    if (!seen.body.empty() && seen.body.back() != '\r' && seen.body.back() != '\n') {
        bytes += seen.format.lineEnd;
    }
    bytes += *encoded;
    bytes += seen.format.lineEnd;

    // The file must read as before, with the new line after the old ones: text
    // that would make it look like another encoding is not written.
    std::vector<std::string> expected = LinesOf(old, texts, std::string::npos);
    expected.emplace_back(line);
    if (LinesOf(old + bytes, texts, std::string::npos) != expected) {
        return Refused("この場所を追加すると、リストファイルの文字コードが正しく判別できなくなるため、追加できません。");
    }

    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) {
        return Refused("リストファイルに書き込めませんでした: " + Utf8(file));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    out.close();
    if (!out) {
        if (!Restore(file, existed, old.size())) {
            return Refused("リストファイルへの書き込みに失敗し、元に戻せませんでした: " + Utf8(file));
        }
        return Refused("リストファイルへの書き込みに失敗しました (ファイルは元のままです): " + Utf8(file));
    }
    return {true, {}};
}

std::string WithoutLineBreaks(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

std::string WhyNotAnEntry(std::string_view name)
{
    if (name.find_first_of("\r\n") != std::string_view::npos) {
        return "名前に改行が含まれているため、リストに追加できません (リストには 1 行に 1 つの名前しか書けません)";
    }
    if (formats::utf8::HoldsSurrogate(name)) {
        return "名前に対になっていないサロゲート (UTF-16 の片割れ) が含まれているため、リストに追加できません "
               "(リストにはこの名前を書けません。ファイルの名前を変えてからドロップしてください)";
    }
    if (!formats::utf8::IsValid(name)) {
        return "名前に文字として読めないバイトが含まれているため、リストに追加できません (リストにはこの名前を書けません)";
    }
    return {};
}

}  // namespace launcher
