// The shell link reader on real links made by Windows (shared test files, stored
// base64-encoded; the tests skip when the folder is not beside the checkout).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "Base64.h"
#include "TempDir.h"
#include "ShellLink.h"
#include "Utf8.h"

namespace {

using formats::ShellLinkTarget;
using Kind = ShellLinkTarget::Kind;

const std::filesystem::path kLinks = std::filesystem::path(MASCOT_FIXTURES_DIR) / "lnk-windows";

std::string LinkBytes(const std::string& name)
{
    const std::string stored = testsupport::ReadFile(kLinks / (name + ".lnk"));
    return testsupport::DecodeBase64(stored).value_or(stored);
}

ShellLinkTarget Read(const std::string& bytes)
{
    return formats::ReadShellLink(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

class RealLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kLinks)) {
            GTEST_SKIP() << "no shared shortcut files at " << kLinks;
        }
    }
};

// Links that hold no file path (control panel items) or whose structure runs
// past the file (a broken terminal block, a string count larger than the file).
// Installer shortcuts (a Darwin block), whose paths lead to an icon, not to the program.
const std::set<std::string> kNoTarget = {"sample3",      "unknown_target", "extra_data", "padded_cli_arguments",
                                         "darwin_block", "darwin_block_modified"};
// Links whose only paths lost characters (a narrow field with bytes its code page
// does not have): no target is better than the name of another file.
const std::set<std::string> kLossyOnly = {"decoding_error4"};

TEST_F(RealLinks, EveryLinkGivesATargetOrAnError)
{
    int links = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kLinks)) {
        if (entry.path().extension() != ".lnk") {
            continue;
        }
        ++links;
        const std::string name = entry.path().stem().string();
        const ShellLinkTarget result = Read(LinkBytes(name));
        if (kNoTarget.contains(name) || kLossyOnly.contains(name)) {
            EXPECT_EQ(result.kind, Kind::Damaged) << name;
            EXPECT_FALSE(result.error.empty()) << name;
            EXPECT_EQ(kLossyOnly.contains(name), result.error.find("正しく読み取れません") != std::string::npos)
                << name << ": " << result.error;
            continue;
        }
        EXPECT_EQ(result.kind, Kind::Target) << name << ": " << result.error;
        EXPECT_FALSE(result.target.empty()) << name;
        EXPECT_EQ(formats::utf8::Sanitize(result.target), result.target) << name;
        EXPECT_EQ(result.target.find('\0'), std::string::npos) << name;
    }
    EXPECT_GT(links, 0);
}

TEST_F(RealLinks, ExactTargets)
{
    const std::map<std::string, std::string> expected = {
        // LinkInfo, plain ASCII.
        {"microsoft_example", "C:\\test\\a.txt"},
        {"sample10", "C:\\Program Files (x86)\\HDZB_USBKEY_NEW1G\\HDZB_USBKEY_NEW1G.exe"},
        {"console_properties_block", "C:\\Windows\\SysWOW64\\WindowsPowerShell\\v1.0\\powershell.exe"},
        // LinkInfo base path and common path suffix joined.
        {"sample16", "C:\\Users\\Asus-PC\\AppData\\Roaming\\Microsoft\\Windows\\Recent"},
        {"sample17", "C:\\Users\\Asus-PC\\Downloads"},
        // No LinkInfo: the items' long names (Cyrillic К in the second).
        {"broken_link_info", "C:\\Program Files\\xt\\xt.exe"},
        {"sample7", "C:\\ProgramData\\VК_DJ\\VК_DJ.exe"},
        // Narrow LinkInfo with a Czech letter: the items' Unicode names win.
        {"network_info", "Z:\\A - LM METAL LIFT\\01.OBCHOD - BROŽURY - Prodejní a technické informace o produktech"
                         "\\ETN\\ETN-Katalog-ENG\\Katalog ETN 10_2017\\Lift-programme\\ETN-lift programme 2017.pdf"},
        // A link's arguments follow its target in double quotes: the line starts what the link starts.
        {"sample13", "\"C:\\Windows\\System32\\cmd.exe\" /c start _ & _\\DeviceManager.exe & exit"},
        {"sample14", "\"C:\\AnonymusBrowser-v2.0\\AnonymusBrowser.exe\" no_ipcheck no_resize username=05551112233 "
                     "password=123456"},
        // Damaged dates only: the target is still there.
        {"invalid_date", "E:\\Razwan Ali\\REACT NATIVE\\React-Navigation-with-drawer\\.git"},
        {"invalid_date2", "\"C:\\Windows\\system32\\cmd.exe\" /c ren cfsdaacdfawd\\*.vbss *.vbs &start "
                          "\\cfsdaacdfawd\\aiasfacoiaksf.vbs&start explorer .android_secure&exit"},
    };
    for (const auto& [name, target] : expected) {
        const ShellLinkTarget result = Read(LinkBytes(name));
        EXPECT_EQ(result.kind, Kind::Target) << name << ": " << result.error;
        EXPECT_EQ(result.target, target) << name;
    }
}

// Links whose items start at the Desktop (a folder on it), at the computer's
// Desktop or Downloads, or at the user's files, read for a user of this
// system: spelled from that user's folders, with the items' long names.
TEST_F(RealLinks, ItemListsFromTheFoldersOfTheReadingUser)
{
    const formats::FolderId downloads = formats::GuidBytes("374DE290-123F-4565-9164-39C4925E467B");
    const formats::FolderLocator locate = [&](const formats::FolderId& id) -> std::optional<std::string> {
        const std::string profile = "C:\\Users\\利用者";
        if (id == formats::kProfileFolder) {
            return profile;
        }
        if (id == formats::kDesktopFolder) {
            return profile + "\\Desktop";
        }
        if (id == downloads) {
            return profile + "\\Downloads";
        }
        return std::nullopt;
    };
    const std::map<std::string, std::string> expected = {
        {"decoding_error3", "C:\\Users\\利用者\\Desktop\\PixelMod\\Mod for Pixelmon\\Error Fix.bat"},
        {"invalid_date3", "C:\\Users\\利用者\\Desktop\\\u00A0"},  // a folder named with a no-break space
        {"sample17", "C:\\Users\\利用者\\Downloads"},
        {"sample16", "C:\\Users\\利用者\\AppData\\Roaming\\Microsoft\\Windows\\Recent"},
        {"sample", "C:\\Users\\利用者\\AppData\\Roaming\\.minecraft"},
        // Lossy without the user's files: only the item's Unicode name holds its last character.
        {"decoding_error4", "C:\\Users\\利用者\\AppData\\Local\\Temp\\MZ\u0090"},
    };
    for (const auto& [name, target] : expected) {
        const std::string bytes = LinkBytes(name);
        const ShellLinkTarget result = formats::ReadShellLink(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), formats::DecodeWindows1252, {},
            locate);
        EXPECT_EQ(result.kind, Kind::Target) << name << ": " << result.error;
        EXPECT_EQ(result.target, target) << name;
    }
}

// Narrow-only names (Cyrillic written in code page 1251) come out decoded as
// Windows-1252: wrong letters, but the ASCII parts of the path stay right.
TEST_F(RealLinks, NarrowOnlyNamesKeepTheirAsciiParts)
{
    const ShellLinkTarget result = Read(LinkBytes("decoding_error3"));
    ASSERT_EQ(result.kind, Kind::Target) << result.error;
    EXPECT_TRUE(result.target.starts_with("C:\\Users\\")) << result.target;
    EXPECT_TRUE(result.target.ends_with("\\Desktop\\PixelMod\\Mod for Pixelmon\\Error Fix.bat")) << result.target;
}

// An item whose Unicode name is garbage (control characters) is not trusted;
// the narrow LinkInfo path is taken instead.
TEST_F(RealLinks, GarbledItemNameFallsBackToLinkInfo)
{
    const ShellLinkTarget result = Read(LinkBytes("sample6"));
    ASSERT_EQ(result.kind, Kind::Target) << result.error;
    EXPECT_TRUE(result.target.starts_with("\"C:\\Youdao\\ShoppingAssistant\\ie\\4.4\\")) << result.target;
    EXPECT_NE(result.target.find(".exe\" /vendor:youdao"), std::string::npos) << result.target;
    for (char c : result.target) {
        EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    }
}

// Every real link cut at every length: an answer each time, never a crash.
TEST_F(RealLinks, TruncatedRealLinks)
{
    for (const std::string name : {"microsoft_example", "network_info", "sample", "sample7", "console_properties_block"}) {
        const std::string bytes = LinkBytes(name);
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const ShellLinkTarget result = Read(bytes.substr(0, cut));
            if (result.kind == Kind::Target) {
                EXPECT_FALSE(result.target.empty()) << name << " cut at " << cut;
            } else if (cut >= 20) {
                EXPECT_EQ(result.kind, Kind::Damaged) << name << " cut at " << cut;
            }
        }
    }
}

}  // namespace
