// Reading files on Windows: devices and folders are never read as files.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RegularFile.h"
#include "RegularFileSource.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileKind;
using platform::ReadFault;

// The path's UTF-8 bytes are copied unchanged into a std::string. path.string() would go through
// the system's code page instead, which may not hold every character of a folder's name.
std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

TEST(ReadRegularFile, DevicesFoldersAndMissingFilesAreRefused)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.Path() / "list.ini", "a\r\nb\r\n");
    fs::create_directory(dir.Path() / "folder");
    struct Case {
        std::string path;
        ReadFault fault;
        // Compared for refused paths alone; in the other rows it just completes the entry.
        FileKind kind;
    };
    // A device name counts even inside a folder and with an ending, as nul.txt shows, but not as
    // the mere beginning of a name: console.ini is an ordinary file that is missing.
    const Case cases[] = {
        {Utf8(dir.Path() / "list.ini"), ReadFault::None, FileKind::Regular},
        {"NUL", ReadFault::NotAFile, FileKind::Device},
        {"CON", ReadFault::NotAFile, FileKind::Device},
        {"\\\\.\\NUL", ReadFault::NotAFile, FileKind::Device},
        {"COM1", ReadFault::NotAFile, FileKind::Device},
        {Utf8(dir.Path() / "nul.txt"), ReadFault::NotAFile, FileKind::Device},
        {Utf8(dir.Path() / "console.ini"), ReadFault::Missing, FileKind::Missing},
        {Utf8(dir.Path() / "folder"), ReadFault::NotAFile, FileKind::Folder},
        {Utf8(dir.Path() / "missing.ini"), ReadFault::Missing, FileKind::Missing},
    };
    for (const Case& c : cases) {
        const platform::FileRead read = platform::ReadRegularFile(c.path, 1024);
        EXPECT_EQ(read.fault, c.fault) << c.path;
        if (c.fault == ReadFault::NotAFile) {
            EXPECT_EQ(read.kind, c.kind) << c.path;
        }
        // list.ini holds 6 bytes, two letters with CR LF after each, so this also shows that line
        // ends are not converted.
        EXPECT_EQ(read.Ok() ? read.bytes.size() : 0u, c.fault == ReadFault::None ? 6u : 0u) << c.path;
    }
}

TEST(ReadRegularFile, ALargerFileThanTheLimitIsNotRead)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "T_1.bmp";
    testsupport::WriteFile(path, std::string(4096, 'x'));
    // One byte below the size of 4096. The refusal still reports the true size, but hands over no
    // part of the content.
    const platform::FileRead read = platform::ReadRegularFile(Utf8(path), 4095);
    EXPECT_EQ(read.fault, ReadFault::TooLarge);
    EXPECT_EQ(read.size, 4096u);
    EXPECT_TRUE(read.bytes.empty());
    // From 4000, 200 bytes would reach 4200; the range is cut at the end of the file, leaving 4096
    // - 4000 = 96, and that is no fault.
    const platform::FileRead part = platform::ReadRegularFileRange(Utf8(path), 4000, 200);
    ASSERT_TRUE(part.Ok());
    EXPECT_EQ(part.bytes.size(), 96u);
}

TEST(RegularFileSource, ReadsPastFourGigabytesAndRefusesDevices)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "large.exe";
    // 5368709123, which does not fit in 32 bits. Cut to 32 bits it would be 1073741827, a place
    // inside the gap before the text, so the read below would not give "tail".
    constexpr std::uint64_t kAt = (std::uint64_t{5} << 30) + 3;
    {
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER where{};
        where.QuadPart = static_cast<LONGLONG>(kAt);
        DWORD written = 0;
        // Writing beyond the end makes the file that long without sending 5 GB. The outcome is
        // kept in a variable so that the handle is closed before the test can skip.
        const bool made = ::SetFilePointerEx(file, where, nullptr, FILE_BEGIN) && ::WriteFile(file, "tail", 4, &written, nullptr);
        ::CloseHandle(file);
        if (!made) {
            GTEST_SKIP() << "cannot make a file of 5 GB here";
        }
    }
    platform::RegularFileSource file(Utf8(path), 64);
    ASSERT_TRUE(file.Opened().Ok());
    EXPECT_EQ(file.Size(), kAt + 4);
    const std::vector<std::uint8_t> tail = file.Read(kAt, 4, "damaged");
    EXPECT_EQ(std::string(tail.begin(), tail.end()), "tail");
    // Just the four bytes asked for are counted; opening the file and asking its size add nothing.
    EXPECT_EQ(file.BytesRead(), 4u);

    platform::RegularFileSource device("NUL", 64);
    EXPECT_EQ(device.Opened().fault, ReadFault::NotAFile);
    EXPECT_EQ(device.Size(), 0u);
}

}  // namespace
