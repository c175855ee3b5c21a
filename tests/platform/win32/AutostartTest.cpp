// Starting the Windows program at log-in: a shortcut in the Startup folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

#include "Autostart.h"
#include "win32/Win32Services.h"
#include "win32/WideText.h"

namespace {

// Turns autostart on and off in the real Startup folder of the account running the test and checks
// the disk after each step. The expected link path is worked out here from the shell's known
// folder, and the link is read back through the program's own shortcut reader.
TEST(AutostartWin32, OnPutsAShortcutToThisProgramInTheStartupFolderOffRemovesIt)
{
    PWSTR folder = nullptr;
    ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Startup, KF_FLAG_CREATE, nullptr, &folder)));
    const std::filesystem::path link = std::filesystem::path(folder) / L"mascot.lnk";
    ::CoTaskMemFree(folder);
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);

    const platform::AutostartResult on = platform::SetAutostart(true);
    ASSERT_TRUE(on.ok) << on.message;
    EXPECT_NE(on.message.find(platform::win32::Narrow(link.wstring())), std::string::npos) << on.message;
    ASSERT_TRUE(std::filesystem::exists(link));
    const platform::ShortcutResult target =
        platform::win32::MakeShellLinkShortcutReader()->Resolve(platform::win32::Narrow(link.wstring()));
    ASSERT_EQ(target.kind, platform::ShortcutResult::Kind::Target) << target.error;
    // The link must lead to the running executable, here the test program itself, so its own
    // module path is the expected target.
    EXPECT_EQ(platform::win32::Widen(target.target), std::wstring(program));

    EXPECT_TRUE(platform::SetAutostart(false).ok);
    EXPECT_FALSE(std::filesystem::exists(link));
    EXPECT_TRUE(platform::SetAutostart(false).ok) << "off with nothing to remove";
}

}  // namespace
