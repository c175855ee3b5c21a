// The launch list file, the table of its lines and the page of ten rows.
#include <filesystem>
#include <string_view>

#include "FileChanges.h"
#include "FileName.h"
#include "MascotView.h"
#include "Module1.h"
#include "NarrowText.h"
#include "RegularFile.h"

namespace launcher {
bool ReadListFile(const std::string& path, platform::NarrowText& narrow, std::vector<std::string>& lines,
                  std::size_t maxLines, std::string* problem)
{
    const platform::FileRead read = platform::ReadRegularFile(path, kMaxListBytes);
    if (!read.Ok()) {
        if (problem != nullptr) {
            *problem = platform::ReadFaultMessage(path, read);
        }
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    lines.clear();
    std::size_t start = 0;
    while (start < bytes.size() && lines.size() < maxLines) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(narrow.FromNarrow(bytes.substr(start)));
            break;
        }
        lines.push_back(narrow.FromNarrow(bytes.substr(start, end - start)));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
            ++start;  // CR LF is one line end
        }
    }
    return true;
}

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
    if (!ReadListFile(path, services_.narrow, lines, kMaxLines, &problem)) {
        throw StartupError("ランチャーのリストを読み込めませんでした。" + problem);
    }
    if (ListLines.size() < lines.size()) {
        ListLines.resize(lines.size());
    }
    // Slots past the new count keep what an earlier, longer list left there.
    std::move(lines.begin(), lines.end(), ListLines.begin());
    LineCount = static_cast<std::int16_t>(lines.size());
}

std::string Module1::EntryName(const std::string& path)
{
    const std::string narrow = services_.narrow.ToNarrowLossy(path);
    std::string_view name = std::string_view(narrow).substr(platform::PathFindFileName(narrow));
    name = name.substr(0, name.find('\0'));
    name = name.substr(0, services_.narrow.CutAtCharBoundary(name, kNameBytes));
    return services_.narrow.FromNarrow(name);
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
