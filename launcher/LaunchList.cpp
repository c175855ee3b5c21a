// The launch list file, the table of its lines and the page of ten rows.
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
    std::vector<std::string> lines;
    std::string problem;
    if (!ReadListFile(path, Texts(), lines, kMaxLines, &problem)) {
        throw StartupError("ランチャーのリストを読み込めませんでした。" + problem);
    }
    if (ListLines.size() < lines.size()) {
        ListLines.resize(lines.size());
    }
    // Slots past the new count keep what an earlier, longer list left there.
    std::move(lines.begin(), lines.end(), ListLines.begin());
    LineCount = static_cast<std::int16_t>(lines.size());
}

namespace {

// The program of a command line that starts with it in quotes ("C:\x.exe" -a,
// '/opt/my app/run' --new); the whole line otherwise.
std::string_view ProgramPart(std::string_view line)
{
    if (line.size() >= 2 && (line[0] == '"' || line[0] == '\'')) {
        const std::size_t close = line.find(line[0], 1);
        if (close != std::string_view::npos && (close + 1 == line.size() || line[close + 1] == ' ')) {
            return line.substr(1, close - 1);
        }
    }
    return line;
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
