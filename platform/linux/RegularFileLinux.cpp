// Reading regular files on Linux: a stat before the open, O_NONBLOCK so that
// nothing can make the open wait, and an fstat of what was opened.
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {
namespace {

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

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int Get() const { return fd_; }

private:
    int fd_;
};

// Opens `path` if it is a regular file, filling `read` with the fault when not.
Descriptor OpenRegular(const std::string& path, FileRead& read)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        read = Fault(FaultOf(errno), errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Regular);
        return Descriptor(-1);
    }
    if (!S_ISREG(before.st_mode)) {
        read = Fault(ReadFault::NotAFile, KindOf(before.st_mode));
        return Descriptor(-1);
    }
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        read = Fault(FaultOf(errno));
        return fd;
    }
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0) {
        read = Fault(ReadFault::Failed);
        return Descriptor(-1);
    }
    if (!S_ISREG(opened.st_mode)) {
        read = Fault(ReadFault::NotAFile, KindOf(opened.st_mode));  // swapped in after the first look
        return Descriptor(-1);
    }
    read = {};
    read.size = static_cast<std::uint64_t>(opened.st_size);
    return fd;
}

// Reads `count` bytes from `offset` into `read.bytes`, fewer at the end of the file.
void ReadAt(int fd, std::uint64_t offset, std::uint64_t count, FileRead& read)
{
    read.bytes.resize(static_cast<std::size_t>(count));
    std::size_t done = 0;
    while (done < read.bytes.size()) {
        const ssize_t got = ::pread(fd, read.bytes.data() + done, read.bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            read.bytes.clear();
            read.fault = ReadFault::Failed;
            return;
        }
        if (got == 0) {
            break;  // the file became shorter: keep what is there
        }
        done += static_cast<std::size_t>(got);
    }
    read.bytes.resize(done);
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::uint64_t limit)
{
    FileRead read;
    const Descriptor fd = OpenRegular(path, read);
    read.limit = limit;
    if (fd.Get() < 0) {
        return read;
    }
    if (read.size > limit) {
        read.fault = ReadFault::TooLarge;
        return read;
    }
    ReadAt(fd.Get(), 0, read.size, read);
    return read;
}

FileRead ReadRegularFileRange(const std::string& path, std::uint64_t offset, std::uint64_t count)
{
    FileRead read;
    const Descriptor fd = OpenRegular(path, read);
    read.limit = count;
    if (fd.Get() < 0) {
        return read;
    }
    const std::uint64_t available = offset < read.size ? read.size - offset : 0;
    ReadAt(fd.Get(), offset, std::min(count, available), read);
    return read;
}

}  // namespace platform
