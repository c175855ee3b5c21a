// File changes on Linux: inotify on the folders of the watched files, read by
// the event loop whenever it has news, so an unchanged file costs nothing.
// Where inotify cannot serve a file (no inotify, its limit of watches reached,
// a network file system that does not report other machines' writes, a
// symbolic link whose target lives elsewhere, the folder's watch lost), the
// file falls back to its stamp, looked at on every ask.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "FileChanges.h"
#include "linux/LinuxServices.h"
#include "portable/FileStamps.h"
#include "toolkit/Toolkit.h"

namespace platform {
namespace {

// File systems whose files other machines may change without a word to inotify.
bool RemoteFileSystem(const std::string& folder)
{
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) {
        return true;
    }
    constexpr std::array<unsigned long, 9> kRemote{
        0x6969,      // NFS
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x517B,      // SMB
        0x65735546,  // FUSE (sshfs and the like)
        0x564C,      // NCP
        0x01021997,  // 9P
        0x73757245,  // Coda
        0x5346414F,  // AFS
    };
    for (unsigned long type : kRemote) {
        if (static_cast<unsigned long>(info.f_type) == type) return true;
    }
    return false;
}

class InotifyFileChanges final : public FileChanges {
public:
    explicit InotifyFileChanges(Toolkit& toolkit) : toolkit_(toolkit) {}
    ~InotifyFileChanges() override
    {
        watch_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    InotifyFileChanges(const InotifyFileChanges&) = delete;
    InotifyFileChanges& operator=(const InotifyFileChanges&) = delete;

    void Watch(const std::string& path) override
    {
        if (files_.count(path) != 0) return;
        File& file = files_[path];
        const std::size_t slash = path.rfind('/');
        file.folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
        file.name = slash == std::string::npos ? path : path.substr(slash + 1);
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            return;  // its target changes where no watch of this folder sees it
        }
        file.folder_wd = WatchFolder(file.folder);
    }

    bool MayHaveChanged(const std::string& path) override
    {
        const auto found = files_.find(path);
        if (found == files_.end() || found->second.folder_wd < 0) {
            return stamps_.MayHaveChanged(path);
        }
        const bool changed = found->second.changed;
        found->second.changed = false;
        return changed;
    }

    bool Notified(const std::string& path) const override
    {
        const auto found = files_.find(path);
        return found != files_.end() && found->second.folder_wd >= 0;
    }

private:
    struct File {
        std::string folder;
        std::string name;
        int folder_wd = -1;   // the folder's inotify watch; -1 when it has none
        bool changed = true;  // the first ask always says so
    };

    // The folder's watch descriptor, or -1 where inotify cannot serve it.
    int WatchFolder(const std::string& folder)
    {
        if (!Start() || RemoteFileSystem(folder)) return -1;
        constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                          IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        return ::inotify_add_watch(fd_, folder.c_str(), kEvents);
    }

    bool Start()
    {
        if (fd_ >= 0) return true;
        if (failed_) return false;
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) {
            failed_ = true;
            return false;
        }
        watch_ = toolkit_.WatchReady(fd_, [this] { ReadEvents(); });
        return true;
    }

    void ReadEvents()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                return;  // EAGAIN: all read
            }
            for (ssize_t at = 0; at < got;) {
                inotify_event event {};
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + static_cast<ssize_t>(sizeof event);
                Take(event, event.len > 0 ? std::string(name) : std::string());
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
    }

    void Take(const inotify_event& event, const std::string& name)
    {
        const bool overflow = (event.mask & IN_Q_OVERFLOW) != 0;
        const bool folderGone = (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
        for (auto& [path, file] : files_) {
            if (overflow) {
                file.changed = true;  // events were lost: any file may have changed
            } else if (file.folder_wd == event.wd && (folderGone || name == file.name)) {
                file.changed = true;
            }
        }
        if (folderGone) {
            // The folder was removed or moved away: its files fall back to their stamps.
            for (auto& [path, file] : files_) {
                if (file.folder_wd == event.wd) file.folder_wd = -1;
            }
            if ((event.mask & IN_IGNORED) == 0) ::inotify_rm_watch(fd_, event.wd);
        }
    }

    Toolkit& toolkit_;
    int fd_ = -1;
    bool failed_ = false;
    std::unique_ptr<ReadyWatch> watch_;
    std::map<std::string, File> files_;
    FileStamps stamps_;
};

}  // namespace

std::unique_ptr<FileChanges> MakeInotifyFileChanges(Toolkit& toolkit)
{
    return std::make_unique<InotifyFileChanges>(toolkit);
}

}  // namespace platform
