// Things that stand where the program expects a file, built to make a careless
// reader hang or fill its memory: a named pipe (opening it waits for a writer),
// a link to /dev/zero (endless bytes), a folder, a local socket and a sparse
// file of 2 GB. POSIX only.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

struct HostileFile {
    const char* name;
    // Puts the thing at `path` (whose folder exists, and nothing at the path);
    // false when this machine cannot.
    bool (*make)(const std::filesystem::path& path);
    const char* says;  // what the message about it holds
};

inline bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

inline bool MakeLinkToDevZero(const std::filesystem::path& path) { return ::symlink("/dev/zero", path.c_str()) == 0; }

inline bool MakeFolder(const std::filesystem::path& path) { return std::filesystem::create_directory(path); }

// A socket file stays after its socket is closed, and cannot be opened.
inline bool MakeSocket(const std::filesystem::path& path)
{
    sockaddr_un address{};
    if (path.native().size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

inline bool MakeHugeSparseFile(const std::filesystem::path& path)
{
    std::ofstream{path, std::ios::binary}.put('B');
    return ::truncate(path.c_str(), 2LL * 1024 * 1024 * 1024) == 0;
}

inline const std::vector<HostileFile>& HostileFiles()
{
    static const std::vector<HostileFile> files{
        {"Fifo", MakeFifo, "名前付きパイプ"},
        {"LinkToDevZero", MakeLinkToDevZero, "デバイス"},
        {"Folder", MakeFolder, "フォルダー"},
        {"Socket", MakeSocket, "ソケット"},
        {"HugeSparseFile", MakeHugeSparseFile, "大きすぎる"},
    };
    return files;
}

}  // namespace testsupport
