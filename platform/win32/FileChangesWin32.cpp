// File changes on Windows: a change notification on the folder of each watched
// file, waited on by the message loop. It does not say which file changed, so
// a change in the folder counts for every watched file in it; the picture
// cache then compares the bytes. A folder on a network drive, or one the
// system will not watch, falls back to the files' stamps, looked at on every ask.
#include <map>
#include <memory>
#include <string>

#include "FileChanges.h"
#include "portable/FileStamps.h"
#include "toolkit/Toolkit.h"
#include "win32/WideText.h"
#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

bool OnNetworkDrive(const std::wstring& folder)
{
    if (folder.rfind(L"\\\\", 0) == 0 || folder.rfind(L"//", 0) == 0) {
        return true;  // a UNC path
    }
    if (folder.size() < 2 || folder[1] != L':') {
        return false;  // relative: the current drive, taken as local
    }
    const std::wstring root = folder.substr(0, 2) + L"\\";
    return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

class ChangeNotificationFileChanges final : public FileChanges {
public:
    explicit ChangeNotificationFileChanges(Toolkit& toolkit) : toolkit_(toolkit) {}
    ~ChangeNotificationFileChanges() override
    {
        for (auto& [name, folder] : folders_) {
            folder.watch.reset();
            if (folder.handle != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(folder.handle);
        }
    }
    ChangeNotificationFileChanges(const ChangeNotificationFileChanges&) = delete;
    ChangeNotificationFileChanges& operator=(const ChangeNotificationFileChanges&) = delete;

    void Watch(const std::string& path) override
    {
        if (files_.count(path) != 0) return;
        const std::size_t separator = path.find_last_of("\\/");
        const std::string folderName = separator == std::string::npos ? "." : path.substr(0, separator);
        files_[path] = File{folderName, true};
        if (folders_.count(folderName) == 0) {
            Folder& folder = folders_[folderName];
            const std::wstring wide = Widen(folderName);
            if (!OnNetworkDrive(wide)) {
                folder.handle = ::FindFirstChangeNotificationW(
                    wide.c_str(), FALSE,
                    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                        FILE_NOTIFY_CHANGE_ATTRIBUTES);
            }
            if (folder.handle != INVALID_HANDLE_VALUE) {
                folder.watch = toolkit_.WatchReady(reinterpret_cast<SystemWaitable>(folder.handle),
                                                   [this, folderName] { FolderChanged(folderName); });
            }
        }
    }

    bool MayHaveChanged(const std::string& path) override
    {
        if (!Notified(path)) {
            return stamps_.MayHaveChanged(path);
        }
        File& file = files_.at(path);
        const bool changed = file.changed;
        file.changed = false;
        return changed;
    }

    bool Notified(const std::string& path) const override
    {
        const auto file = files_.find(path);
        if (file == files_.end()) return false;
        const auto folder = folders_.find(file->second.folder);
        return folder != folders_.end() && folder->second.handle != INVALID_HANDLE_VALUE;
    }

private:
    struct File {
        std::string folder;
        bool changed = true;  // the first ask always says so
    };
    struct Folder {
        HANDLE handle = INVALID_HANDLE_VALUE;
        std::unique_ptr<ReadyWatch> watch;
    };

    void FolderChanged(const std::string& folderName)
    {
        Folder& folder = folders_.at(folderName);
        for (auto& [path, file] : files_) {
            if (file.folder == folderName) file.changed = true;
        }
        if (!::FindNextChangeNotification(folder.handle)) {
            // The folder went away: its files fall back to their stamps.
            folder.watch.reset();
            ::FindCloseChangeNotification(folder.handle);
            folder.handle = INVALID_HANDLE_VALUE;
        }
    }

    Toolkit& toolkit_;
    std::map<std::string, File> files_;
    std::map<std::string, Folder> folders_;
    FileStamps stamps_;
};

}  // namespace

std::unique_ptr<FileChanges> MakeChangeNotificationFileChanges(Toolkit& toolkit)
{
    return std::make_unique<ChangeNotificationFileChanges>(toolkit);
}

}  // namespace platform::win32
