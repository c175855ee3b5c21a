/*
 * Finds or sets up the folder holding the program's Data, and gathers the lines of a first launch
 * list. ChooseDataFolderIn takes a Data folder beside the program as it is; otherwise it fills in
 * what the user's own folder lacks, and sets `parent` only once everything has succeeded.
 * FirstListLines turns known desktop entries into command lines through the ShortcutReader, then
 * adds sample lines, using FileIdentity to keep a program from being listed twice. ReadSampleLines
 * splits a list file into such lines.
 */
#include "UserDataFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include "CommandLine.h"
#include "DesktopEntryIndex.h"
#include "FileBytes.h"
#include "ShortcutReader.h"
#include "XdgFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// What stands at a path, asked of the system directly: these run at every
// start, and std::filesystem's code would be read into memory for them alone.
bool IsFolder(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as one; any failure counts as no
    // folder.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Anything at all, a dangling symbolic link too.
bool SomethingAt(const std::string& path)
{
    // lstat does not follow the last link, so a dangling link occupies its name and
    // ChooseDataFolderIn neither copies nor writes over it.
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

constexpr const char* kListName = "Data00.ini";
constexpr const char* kPictureNames[] = {"T_1.bmp", "T_2.bmp"};
constexpr std::size_t kMaxSampleBytes = 64 * 1024;

// Desktop entries of the common programs, by kind, the likelier first.
const std::vector<std::vector<const char*>>& KnownEntries()
{
    // FirstListLines takes at most one line from each inner list, so the order here decides both
    // which program wins and where its line stands.
    static const std::vector<std::vector<const char*>> entries{
        {"debian-xterm.desktop", "xterm.desktop"},
        {"org.gnome.Terminal.desktop", "org.gnome.Console.desktop", "org.kde.konsole.desktop",
         "xfce4-terminal.desktop", "lxterminal.desktop", "mate-terminal.desktop", "qterminal.desktop",
         "terminator.desktop"},
        {"org.gnome.Nautilus.desktop", "org.kde.dolphin.desktop", "thunar.desktop", "org.xfce.thunar.desktop",
         "pcmanfm.desktop", "pcmanfm-qt.desktop", "nemo.desktop", "caja.desktop"},
        {"firefox-esr.desktop", "firefox.desktop", "chromium.desktop", "google-chrome.desktop",
         "org.gnome.Epiphany.desktop", "org.kde.falkon.desktop", "org.kde.konqueror.desktop"},
        {"org.gnome.TextEditor.desktop", "org.gnome.gedit.desktop", "org.kde.kate.desktop", "org.kde.kwrite.desktop",
         "org.xfce.mousepad.desktop", "mousepad.desktop", "pluma.desktop", "featherpad.desktop",
         "lxqt-featherpad.desktop"},
        {"org.gnome.Calculator.desktop", "gnome-calculator.desktop", "org.kde.kcalc.desktop", "galculator.desktop",
         "mate-calc.desktop", "qalculate-gtk.desktop"},
    };
    return entries;
}

// The program a list line starts, when it exists on this machine.
std::optional<FileIdentity> LineProgram(const std::string& line, const std::string& searchPath)
{
    std::error_code error;
    // Tried before splitting, so that a path with a space, such as `/opt/my app/run`, is not cut
    // down to `/opt/my`.
    if (line.find('/') != std::string::npos && fs::is_regular_file(line, error)) {
        return ProgramIdentity(line, searchPath);
    }
    const std::vector<std::string> words = formats::SplitCommandLine(line);
    if (words.empty()) {
        return std::nullopt;
    }
    return ProgramIdentity(words.front(), searchPath);
}

std::string Describe(const std::string& what, const fs::path& path, const std::error_code& error)
{
    return what + ": " + path.string() + " (" + error.message() + ")";
}

// Writes the list next to its place and moves it there, so that no half list is
// ever read; an existing list is never replaced.
bool WriteNewList(const fs::path& list, const std::vector<std::string>& lines, std::string& error)
{
    const fs::path partial = list.string() + ".new";
    {
        // The inner block closes the stream before the file gets its final name. The flush brings
        // write errors, such as a full disk, into the stream's state while the list can still be
        // held back.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) {
            out << line << "\r\n";  // as the sample and the add-entry dialog end lines
        }
        out.flush();
        if (!out) {
            error = "ランチャーのリストを作れませんでした: " + list.string();
            return false;
        }
    }
    std::error_code failed;
    fs::create_hard_link(partial, list, failed);  // fails, replacing nothing, if a list appeared meanwhile
    fs::remove(partial);
    // file_exists counts as success: a list that appeared in the meantime is kept, and this one is
    // dropped.
    if (failed && failed != std::errc::file_exists) {
        error = Describe("ランチャーのリストを作れませんでした", list, failed);
        return false;
    }
    return true;
}

}  // namespace

std::string UserDataFolderFromEnvironment()
{
    const std::string data = XdgFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? std::string() : data + "/mascot";
}

DataFolderChoice ChooseDataFolderIn(const DataFolderPlaces& places,
                                    const std::function<std::vector<std::string>()>& makeList)
{
    DataFolderChoice choice;
    std::error_code error;
    if (IsFolder((fs::path(places.programDirectory) / "Data").string())) {
        choice.parent = places.programDirectory;
        return choice;
    }
    if (places.userFolder.empty()) {
        choice.error = "Data フォルダーがありません: " + places.programDirectory +
                       "/Data (ホームフォルダーも $XDG_DATA_HOME もわかりません)";
        return choice;
    }
    const fs::path data = fs::path(places.userFolder) / "Data";
    const bool existed = IsFolder(data.string());
    // create_directories also returns false, without an error, when the folder is already there,
    // so both the result and `error` are tested.
    if (!existed && !fs::create_directories(data, error) && error) {
        choice.error = Describe("Data フォルダーを作れませんでした", data, error);
        return choice;
    }
    // Each picture is checked by itself, so a later start resumes where a failed copy stopped, and
    // pictures the user has changed stay.
    for (const char* name : kPictureNames) {
        const fs::path picture = data / name;
        if (SomethingAt(picture.string())) {
            continue;
        }
        fs::copy_file(fs::path(places.sampleFolder) / name, picture, fs::copy_options::skip_existing, error);
        if (error) {
            choice.error = Describe("見本の絵を Data フォルダーに写せませんでした", fs::path(places.sampleFolder) / name, error);
            return choice;
        }
    }
    const fs::path list = data / kListName;
    // The order of the tests matters: makeList() runs only after the list was found missing.
    // WriteNewList puts its message straight into choice.error.
    if (!SomethingAt(list.string()) && !WriteNewList(list, makeList(), choice.error)) {
        return choice;
    }
    choice.parent = places.userFolder;
    // Reported only when the folder itself is new; adding a missing picture or list to an existing
    // one goes unmentioned.
    if (!existed) {
        choice.created = "Data フォルダーを作りました: " + data.string();
    }
    return choice;
}

std::vector<std::string> FirstListLines(const SampleSources& sources, ShortcutReader& shortcuts)
{
    std::vector<std::string> lines;
    std::set<FileIdentity> listed;
    // Gives false both for a program that is not there and for one already listed. For a desktop
    // entry either result makes the search go on to the next candidate of the same kind.
    const auto add = [&](const std::string& line) {
        const std::optional<FileIdentity> program = LineProgram(line, sources.searchPath);
        if (program && listed.insert(*program).second) {
            lines.push_back(line);
            return true;
        }
        return false;
    };
    for (const std::vector<const char*>& kind : KnownEntries()) {
        bool found = false;
        for (const char* id : kind) {
            for (const std::string& folder : sources.applicationFolders) {
                std::error_code error;
                const std::string path = folder + "/" + id;
                if (!fs::is_regular_file(path, error)) {
                    continue;
                }
                const ShortcutResult entry = shortcuts.Resolve(path);
                // An entry that resolves to no target, such as one with Hidden=true, still ends
                // the search through the folders, so it masks entries of the same name in later
                // ones. The next id is then tried.
                found = entry.kind == ShortcutResult::Kind::Target && add(entry.target);
                break;  // the first folder holding the entry decides
            }
            if (found) {
                break;
            }
        }
    }
    // These come last, so a program already found through its desktop entry keeps that command
    // line, and the sample's line for it is dropped.
    for (const std::string& line : sources.sampleLines) {
        add(line);
    }
    return lines;
}

// The lines of a sample list file, without their line ends.
std::vector<std::string> ReadSampleLines(const std::string& path)
{
    std::vector<std::string> lines;
    const auto bytes = ReadFileBytes(path, kMaxSampleBytes);
    if (!bytes) {
        return lines;
    }
    std::string line;
    for (const std::uint8_t byte : *bytes) {
        // CR and LF each end a line and empty lines are dropped, so CRLF needs no special case:
        // "a\r\n\r\nb" gives "a" and "b".
        if (byte == '\r' || byte == '\n') {
            if (!line.empty()) {
                lines.push_back(line);
            }
            line.clear();
        } else {
            line += static_cast<char>(byte);
        }
    }
    // Keeps a last line that has no line end.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace platform
