// Reading regular files on Windows: the attributes before the open, and the
// type of what was opened, so that a device (NUL, CON, COM1), a pipe or a folder
// is never read as a file.
#include <windows.h>

#include <algorithm>

#include "OpenRegularFile.h"
#include "win32/Handles.h"
#include "win32/WideText.h"

namespace platform {
namespace {

using win32::KernelHandle;

ReadFault FaultOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE: return ReadFault::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return ReadFault::NoPermission;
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

// Whether the last part of the path is a name Windows keeps for a device (CON,
// NUL, COM1...), with any extension or trailing spaces, or the path is in the
// device namespace (\\.\...).
bool NamesADevice(const std::wstring& path)
{
    if (path.rfind(L"\\\\.\\", 0) == 0) {
        return true;
    }
    const std::size_t slash = path.find_last_of(L"\\/:");
    std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
    name = name.substr(0, name.find_first_of(L". "));
    for (wchar_t& c : name) {
        c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
    }
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" || name == L"CONOUT$") {
        return true;
    }
    return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) && name[3] >= L'1' && name[3] <= L'9';
}

// Opens `path` if it is a regular file, filling `read` with the fault when not.
KernelHandle OpenHandle(const std::string& path, FileRead& read)
{
    const std::wstring wide = win32::Widen(path);
    if (NamesADevice(wide)) {
        read = Fault(ReadFault::NotAFile, FileKind::Device);
        return {};
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // Devices such as NUL have no attributes on some systems: the type check below tells them.
        if (FaultOf(error) == ReadFault::Missing || error == ERROR_ACCESS_DENIED) {
            read = Fault(FaultOf(error), FaultOf(error) == ReadFault::Missing ? FileKind::Missing : FileKind::Regular);
            return {};
        }
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        read = Fault(ReadFault::NotAFile, FileKind::Folder);
        return {};
    } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        read = Fault(ReadFault::NotAFile, FileKind::Device);
        return {};
    }
    HANDLE opened = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        read = Fault(FaultOf(::GetLastError()));
        return {};
    }
    KernelHandle file(opened);
    switch (::GetFileType(file.Get())) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: read = Fault(ReadFault::NotAFile, FileKind::Fifo); return {};
    case FILE_TYPE_CHAR: read = Fault(ReadFault::NotAFile, FileKind::Device); return {};
    default: read = Fault(ReadFault::NotAFile, FileKind::Other); return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info)) {
        read = Fault(ReadFault::Failed);
        return {};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        read = Fault(ReadFault::NotAFile, FileKind::Folder);
        return {};
    }
    read = {};
    read.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return file;
}

}  // namespace

OpenRegularFile OpenRegularFile::Open(const std::string& path, FileRead& read)
{
    KernelHandle file = OpenHandle(path, read);
    return OpenRegularFile(file ? reinterpret_cast<std::intptr_t>(file.Release()) : kClosed);
}

OpenRegularFile::~OpenRegularFile()
{
    if (IsOpen()) {
        ::CloseHandle(reinterpret_cast<HANDLE>(native_));
    }
}

std::optional<std::size_t> OpenRegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    const auto file = reinterpret_cast<HANDLE>(native_);
    std::size_t done = 0;
    while (done < into.size()) {
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file, into.data() + done, want, &got, &where)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;  // the end of the file
        }
        done += got;
    }
    return done;
}

}  // namespace platform
