// The launch list file: reading it, appending one line to it, and the rules
// that keep it a list (one entry a line, in the encoding the file already has).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class NarrowText;
}

namespace launcher {

inline constexpr int kMaxLines = 32767;  // lines a read keeps at most
// The largest list file read: room for the kMaxLines lines a load keeps, at 128
// bytes a line.
inline constexpr std::uint64_t kMaxListBytes = std::uint64_t{kMaxLines + 1} * 128;

// The text services a list is read and written with.
struct ListTexts {
    platform::NarrowText& narrow;       // the system's narrow code page
    platform::NarrowText& codePage932;  // Shift_JIS as Japanese Windows writes it
};

// How the text of a list file is encoded. Decided for each file every time it
// is read, from its bytes alone.
enum class ListEncoding {
    Utf8,         // it starts with a byte-order mark, or is valid UTF-8 with some non-ASCII text
    Narrow,       // the system's narrow code page: every other file, among them every ASCII one
    CodePage932,  // not UTF-8 although the narrow code page is UTF-8: a list from Japanese Windows
};

// What a line appended to a file has to follow so that the file stays valid.
struct ListFormat {
    ListEncoding encoding = ListEncoding::Narrow;
    bool byteOrderMark = false;    // the file starts with the UTF-8 byte-order mark
    std::string lineEnd = "\r\n";  // the file's first line end; CR LF when it has none
};

// The format of a list file with these bytes (empty for a missing file).
ListFormat DetectListFormat(std::string_view bytes, const ListTexts& texts);

// The lines of a list file's bytes, in UTF-8, without line ends and without the
// byte-order mark. Lines end at CR LF, LF or CR; a last line without an ending
// counts; empty bytes have none. At most maxLines lines; the text they hold is
// decoded in one conversion, bytes that do not decode becoming U+FFFD.
std::vector<std::string> DecodeListLines(std::string_view bytes, const ListTexts& texts,
                                         std::size_t maxLines = kMaxLines);

// Reads the list file at `path` (UTF-8) into `lines` as DecodeListLines gives
// them. Returns false, leaving `lines` as they were, with why in `problem` (a
// Japanese sentence naming the file) when it is given, when the file cannot be
// read: it is missing or unreadable, not a regular file (a FIFO, a device, a
// folder), or larger than kMaxListBytes (checked before anything is read).
bool ReadListFile(const std::string& path, const ListTexts& texts, std::vector<std::string>& lines,
                  std::size_t maxLines = kMaxLines, std::string* problem = nullptr);

// The lines of a list file, read and decoded as ReadListFile gives them, held
// as views into the file's text, which the list keeps: the text is converted
// once as a whole and no line is copied.
class ListText {
public:
    ListText() = default;
    ListText(const ListText&) = delete;  // the lines point into the text it holds
    ListText& operator=(const ListText&) = delete;

    [[nodiscard]] const std::vector<std::string_view>& Lines() const { return lines_; }

private:
    friend bool ReadListText(const std::string& path, const ListTexts& texts, ListText& list, std::size_t maxLines,
                             std::string* problem);
    std::vector<std::uint8_t> bytes_;  // the file as read
    std::string converted_;            // its text in UTF-8 when it is in another encoding
    std::vector<std::string_view> lines_;
};

// ReadListFile into `list`, which on failure is left as it was.
bool ReadListText(const std::string& path, const ListTexts& texts, ListText& list, std::size_t maxLines = kMaxLines,
                  std::string* problem = nullptr);

struct AppendOutcome {
    bool appended = false;
    std::string problem;  // UTF-8, for the user; empty when the line was appended
};

// Appends `line` (UTF-8, one line: see WithoutLineBreaks) as a new last line of
// the list file at `path` (UTF-8), creating the file when it is missing but not
// its folder. The line is written in the file's own encoding and ended with the
// file's own line end; when the file's last line has no ending, one goes first
// so that the new line never joins it. Nothing already in the file changes: a
// line its encoding cannot hold, or one that would change how the file reads,
// is refused. Everything is written in one append; when a step fails the file
// is left as it was and `problem` says what went wrong.
AppendOutcome AppendListLine(const std::string& path, std::string_view line, const ListTexts& texts);

// One entry is one line: the text with every CR and LF taken out.
std::string WithoutLineBreaks(std::string text);

// Why the name of a file cannot become an entry, for the user; empty when it
// can. An entry is one line of text: a name with a line break, or one whose
// bytes are not UTF-8 (among them a Windows name with an unpaired surrogate, as
// a drop gives it), would be written as the name of another file.
std::string WhyNotAnEntry(std::string_view name);

}  // namespace launcher
