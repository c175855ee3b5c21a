// Starting the Windows program at log-in: a shortcut to it in the user's
// Startup folder.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <filesystem>
#include <system_error>

#include "Autostart.h"
#include "win32/WideText.h"

namespace platform {
namespace {

// Releases a COM interface when it goes.
template <class T>
struct ComRef {
    T* p = nullptr;
    ~ComRef()
    {
        if (p != nullptr) {
            p->Release();
        }
    }
};

// Returns an empty path when the folder cannot be found, which SetAutostart() reports as a
// failure. The folder string is the caller's to free, also after a failed call; freeing null does
// nothing.
std::wstring StartupShortcutPath()
{
    PWSTR folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Startup, KF_FLAG_CREATE, nullptr, &folder))) {
        path = std::wstring(folder) + L"\\mascot.lnk";
    }
    ::CoTaskMemFree(folder);
    return path;
}

// Needs COM initialized on this thread by the caller. The shell link holds the target and its
// IPersistFile interface writes it to disk. Both references are released on return, before
// SetAutostart() closes COM.
bool WriteShortcut(const std::wstring& link, const std::wstring& program)
{
    ComRef<IShellLinkW> shellLink;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&shellLink.p)))) {
        return false;
    }
    shellLink.p->SetPath(program.c_str());
    shellLink.p->SetWorkingDirectory(std::filesystem::path(program).parent_path().c_str());
    ComRef<IPersistFile> file;
    if (FAILED(shellLink.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) {
        return false;
    }
    return SUCCEEDED(file.p->Save(link.c_str(), TRUE));
}

}  // namespace

AutostartResult SetAutostart(bool on)
{
    AutostartResult result;
    const std::wstring link = StartupShortcutPath();
    if (link.empty()) {
        result.message = "スタートアップ フォルダーがわかりません";
        return result;
    }
    const std::string shown = win32::Narrow(link);
    if (!on) {
        // A shortcut that is already gone is no error for remove(), so switching off twice
        // succeeds.
        std::error_code error;
        std::filesystem::remove(std::filesystem::path(link), error);
        result.ok = !error;
        result.message = error ? "自動起動のショートカットを消せませんでした: " + shown
                               : "ログイン時に起動しないようにしました: " + shown;
        return result;
    }
    wchar_t program[MAX_PATH * 4] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
    // This fails when COM already runs on the thread in another mode. COM can still be used then,
    // but CoUninitialize() must be left out, as it would undo someone else's initialization.
    const bool initialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // A path that does not fit is cut off and the length returned is the buffer size, so only a
    // smaller one means a whole path.
    result.ok = length > 0 && length < std::size(program) && WriteShortcut(link, program);
    if (initialized) {
        ::CoUninitialize();
    }
    result.message = result.ok ? "ログイン時に起動するようにしました: " + shown
                               : "自動起動のショートカットを作れませんでした: " + shown;
    return result;
}

}  // namespace platform
