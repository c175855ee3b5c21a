// Whether files may have changed since they were last looked at: from the
// system's change notification where it has one, so that an unchanged file
// costs nothing to check, and from the file's stamp where it has none.
#pragma once

#include <string>

namespace platform {

class FileChanges {
public:
    virtual ~FileChanges() = default;
    // Starts watching the file (UTF-8 path) for changes; watching it again does
    // nothing. Its folder is watched, so the file may be missing, created,
    // replaced or removed.
    virtual void Watch(const std::string& path) = 0;
    // True when the file may have changed since the previous call for the same
    // path, and at the first call. For a notified file it is the notification
    // alone: the file is not touched. For any other it is the file's stamp
    // (size, times, identity): true when it differs, or when it changed so
    // lately that the stamp cannot yet tell one write from the next.
    virtual bool MayHaveChanged(const std::string& path) = 0;
    // True while changes of the watched file come by notification, each one
    // waking the toolkit's WaitForEvents. False for a file not watched, or where
    // the system cannot notify (a network file system, its limit of watches
    // reached, a symbolic link, the folder's watch lost): the caller then asks
    // MayHaveChanged as often as it wants to see a change.
    [[nodiscard]] virtual bool Notified(const std::string& path) const = 0;
};

}  // namespace platform
