// The smaller Windows services: program directory, clock, icons and shortcuts.
#include <windows.h>
// The headers below need windows.h first.
#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Base64.h"
#include "IconFiles.h"
#include "ProgramDirectory.h"
#include "ShellLinkWriter.h"
#include "TempDir.h"
#include "win32/WideText.h"
#include "win32/Win32Services.h"

namespace {

namespace fs = std::filesystem;

TEST(ProgramDirectory, IsTheFolderOfTheRunningProgramWithoutATrailingSeparator)
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string dir = platform::ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '\\');
    // Compared as paths and not as text, so the kind of separator makes no difference.
    EXPECT_EQ(fs::path(dir), fs::path(self).parent_path());
}

TEST(PerformanceCounterClock, CountsMilliseconds)
{
    const auto clock = platform::win32::MakePerformanceCounterClock();
    const std::uint32_t start = clock->TimeGetTime();
    ::Sleep(50);
    // Unsigned subtraction stays right when the clock wraps in between: from 0xFFFFFFF0 to 0x22
    // gives 0x32, which is 50.
    const std::uint32_t elapsed = clock->TimeGetTime() - start;
    // The bounds are wide: Sleep follows the system's timer ticks and may end a little early, and
    // a busy machine may return much later.
    EXPECT_GE(elapsed, 40u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(PerformanceCounterClock, MillisecondsWrapAt2To32HoweverLongTheSystemRuns)
{
    using platform::win32::CounterMilliseconds;
    constexpr std::int64_t tenMegahertz = 10'000'000;
    constexpr std::int64_t wrap = std::int64_t{1} << 32;  // milliseconds
    struct Case {
        std::int64_t counter;
        std::int64_t frequency;
        std::uint32_t milliseconds;
    };
    // At 10 MHz a millisecond is 10,000 counts: 12,345 gives 1 with the fraction dropped, and
    // 50,000 counts past the wrap give 5. The year is 31,536,000,000 ms, which is seven wraps and
    // 1,471,228,928 left over.
    const Case cases[] = {
        {0, tenMegahertz, 0},
        {12'345, tenMegahertz, 1},
        {(wrap - 1) * 10'000, tenMegahertz, 0xFFFFFFFFu},
        {wrap * 10'000 + 50'000, tenMegahertz, 5},
        // A year at 3 GHz: counter * 1000 would overflow 64 bits.
        {std::int64_t{3'000'000'000} * 86'400 * 365, 3'000'000'000, static_cast<std::uint32_t>(std::uint64_t{86'400'000} * 365)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CounterMilliseconds(c.counter, c.frequency), c.milliseconds) << c.counter << " / " << c.frequency;
    }
}

TEST(ShellIconSource, AProgramGivesItsIconAndOtherFilesNone)
{
    const auto icons = platform::win32::MakeShellIconSource();
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    // The system directory lies inside the Windows folder, and notepad.exe is looked for in the
    // latter.
    const fs::path notepad = fs::path(system).parent_path() / "notepad.exe";
    if (!fs::exists(notepad)) {
        GTEST_SKIP() << "no notepad.exe on this system";
    }
    const std::shared_ptr<const image::Image> icon = icons->FirstIcon(notepad.string());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    int opaque = 0;
    for (std::uint32_t p : icon->argb) {
        // The top byte of a pixel is its alpha. Of the 1024 pixels some must be fully opaque, but
        // not the whole square, or the icon's shape would be gone.
        opaque += (p >> 24) == 255 ? 1 : 0;
    }
    EXPECT_GT(opaque, 0);
    EXPECT_LT(opaque, 32 * 32) << "the icon's transparent corners were lost";

    testsupport::TempDir dir;
    testsupport::WriteFile(dir.Path() / "plain.bin", "no icon here");
    // A file without an icon, a missing file and an empty path give the same null pointer, so a
    // caller has one case to handle.
    EXPECT_EQ(icons->FirstIcon((dir.Path() / "plain.bin").string()), nullptr);
    EXPECT_EQ(icons->FirstIcon((dir.Path() / "missing.exe").string()), nullptr);
    EXPECT_EQ(icons->FirstIcon(""), nullptr);
}

// The processor time this thread has used, in user and kernel mode: unlike the
// time on the clock, it does not grow while other programs have the processor.
std::chrono::milliseconds ThreadProcessorTime()
{
    // GetThreadTimes fills in four times and needs a place for each; the first two are not used
    // here.
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32
    // is undefined.
    const auto ticks = [](const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    return std::chrono::milliseconds((ticks(kernel) + ticks(user)) / 10000);  // in units of 100 ns
}

// Files built to make an icon reader work: their icon is found at once, for a
// little of the processor's time (the lookup runs on the calling thread).
TEST(ShellIconSource, HostileFilesCostLittle)
{
    struct Hostile {
        const char* name;
        // A function and not the bytes themselves, so each file is built when its turn comes and
        // not held in memory with the others.
        iconfiles::Bytes (*build)();
    };
    const Hostile files[] = {
        {"entries.ico", [] { return iconfiles::IcoOfOneUndecodableImage(65535); }},
        {"images.ico", [] { return iconfiles::IcoOfManyUndecodableImages(65535); }},
        {"icons.exe", [] { return iconfiles::ProgramWithManyIcons(65535); }},
    };
    testsupport::TempDir dir;
    for (const Hostile& file : files) {
        const fs::path path = dir.Path() / file.name;
        testsupport::WriteFile(path, file.build());
        // A new source for each file, made before the time is taken, so that nothing an earlier
        // lookup may have kept can shorten the next one.
        const auto icons = platform::win32::MakeShellIconSource();
        const auto start = ThreadProcessorTime();
        // The icon itself is not looked at: whether one is found or not, the time is what counts
        // here.
        static_cast<void>(icons->FirstIcon(path.string()));
        const auto took = ThreadProcessorTime() - start;
        EXPECT_LT(took, std::chrono::milliseconds(500)) << file.name << ": " << took.count() << " ms of processor time";
    }
}

TEST(ShellIconSource, AProgramOfOneGigabyteGivesItsIcon)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "large.exe";
    const iconfiles::Bytes exact = iconfiles::SolidBitmap(32, 32, 0xFF00FF00u);
    testsupport::WriteFile(path, iconfiles::WritePe({{3, 1, {}, exact}, {14, 1, {}, iconfiles::IconGroup({{1, exact}})}}).bytes);
    std::error_code error;
    // Grows the file to 2^30 bytes without writing them. The form with an error code does not
    // throw, so a disk that is too small leads to a skip.
    fs::resize_file(path, std::uintmax_t{1} << 30, error);
    if (error) {
        GTEST_SKIP() << "cannot make a file of 1 GB here";
    }
    // Time on the clock this time, since waiting for the disk to deliver a gigabyte would hardly
    // show in the processor's time.
    const auto start = std::chrono::steady_clock::now();
    const auto icon = platform::win32::MakeShellIconSource()->FirstIcon(path.string());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    ASSERT_NE(icon, nullptr);
    // The green given to the bitmap above shows that this is the file's own icon and not a general
    // one for programs.
    EXPECT_EQ(icon->At(16, 16), 0xFF00FF00u);
}

TEST(ShellLinkShortcutReader, ReadsLinksAndLeavesOtherFilesAlone)
{
    const auto reader = platform::win32::MakeShellLinkShortcutReader();
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.Path() / "tool.exe", "MZ");
    testsupport::WriteFile(dir.Path() / "broken.lnk", "not a link at all");
    EXPECT_EQ(reader->Resolve((dir.Path() / "tool.exe").string()).kind, platform::ShortcutResult::Kind::NotShortcut);
    // Whether the text counts as damaged or as no shortcut is left open; it must just not yield a
    // target. The missing link below is held to Damaged.
    EXPECT_NE(reader->Resolve((dir.Path() / "broken.lnk").string()).kind, platform::ShortcutResult::Kind::Target);
    EXPECT_EQ(reader->Resolve((dir.Path() / "missing.lnk").string()).kind, platform::ShortcutResult::Kind::Damaged);

    const fs::path fixture = fs::path(MASCOT_LNK_FIXTURES) / "microsoft_example.lnk";
    if (!fs::exists(fixture)) {
        // Placed after the checks that need no sample, so those have run even where the samples
        // are absent.
        GTEST_SKIP() << "no shortcut samples here";
    }
    // The samples are stored as base64 text; the reader gets the real bytes.
    std::ifstream in(fixture, std::ios::binary);
    // The extra parentheses around the first iterator make this a variable; without them the line
    // would declare a function.
    const std::string encoded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testsupport::WriteFile(dir.Path() / "example.lnk", testsupport::DecodeBase64(encoded).value());
    const platform::ShortcutResult example = reader->Resolve((dir.Path() / "example.lnk").string());
    ASSERT_EQ(example.kind, platform::ShortcutResult::Kind::Target) << example.error;
    EXPECT_EQ(example.target, "C:\\test\\a.txt");
}

TEST(ShellLinkShortcutReader, TargetsWrittenWithVariablesAreExpanded)
{
    const auto reader = platform::win32::MakeShellLinkShortcutReader();
    testsupport::TempDir dir;
    wchar_t windir[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"windir", windir, MAX_PATH);
    // The call returns 0 for a variable that is not set, and the size it needs when the buffer is
    // too small, so both bounds must hold before the text is used.
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));

    linktest::LinkParts parts;
    // The two spellings name different files, so the result shows which was taken: the second,
    // which can hold the Japanese name.
    parts.extraBlocks = {linktest::EnvironmentBlock("%windir%\\system32\\x.exe", "%windir%\\system32\\表示.exe")};
    testsupport::WriteFile(dir.Path() / "variables.lnk", linktest::WriteLink(parts).bytes);
    const platform::ShortcutResult result = reader->Resolve((dir.Path() / "variables.lnk").string());
    ASSERT_EQ(result.kind, platform::ShortcutResult::Kind::Target) << result.error;
    EXPECT_EQ(result.target, platform::win32::Narrow(windir) + "\\system32\\表示.exe");

    parts.extraBlocks = {linktest::EnvironmentBlock("", "%no_such_variable_here%\\x.exe")};
    testsupport::WriteFile(dir.Path() / "unknown.lnk", linktest::WriteLink(parts).bytes);
    // A variable that is not set stays in the target as written, percent signs included, and the
    // link still yields a target.
    EXPECT_EQ(reader->Resolve((dir.Path() / "unknown.lnk").string()).target, "%no_such_variable_here%\\x.exe");
}

// A file on the Desktop is an item of its own in a link's item list; the
// reader spells it from this user's Desktop, as the shell does.
TEST(ShellLinkShortcutReader, AFileOnTheDesktopIsUnderThisUsersDesktop)
{
    PWSTR desktop = nullptr;
    ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop)));
    // Copied before the shell's buffer is released below; that buffer belongs to the caller and
    // goes back through CoTaskMemFree.
    const std::string desktopPath = platform::win32::Narrow(desktop);
    ::CoTaskMemFree(desktop);

    linktest::LinkParts parts;
    // The entry carries a short name and a long one; the target is expected to use the long one.
    parts.items = std::vector<linktest::Bytes>{linktest::FileEntry("8A3E~1.TXT", "メモ帳.txt", false)};
    // A contradicting path: another user's Desktop, with question marks for the characters it
    // could not hold. The expected target shows that the item list wins over it.
    parts.linkInfo = linktest::LinkInfoParts{.localBasePath = linktest::Bytes("C:\\Users\\someone\\Desktop\\???.txt")};
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.Path() / "desktop.lnk", linktest::WriteLink(parts).bytes);
    const auto reader = platform::win32::MakeShellLinkShortcutReader();
    const platform::ShortcutResult result = reader->Resolve((dir.Path() / "desktop.lnk").string());
    ASSERT_EQ(result.kind, platform::ShortcutResult::Kind::Target) << result.error;
    EXPECT_EQ(result.target, desktopPath + "\\メモ帳.txt");
}

// A shortcut whose own name holds an unpaired surrogate (NTFS allows one): the
// name as a drop gives it spells the file again, so the link is read.
TEST(ShellLinkShortcutReader, ALinkWhoseNameHoldsAnUnpairedSurrogateIsRead)
{
    testsupport::TempDir dir;
    // 0xDC00 is the second half of a surrogate pair with no first half before it, so the name is
    // not valid UTF-16.
    const std::wstring name = dir.Path().wstring() + L"\\a" + wchar_t{0xDC00} + L".lnk";
    const std::string bytes = linktest::WriteLink({.linkInfo = linktest::LinkInfoParts{.localBasePath = "C:\\a.exe"}}).bytes;
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        GTEST_SKIP() << "this file system takes no such name";
    }
    DWORD written = 0;
    // The outcome is kept so that the handle is closed before the assertion can leave the test. It
    // must also be closed before Resolve, since the file was opened without sharing.
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    ASSERT_TRUE(ok);
    const std::string dropped = platform::win32::NarrowExact(name);
    // Makes sure that the two conversions differ for this name; if they agreed, reading the link
    // would say nothing about the exact spelling.
    ASSERT_NE(dropped, platform::win32::Narrow(name));
    const platform::ShortcutResult result = platform::win32::MakeShellLinkShortcutReader()->Resolve(dropped);
    EXPECT_EQ(result.kind, platform::ShortcutResult::Kind::Target) << result.error;
    EXPECT_EQ(result.target, "C:\\a.exe");
    ::DeleteFileW(name.c_str());
}

}  // namespace
