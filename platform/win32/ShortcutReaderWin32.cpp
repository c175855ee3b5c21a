#include <windows.h>
// The headers below need windows.h first.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <tuple>
#include <vector>

#include "RegularFile.h"
#include "portable/LinkShortcut.h"
#include "ShellLink.h"
#include "win32/WideText.h"
#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

// Shell links are small; a file claiming to be one that is larger than this is damaged.
constexpr std::uint64_t kMaxLinkBytes = 1024 * 1024;

bool HasLnkExtension(const std::filesystem::path& path)
{
    std::wstring extension = path.extension().wstring();
    for (wchar_t& c : extension) {
        c = static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
    }
    return extension == L".lnk";
}

// A path with its %VARIABLES% expanded from this process's environment, as the
// shell shows a link's target; unknown variables stay as written, and a path
// that cannot be expanded is returned as it is.
std::string ExpandVariables(std::string_view path)
{
    const std::wstring wide = Widen(path);
    const DWORD needed = ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
    if (needed == 0) {
        return std::string(path);
    }
    std::wstring expanded(needed, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), needed);
    if (written == 0 || written > needed) {
        return std::string(path);
    }
    expanded.resize(written - 1);  // the count includes the terminating NUL
    return Narrow(expanded);
}

// Where one of this user's known folders lies, as the shell says; nothing for a
// folder this system does not have.
std::optional<std::string> KnownFolderPath(const formats::FolderId& id)
{
    GUID folder{};
    static_assert(sizeof folder == std::tuple_size_v<formats::FolderId>);
    std::memcpy(&folder, id.data(), id.size());  // links store a GUID as it lies in memory
    PWSTR path = nullptr;
    const HRESULT found = ::SHGetKnownFolderPath(folder, 0, nullptr, &path);
    std::optional<std::string> result;
    if (SUCCEEDED(found) && path != nullptr) {
        result = Narrow(path);
    }
    ::CoTaskMemFree(path);
    return result;
}

// .lnk files read by the program's own shell-link reader; narrow strings in the
// link are taken to be in this system's code page, a target written with
// environment variables is expanded, and item lists that start at the Desktop or
// at a user folder are spelled from this user's folders, as the shell spells them.
class ShellLinkShortcutReader final : public ShortcutReader {
public:
    ShellLinkShortcutReader() : narrow_(MakeCodePageNarrowText(CP_ACP)) {}

    ShortcutResult Resolve(const std::string& path) override
    {
        const std::filesystem::path file(Widen(path));
        if (!HasLnkExtension(file)) {
            return {ShortcutResult::Kind::NotShortcut, {}, {}};
        }
        const FileRead read = ReadRegularFile(path, kMaxLinkBytes);
        if (read.fault == ReadFault::TooLarge) {
            return {ShortcutResult::Kind::Damaged, {}, "ショートカットが大きすぎます（1 MB を超えています）"};
        }
        if (!read.Ok()) {
            return {ShortcutResult::Kind::Damaged, {}, "ショートカットを開けません（" + ReadFaultMessage(path, read) + "）"};
        }
        return ShortcutFromLink(
            formats::ReadShellLink(read.bytes, [this](std::string_view ansi) { return narrow_->FromNarrow(ansi); },
                                   ExpandVariables, KnownFolderPath));
    }

private:
    std::unique_ptr<NarrowText> narrow_;
};

}  // namespace

std::unique_ptr<ShortcutReader> MakeShellLinkShortcutReader() { return std::make_unique<ShellLinkShortcutReader>(); }

}  // namespace platform::win32
