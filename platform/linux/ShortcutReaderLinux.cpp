// Shortcuts on Linux: Windows shell links (known by their header, whatever their
// name), desktop entries (.desktop) and symbolic links.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "DesktopEntry.h"
#include "portable/LinkShortcut.h"
#include "ShellLink.h"
#include "Utf8.h"
#include "linux/ExecutableSearch.h"
#include "linux/FileBytes.h"
#include "linux/IconvText.h"
#include "linux/LinuxServices.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Shell links are small; a file claiming to be one that is larger than this is damaged.
constexpr std::size_t kMaxLinkBytes = 1024 * 1024;

// The narrow strings of a link are in the code page of the Windows system that
// wrote it, which a Linux reader cannot know. This program is for Japanese
// users, so code page 932 (Shift_JIS) is assumed; bytes that do not decode
// become U+FFFD. Windows-1252 is used when iconv has no code page 932.
std::string DecodeCodePage932(std::string_view bytes)
{
    const auto text = ConvertWithIconv("CP932", "UTF-8", bytes, true, "\xEF\xBF\xBD");
    return text ? formats::utf8::Sanitize(*text) : formats::DecodeWindows1252(bytes);
}

// A word of a command line as the program starter splits them: as it stands
// when it has nothing special, else in single quotes ('it'\''s').
std::string QuoteWord(const std::string& word)
{
    constexpr std::string_view kSpecial = " \t\n'\"\\$`";
    if (!word.empty() && word.find_first_of(kSpecial) == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

ShortcutResult Damaged(std::string message)
{
    ShortcutResult result;
    result.kind = ShortcutResult::Kind::Damaged;
    result.error = std::move(message);
    return result;
}

ShortcutResult Target(std::string target)
{
    ShortcutResult result;
    result.kind = ShortcutResult::Kind::Target;
    result.target = std::move(target);
    return result;
}

// Whether a TryExec value names a program that is there: a path that exists, or
// a bare name found on the search path.
bool TryExecFound(const std::string& program)
{
    if (program.find('/') != std::string::npos) {
        std::error_code error;
        return fs::is_regular_file(formats::utf8::ToPath(program), error);
    }
    return !FindOnSearchPath(program, SearchPathFromEnvironment()).empty();
}

// The user's terminal, to run a program that needs one: $TERMINAL when set, else
// Debian's x-terminal-emulator; both take the program after -e.
std::string TerminalCommand()
{
    const char* terminal = std::getenv("TERMINAL");
    return QuoteWord(terminal != nullptr && *terminal != '\0' ? terminal : "x-terminal-emulator") + " -e";
}

// The languages whose names an entry's localised keys are read in, most wanted
// first, as GLib lists them: the first of $LANGUAGE (a colon-separated list),
// $LC_ALL, $LC_MESSAGES and $LANG that is set, each locale with its variants
// (en_GB.UTF-8@euro, en_GB.UTF-8, en_GB@euro, en_GB, en.UTF-8@euro, en.UTF-8,
// en@euro, en). Locale aliases are not resolved.
std::vector<std::string> MessageLanguages()
{
    std::string_view value;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* set = std::getenv(variable);
        if (set != nullptr && *set != '\0') {
            value = set;
            break;
        }
    }
    std::vector<std::string> languages;
    while (!value.empty()) {
        const std::size_t colon = value.find(':');
        const std::string_view locale = value.substr(0, colon);
        value.remove_prefix(colon == std::string_view::npos ? value.size() : colon + 1);
        const std::size_t at = locale.find('@');
        const std::string_view modifier = at == std::string_view::npos ? "" : locale.substr(at);
        const std::string_view rest = locale.substr(0, at);
        const std::size_t dot = rest.find('.');
        const std::string_view codeset = dot == std::string_view::npos ? "" : rest.substr(dot);
        const std::string_view withCountry = rest.substr(0, dot);
        const std::size_t underscore = withCountry.find('_');
        const std::string_view country = underscore == std::string_view::npos ? "" : withCountry.substr(underscore);
        const std::string language(withCountry.substr(0, underscore));
        if (language.empty()) {
            continue;
        }
        // Every combination of the parts the locale has, country first, then codeset, then modifier.
        for (int mask = 7; mask >= 0; --mask) {
            if (((mask & 4) != 0 && country.empty()) || ((mask & 2) != 0 && codeset.empty()) ||
                ((mask & 1) != 0 && modifier.empty())) {
                continue;
            }
            std::string variant = language;
            variant += (mask & 4) != 0 ? country : "";
            variant += (mask & 2) != 0 ? codeset : "";
            variant += (mask & 1) != 0 ? modifier : "";
            languages.push_back(std::move(variant));
        }
    }
    return languages;
}

// The command line of an application entry (the file's bytes, found at `path`):
// its Exec, field codes expanded, inside the user's terminal when the entry asks
// for one; a D-Bus activated entry without Exec is started through gio.
ShortcutResult FromDesktopEntry(const std::vector<std::uint8_t>& bytes, const std::string& path)
{
    if (bytes.size() > kMaxLinkBytes) {
        return Damaged("デスクトップエントリが大きすぎます（1 MB を超えています）");
    }
    const std::optional<formats::DesktopEntry> entry =
        formats::ParseDesktopEntry(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!entry) {
        return Damaged("デスクトップエントリを読めませんでした");
    }
    const std::string type = entry->Get("Type", "Application");
    if (type == "Link") {
        return Damaged("このデスクトップエントリはプログラムではなく URL へのリンクです");
    }
    if (type == "Directory") {
        return Damaged("このデスクトップエントリはプログラムではなくフォルダーの情報です");
    }
    if (entry->Get("Hidden") == "true") {
        return Damaged("このデスクトップエントリは削除済みとして隠されています (Hidden=true)");
    }
    if (const std::string tryExec = entry->Get("TryExec"); !tryExec.empty() && !TryExecFound(tryExec)) {
        return Damaged("このデスクトップエントリのプログラムが見つかりません (TryExec=" + formats::utf8::Sanitize(tryExec) + ")");
    }
    const std::string exec = entry->Get("Exec");
    if (exec.empty() && entry->Get("DBusActivatable") == "true") {
        return Target("gio launch " + QuoteWord(formats::utf8::Sanitize(path)));
    }
    if (exec.empty()) {
        return Damaged("デスクトップエントリに起動するプログラム（Exec）がありません");
    }
    const formats::ExecFields fields{.name = entry->GetLocalised("Name", MessageLanguages()),
                                     .icon = entry->GetLocalised("Icon", MessageLanguages()),
                                     .path = path};
    const std::optional<formats::ExecCommand> command = formats::SplitDesktopExec(exec, fields);
    if (!command) {
        return Damaged("デスクトップエントリの Exec にプログラムがありません");
    }
    std::string line = entry->Get("Terminal") == "true" ? TerminalCommand() + " " : std::string();
    line += QuoteWord(command->program);
    for (const std::string& argument : command->arguments) {
        line += ' ';
        line += QuoteWord(argument);
    }
    return Target(formats::utf8::Sanitize(line));
}

// A symbolic link, followed to its end as the system follows it: every link on
// the way, those in folders too, so that ".." after a linked folder leads out of
// the folder it points at. A desktop entry at the end is read as one (that is
// how programs are put on the desktop); any other file is the target itself.
ShortcutResult FromSymbolicLink(const fs::path& link)
{
    std::error_code error;
    const fs::path target = fs::canonical(link, error);
    if (error == std::errc::too_many_symbolic_link_levels) {
        return Damaged("シンボリックリンクがどこも指していません (リンクが輪になっています)");
    }
    if (error) {
        return Damaged("シンボリックリンクがどこも指していません (リンク先がありません)");
    }
    if (target.extension() == ".desktop" && fs::is_regular_file(target, error)) {
        if (const auto bytes = ReadFileStart(formats::utf8::FromPath(target), kMaxLinkBytes + 1)) {
            // Its %k is the path it was given by, as when the desktop starts it.
            return FromDesktopEntry(*bytes, formats::utf8::FromPath(link));
        }
    }
    return Target(formats::utf8::FromPath(target));
}

class LinuxShortcutReader final : public ShortcutReader {
public:
    ShortcutResult Resolve(const std::string& path) override
    {
        const fs::path file = formats::utf8::ToPath(path);
        std::error_code error;
        const fs::file_status status = fs::symlink_status(file, error);
        if (error) {
            return {};
        }
        if (fs::is_symlink(status)) {
            return FromSymbolicLink(file);
        }
        if (!fs::is_regular_file(status)) {
            return {};
        }
        const auto bytes = ReadFileStart(path, kMaxLinkBytes + 1);
        if (!bytes) {
            return {};
        }
        if (formats::HasShellLinkSignature(*bytes)) {
            if (bytes->size() > kMaxLinkBytes) {
                return Damaged("ショートカットが大きすぎます（1 MB を超えています）");
            }
            // There is no Windows user here whose Desktop or profile an item list
            // could start at: such lists spell nothing, and the target comes from
            // the link's other sources (LinkInfo, the environment block, a full
            // relative path), which name their drive.
            return ShortcutFromLink(formats::ReadShellLink(*bytes, DecodeCodePage932));
        }
        if (file.extension() == ".desktop") {
            return FromDesktopEntry(*bytes, path);
        }
        return {};
    }
};

}  // namespace

std::unique_ptr<ShortcutReader> MakeLinuxShortcutReader() { return std::make_unique<LinuxShortcutReader>(); }

}  // namespace platform
