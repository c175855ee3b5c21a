// The icon of a program or icon file is read by offsets: real programs and icon
// files give the icon they gave when they were read whole, reading a few KB, and
// a program of 1 GB gives its icon as a small one does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "IconFiles.h"
#include "IconReader.h"
#include "RegularFile.h"
#include "RegularFileSource.h"
#include "TempDir.h"
#include "linux/IconSearch.h"
#include "linux/IconTheme.h"

namespace {

namespace fs = std::filesystem;

// Handed to each RegularFileSource below. At 32 MiB it is 128 times kFewBytes, so the checks on
// BytesRead are the strict ones.
constexpr std::uint64_t kBudget = 32 * 1024 * 1024;
constexpr std::uint64_t kFewBytes = 256 * 1024;

// FNV-1a over the width, the height and the pixels, each as 4 little-endian bytes.
std::uint64_t Fingerprint(const image::Image& icon)
{
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            // The lowest byte goes first, so a width of 32 is mixed as 20 00 00 00. The zero bytes
            // count too, since the multiplication still changes the hash.
            hash ^= (value >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    };
    // Without the size in front, a 2x8 and a 4x4 icon of the same pixels would get one
    // fingerprint.
    mix(static_cast<std::uint32_t>(icon.width));
    mix(static_cast<std::uint32_t>(icon.height));
    for (const std::uint32_t pixel : icon.argb) {
        mix(pixel);
    }
    return hash;
}

struct RealFile {
    const char* path;
    std::uint64_t fingerprint;  // of the icon the whole file gave (without a PNG decoder)
};

// A macro and not a constant, because adjacent string literals join at compile time only when both
// are literals.
#define WINE64 "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/"
const RealFile kRealFiles[] = {
    {WINE64 "notepad.exe", 0xdeadf63f09ae81b4},
    {WINE64 "regedit.exe", 0x4aae4611b4d06580},
    {WINE64 "winecfg.exe", 0xd14bc291dbc7ce62},
    {WINE64 "winemine.exe", 0x99fcc7e0bab6c21c},
    {WINE64 "wordpad.exe", 0xfc24acfa9dd37599},
    {WINE64 "taskmgr.exe", 0xb5cfce214d0d6d66},
    {WINE64 "winefile.exe", 0x651f82efb900c802},
    {WINE64 "iexplore.exe", 0x6880f43cd2ed50e5},
    {WINE64 "shell32.dll", 0x05d9c532ce8294ff},
    {WINE64 "comctl32.dll", 0x8beba29e2bfb3cec},
    {"/usr/share/clang/scan-view-14/share/bugcatcher.ico", 0x948d4042ac0933d3},
    {"/usr/share/doc/fp-compiler/3.2.2/wince/SysInfo/sysinfo.ico", 0x6fc03987b0cc2613},
};
#undef WINE64

class RealIconFiles : public testing::TestWithParam<RealFile> {};

TEST_P(RealIconFiles, GiveTheSameIconReadingAFewKilobytes)
{
    const RealFile& c = GetParam();
    // A missing file skips the case, but an installed file that holds another icon fails it.
    if (!fs::is_regular_file(c.path)) {
        GTEST_SKIP() << c.path << " is not installed here";
    }
    platform::RegularFileSource file(c.path, kBudget);
    const auto icon = formats::ReadFirstIcon(file);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(Fingerprint(*icon), c.fingerprint);
    EXPECT_LE(file.BytesRead(), kFewBytes) << "of " << file.Size();

    // With PNG images decoded too, the same icon as from the whole file.
    const platform::FileRead whole = platform::ReadRegularFile(c.path, file.Size());
    ASSERT_TRUE(whole.Ok());
    platform::RegularFileSource again(c.path, kBudget);
    const auto byOffsets = formats::ReadFirstIcon(again, platform::IconPngDecoder({}));
    const auto fromWhole = formats::ReadFirstIcon(whole.bytes, platform::IconPngDecoder({}));
    // Both may be empty, which counts as agreement. When only one is, the test stops here, before
    // the empty one is dereferenced.
    ASSERT_EQ(byOffsets.has_value(), fromWhole.has_value());
    if (byOffsets) {
        EXPECT_EQ(Fingerprint(*byOffsets), Fingerprint(*fromWhole));
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, RealIconFiles, testing::ValuesIn(kRealFiles), [](const auto& test) {
    std::string name = fs::path(test.param.path).filename().string();
    for (char& ch : name) {
        // GoogleTest takes only letters, digits and underscores in these names, so notepad.exe
        // becomes notepad_exe. Two entries with the same file name would clash. The cast keeps
        // negative chars away from isalnum, where they are undefined.
        ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
    }
    return name;
});

TEST(LargeProgram, OfOneGigabyteGivesItsIconReadingAFewKilobytes)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "large.exe";
    // The red image comes first in the group and the green one second, so a green result shows
    // that the choice went by size and not by order.
    const iconfiles::Bytes small = iconfiles::SolidBitmap(16, 32, 0xFFFF0000u);
    const iconfiles::Bytes exact = iconfiles::SolidBitmap(32, 32, 0xFF00FF00u);
    testsupport::WriteFile(path, iconfiles::WritePe({{3, 1, {}, small}, {3, 2, {}, exact},
                                                     {14, 1, {}, iconfiles::IconGroup({{1, small}, {2, exact}})}})
                                     .bytes);
    // Growing the file with truncate leaves a hole after the program's bytes, so 1 GiB of size
    // needs hardly any disk space.
    if (::truncate(path.c_str(), 1LL << 30) != 0) {
        GTEST_SKIP() << "cannot make a sparse file here";
    }
    platform::RegularFileSource file(path.string(), kBudget);
    const auto icon = formats::ReadFirstIcon(file);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->At(16, 16), 0xFF00FF00u);
    EXPECT_LE(file.BytesRead(), 64u * 1024);

    // These folders are never created, so no desktop entry can supply the icon and it has to come
    // from the program itself.
    platform::IconSearchFolders folders;
    folders.applications = {(dir.Path() / "applications").string()};
    folders.searchPath = (dir.Path() / "bin").string();
    const auto shown = platform::MakeLinuxIconSource(folders)->FirstIcon(path.string());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->At(16, 16), 0xFF00FF00u);
}

}  // namespace
