// The launch list file, the table of its lines and the page of ten rows.
#include <algorithm>
#include <filesystem>

#include "FileChanges.h"
#include "FileName.h"
#include "MascotView.h"
#include "Module1.h"
#include "NarrowText.h"

namespace launcher {

std::string Module1::DataPath(const std::string& fileName) const
{
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    return services_.programDirectory + separator + "Data" + separator + fileName;
}

void Module1::LoadLaunchList(const std::string& listId)
{
    const std::string path = DataPath("Data" + listId + ".ini");
    // Watched with the pictures: a change to it wakes a pass like theirs.
    services_.changes.Watch(path);
    ListText list;
    std::string problem;
    if (!ReadListText(path, Texts(), list, kMaxLines, &problem)) {
        throw ListReadError("ランチャーのリストを読み込めませんでした。" + problem);
    }
    const std::vector<std::string_view>& lines = list.Lines();
    if (ListLines.size() < lines.size()) {
        ListLines.resize(lines.size());
    }
    // Each slot takes its line into the room it has; slots past the new count
    // keep what an earlier, longer list left there.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ListLines[i].assign(lines[i]);
    }
    LineCount = static_cast<std::int16_t>(lines.size());
}

namespace {

// Whether the word after a line's first blank is an argument rather than more of
// a file name: an option (-e, --new-window), a quoted word, or an absolute path
// (/home/u/doc.pdf, /p, C:\x.txt).
bool IsArgumentWord(std::string_view word)
{
    if (word.size() >= 2 && word[0] == '-') {
        return true;
    }
    if (!word.empty() && (word[0] == '\'' || word[0] == '"' || word[0] == '/')) {
        return true;
    }
    const bool driveLetter = word.size() >= 3 && ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
    return driveLetter && word[1] == ':' && (word[2] == '\\' || word[2] == '/');
}

// The program of a command line written without quotes: its first word when that
// is a bare name (view --new-window) or is followed by an argument word
// (/usr/bin/view --new-window). Otherwise the whole line is one path, blanks and
// all (/opt/My App/app, C:\Tools\My Tool.exe, D:\Music\Artist - Song.mp3). Only
// the text decides, so a name never depends on what is on the disk.
std::string_view UnquotedProgram(std::string_view line)
{
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank == 0) {
        return line;
    }
    const std::string_view first = line.substr(0, blank);
    std::string_view rest = line.substr(blank);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    const std::string_view next = rest.substr(0, rest.find(' '));
    return platform::PathFindFileName(first) == 0 || IsArgumentWord(next) ? first : line;
}

// The program of a command line: the one that starts it in quotes ("C:\x.exe" -a,
// '/opt/my app/run' --new), else as UnquotedProgram finds it.
std::string_view ProgramPart(std::string_view line)
{
    if (line.size() >= 2 && (line[0] == '"' || line[0] == '\'')) {
        const std::size_t close = line.find(line[0], 1);
        if (close != std::string_view::npos && (close + 1 == line.size() || line[close + 1] == ' ')) {
            return line.substr(1, close - 1);
        }
    }
    return UnquotedProgram(line);
}

}  // namespace

std::string Module1::EntryName(const std::string& path)
{
    std::string_view line = std::string_view(path);
    line = ProgramPart(line.substr(0, line.find('\0')));
    // The separators are found in the text itself: in a narrow code page such as
    // 932 the second byte of a character can be a backslash.
    const std::string_view name = line.substr(platform::PathFindFileName(line));
    const std::string narrow = services_.narrow.ToNarrowLossy(name);
    const std::size_t cut = services_.narrow.CutAtCharBoundary(narrow, kNameBytes);
    return services_.narrow.FromNarrow(std::string_view(narrow).substr(0, cut));
}

const std::string& Module1::Slot(int index) const
{
    static const std::string kBeyondTable;
    return index >= 0 && index < static_cast<int>(ListLines.size()) ? ListLines[static_cast<std::size_t>(index)]
                                                                      : kBeyondTable;
}

void Module1::ShowPage(std::int16_t& start)
{
    platform::PictureBox& balloon = mascot_->Balloon();
    balloon.Cls();
    if (start < 0) {
        start = LineCount;
    }
    if (start > LineCount) {
        start = 0;
    }
    for (int r = 0; r < kPageRows; ++r) {
        const auto row = static_cast<std::size_t>(r);
        PagePaths[row] = Slot(start + r);
        PageNames[row] = EntryName(PagePaths[row]);
        balloon.PrintText(20, kFirstRowTop + kRowStep * r, PageNames[row]);
    }
    balloon.SetFontSize(10);
}

}  // namespace launcher
