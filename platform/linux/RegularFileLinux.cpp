// Reading regular files on Linux: a stat before the open, O_NONBLOCK so that
// nothing can make the open wait, and an fstat of what was opened.
#include "OpenRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Tests the type bits in turn; character and block devices share one kind, and a type matching no
// test becomes Other.
FileKind KindOf(mode_t mode)
{
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    return FileKind::Other;
}

ReadFault FaultOf(int error)
{
    // A path leading through something that is no folder (ENOTDIR) or round a loop of links
    // (ELOOP) counts as missing, like ENOENT.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP: return ReadFault::Missing;
    case EACCES:
    case EPERM: return ReadFault::NoPermission;
    case ENXIO: return ReadFault::NotAFile;  // a socket or a device without a driver
    default: return ReadFault::Failed;
    }
}

FileRead Fault(ReadFault fault, FileKind kind = FileKind::Regular)
{
    FileRead read;
    read.fault = fault;
    read.kind = kind;
    return read;
}

}  // namespace

// The returned object is open only when `read` carries the size and no fault; each failure fills
// in `read` and returns a closed object.
OpenRegularFile OpenRegularFile::Open(const std::string& path, FileRead& read)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        read = Fault(FaultOf(errno), errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Regular);
        return OpenRegularFile(kClosed);
    }
    if (!S_ISREG(before.st_mode)) {
        read = Fault(ReadFault::NotAFile, KindOf(before.st_mode));
        return OpenRegularFile(kClosed);
    }
    // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    OpenRegularFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.IsOpen()) {
        read = Fault(FaultOf(errno));
        return file;
    }
    struct stat opened {};
    if (::fstat(static_cast<int>(file.native_), &opened) != 0) {
        read = Fault(ReadFault::Failed);
        // Leaving here destroys `file`, whose destructor closes the descriptor.
        return OpenRegularFile(kClosed);
    }
    if (!S_ISREG(opened.st_mode)) {
        read = Fault(ReadFault::NotAFile, KindOf(opened.st_mode));  // swapped in after the first look
        return OpenRegularFile(kClosed);
    }
    read = {};
    // Taken from the opened descriptor, not from `before`, so it belongs to the file that will be
    // read.
    read.size = static_cast<std::uint64_t>(opened.st_size);
    return file;
}

OpenRegularFile::~OpenRegularFile()
{
    if (IsOpen()) {
        ::close(static_cast<int>(native_));
    }
}

// A count below the span's size means the file ended: with 100 bytes, offset 90 and a span of 16,
// pread gives 10, then 0, and 10 is returned. An error gives nullopt even after some bytes
// arrived.
std::optional<std::size_t> OpenRegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::pread(static_cast<int>(native_), into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;  // the end of the file
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace platform
