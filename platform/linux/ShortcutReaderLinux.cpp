// Shortcuts on Linux: Windows shell links (known by their header, whatever their
// name), desktop entries (.desktop) and symbolic links.
#include <filesystem>
#include <vector>

#include "DesktopEntry.h"
#include "portable/LinkShortcut.h"
#include "ShellLink.h"
#include "Utf8.h"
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

// The Exec command of an application entry (the file's bytes), its field codes
// removed, as one command line.
ShortcutResult FromDesktopEntry(const std::vector<std::uint8_t>& bytes)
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
    const std::string exec = entry->Get("Exec");
    if (exec.empty()) {
        return Damaged("デスクトップエントリに起動するプログラム（Exec）がありません");
    }
    const std::optional<formats::ExecCommand> command = formats::SplitDesktopExec(exec);
    if (!command) {
        return Damaged("デスクトップエントリの Exec にプログラムがありません");
    }
    std::string line = QuoteWord(command->program);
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
            return FromDesktopEntry(*bytes);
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
            return ShortcutFromLink(formats::ReadShellLink(*bytes, DecodeCodePage932));
        }
        if (file.extension() == ".desktop") {
            return FromDesktopEntry(*bytes);
        }
        return {};
    }
};

}  // namespace

std::unique_ptr<ShortcutReader> MakeLinuxShortcutReader() { return std::make_unique<LinuxShortcutReader>(); }

}  // namespace platform
