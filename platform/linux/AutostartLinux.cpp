/*
 * Switches start at login on or off by writing or deleting one desktop entry in the user's
 * autostart folder. SetAutostart gets the place from AutostartEntryPath and, to switch on, fills
 * AutostartEntryText with the path of the running executable, which ExecValue makes fit for the
 * Exec line. The new text goes to a neighbouring file that is renamed over the entry once it is
 * written in full, so a failed write leaves an earlier entry as it was. Each way out sets a
 * message, and ok becomes true only on success.
 */
#include "AutostartLinux.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "Autostart.h"
#include "ProgramDirectory.h"
#include "XdgFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// An Exec value that runs exactly `program`: quoted when it holds more than
// plain characters, then escaped as a desktop entry string.
std::string ExecValue(const std::string& program)
{
    bool plain = true;
    for (const char c : program) {
        // Bytes from 0x80 up count as plain, so a UTF-8 folder name alone does not force quotes.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '.' || c == '_' || c == '-' || c == '+' ||
                        static_cast<unsigned char>(c) >= 0x80;
        plain = plain && ok;
    }
    if (plain) {
        return program;
    }
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        // A single % would begin a field code in Exec, so it is doubled.
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    quoted += '"';
    // The string escapes of the file format come on top.
    std::string escaped;
    // This pass must come second, as it also doubles the backslashes added above: a $ becomes \$
    // there and \\$ here.
    for (const char c : quoted) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The running executable's full path.
std::string ProgramPath()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? ProgramDirectory() + "/mascot" : exe.string();
}

}  // namespace

std::string AutostartEntryPath()
{
    const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : config + "/autostart/mascot.desktop";
}

std::string AutostartEntryText(const std::string& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Maid Launcher\n"
           "Name[ja]=メイドさんランチャー\n"
           "Comment=A maid on the desktop starts the programs of her list (F12 shows it)\n"
           "Comment[ja]=デスクトップのメイドさんが、リストのプログラムを起動します（F12 で表示）\n"
           "Exec=" +
           ExecValue(program) +
           "\n"
           "Icon=mascot\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

AutostartResult SetAutostart(bool on)
{
    AutostartResult result;
    const std::string path = AutostartEntryPath();
    if (path.empty()) {
        result.message = "自動起動の設定の置き場所がわかりません ($XDG_CONFIG_HOME も $HOME もありません)";
        return result;
    }
    std::error_code error;
    if (!on) {
        // Removing an entry that is not there sets no error, so switching off twice succeeds.
        fs::remove(path, error);
        if (error) {
            result.message = "自動起動の設定を消せませんでした: " + path + " (" + error.message() + ")";
            return result;
        }
        result.ok = true;
        result.message = "ログイン時に起動しないようにしました: " + path;
        return result;
    }
    // A failure here is caught below, when the file cannot be opened.
    fs::create_directories(fs::path(path).parent_path(), error);
    const std::string partial = path + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << AutostartEntryText(ProgramPath());
        // Buffered text is pushed out now so that a full disk shows in the check, before the
        // rename.
        out.flush();
        if (!out) {
            result.message = "自動起動の設定を書けませんでした: " + path;
            fs::remove(partial, error);
            return result;
        }
    }
    fs::rename(partial, path, error);
    if (error) {
        // The message is built first because remove overwrites error.
        result.message = "自動起動の設定を書けませんでした: " + path + " (" + error.message() + ")";
        fs::remove(partial, error);
        return result;
    }
    result.ok = true;
    result.message = "ログイン時に起動するようにしました: " + path;
    return result;
}

}  // namespace platform
