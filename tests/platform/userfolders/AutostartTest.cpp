// The autostart entry of the Linux program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Autostart.h"
#include "AutostartLinux.h"
#include "DesktopEntry.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(AutostartEntryText, ItsExecStartsExactlyTheProgram)
{
    // The paths hold characters with a meaning in an Exec line: spaces, quotes, $, backticks,
    // backslashes, and %, which begins a field code there. Names outside ASCII have to pass
    // unchanged.
    for (const std::string program : {"/usr/bin/mascot", "/opt/my maid/mascot", "/home/u/\"odd\" $name `x`/mascot",
                                      "/home/u/100%/back\\slash/mascot", "/home/u/メイド/mascot"}) {
        const auto entry = formats::ParseDesktopEntry(platform::AutostartEntryText(program));
        ASSERT_TRUE(entry) << program;
        EXPECT_EQ(entry->Get("Type"), "Application");
        const auto command = formats::SplitDesktopExec(entry->Get("Exec"));
        ASSERT_TRUE(command) << program;
        // A full round trip: what was escaped for the entry has to come back as the same path, in
        // one piece and without arguments.
        EXPECT_EQ(command->program, program);
        EXPECT_TRUE(command->arguments.empty()) << program;
    }
}

TEST(Autostart, OnWritesAValidEntryOffRemovesIt)
{
    testsupport::TempDir dir;
    // Points the entry at a temporary folder, so the autostart settings of whoever runs the tests
    // are not touched.
    setenv("XDG_CONFIG_HOME", dir.Str().c_str(), 1);
    const fs::path entry = dir.Path() / "autostart" / "mascot.desktop";
    EXPECT_EQ(platform::AutostartEntryPath(), entry.string());

    const platform::AutostartResult on = platform::SetAutostart(true);
    ASSERT_TRUE(on.ok) << on.message;
    EXPECT_NE(on.message.find(entry.string()), std::string::npos) << "the message names the file";
    std::ifstream file(entry, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto read = formats::ParseDesktopEntry(text);
    ASSERT_TRUE(read);
    const auto command = formats::SplitDesktopExec(read->Get("Exec"));
    ASSERT_TRUE(command);
    // /proc/self/exe links to the running executable, which here is the test program itself.
    EXPECT_EQ(fs::path(command->program), fs::read_symlink("/proc/self/exe")) << "this very program";
    // The validator is an optional tool; where it is not installed, this check is left out.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0);
    }
    EXPECT_TRUE(platform::SetAutostart(true).ok) << "on again replaces the entry";

    const platform::AutostartResult off = platform::SetAutostart(false);
    EXPECT_TRUE(off.ok) << off.message;
    EXPECT_FALSE(fs::exists(entry));
    // Turning it off is about the end state: an entry that is already gone counts as success.
    EXPECT_TRUE(platform::SetAutostart(false).ok) << "off with nothing to remove";
    unsetenv("XDG_CONFIG_HOME");
}

TEST(Autostart, AFileInTheWayIsReportedWithItsName)
{
    testsupport::TempDir dir;
    setenv("XDG_CONFIG_HOME", dir.Str().c_str(), 1);
    // A plain file stands where the folder should be, so the entry cannot be written. Unlike
    // missing permissions, this also stops root.
    testsupport::WriteFile(dir.Path() / "autostart", "not a folder");
    const platform::AutostartResult on = platform::SetAutostart(true);
    EXPECT_FALSE(on.ok);
    // The message has to name the entry it could not write, not just the obstacle.
    EXPECT_NE(on.message.find((dir.Path() / "autostart" / "mascot.desktop").string()), std::string::npos) << on.message;
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
