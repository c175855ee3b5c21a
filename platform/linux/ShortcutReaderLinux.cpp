// Shortcuts on Linux: Windows shell links (known by their header, whatever their
// name), desktop entries (.desktop) and symbolic links.
#include <iconv.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "linux/LinuxServices.h"
#include "portable/DesktopEntry.h"
#include "portable/ShellLink.h"
#include "portable/Utf8.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Shell links are small; a file claiming to be one that is larger than this is damaged.
constexpr std::size_t kMaxLinkBytes = 1024 * 1024;

fs::path PathFromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8FromPath(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The narrow strings of a link are in the code page of the Windows system that
// wrote it, which a Linux reader cannot know. This program is for Japanese
// users, so code page 932 (Shift_JIS) is assumed; bytes that do not decode
// become U+FFFD. Windows-1252 is used when iconv has no code page 932.
std::string DecodeCodePage932(std::string_view bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return DecodeWindows1252(bytes);
    }
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            utf8::Append(out, 0xFFFD);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return utf8::Sanitize(out);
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

ShortcutResult FromSymbolicLink(const fs::path& link)
{
    std::error_code error;
    fs::path target = fs::read_symlink(link, error);
    if (error) {
        return Damaged("シンボリックリンクのリンク先を読めませんでした");
    }
    if (target.is_relative()) {
        const fs::path folder = fs::absolute(link, error).parent_path();
        target = folder / target;
    }
    return Target(Utf8FromPath(target.lexically_normal()));
}

// The Exec command of an application entry, its field codes removed, as one
// command line.
ShortcutResult FromDesktopEntry(const std::string& path)
{
    const std::optional<DesktopEntry> entry = ReadDesktopEntryFile(path);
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
    const std::optional<ExecCommand> command = SplitDesktopExec(exec);
    if (!command) {
        return Damaged("デスクトップエントリの Exec にプログラムがありません");
    }
    std::string line = QuoteWord(command->program);
    for (const std::string& argument : command->arguments) {
        line += ' ';
        line += QuoteWord(argument);
    }
    return Target(utf8::Sanitize(line));
}

// The first bytes of the file, at most `limit`; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadStart(const fs::path& path, std::size_t limit)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::vector<std::uint8_t> bytes(error || size > limit ? limit : static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

class LinuxShortcutReader final : public ShortcutReader {
public:
    ShortcutResult Resolve(const std::string& path) override
    {
        const fs::path file = PathFromUtf8(path);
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
        const auto bytes = ReadStart(file, kMaxLinkBytes + 1);
        if (!bytes) {
            return {};
        }
        if (HasShellLinkSignature(*bytes)) {
            if (bytes->size() > kMaxLinkBytes) {
                return Damaged("ショートカットが大きすぎます（1 MB を超えています）");
            }
            return ReadShellLink(*bytes, DecodeCodePage932);
        }
        if (file.extension() == ".desktop") {
            return FromDesktopEntry(path);
        }
        return {};
    }
};

}  // namespace

std::unique_ptr<ShortcutReader> MakeLinuxShortcutReader() { return std::make_unique<LinuxShortcutReader>(); }

}  // namespace platform
