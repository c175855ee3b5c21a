#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "portable/LinkShortcut.h"
#include "ShellLink.h"
#include "win32/WideText.h"
#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

bool HasLnkExtension(const std::filesystem::path& path)
{
    std::wstring extension = path.extension().wstring();
    for (wchar_t& c : extension) {
        c = static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
    }
    return extension == L".lnk";
}

// .lnk files read by the program's own shell-link reader; narrow strings in the
// link are taken to be in this system's code page.
class ShellLinkShortcutReader final : public ShortcutReader {
public:
    ShellLinkShortcutReader() : narrow_(MakeCodePageNarrowText(CP_ACP)) {}

    ShortcutResult Resolve(const std::string& path) override
    {
        const std::filesystem::path file(Widen(path));
        if (!HasLnkExtension(file)) {
            return {ShortcutResult::Kind::NotShortcut, {}, {}};
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            return {ShortcutResult::Kind::Damaged, {}, "ショートカットを開けません"};
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return ShortcutFromLink(formats::ReadShellLink(bytes, [this](std::string_view ansi) { return narrow_->FromNarrow(ansi); }));
    }

private:
    std::unique_ptr<NarrowText> narrow_;
};

}  // namespace

std::unique_ptr<ShortcutReader> MakeShellLinkShortcutReader() { return std::make_unique<ShellLinkShortcutReader>(); }

}  // namespace platform::win32
