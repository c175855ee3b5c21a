// The Linux shortcut reader on files in a temporary folder: shell links by their
// header, desktop entries, symbolic links, and everything else.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellLinkWriter.h"
#include "TempDir.h"
#include "linux/LinuxServices.h"
#include "CommandLine.h"

namespace {

using platform::ShortcutResult;
using Kind = ShortcutResult::Kind;
namespace fs = std::filesystem;

class LinuxShortcuts : public ::testing::Test {
protected:
    ShortcutResult Resolve(const fs::path& path) { return reader_->Resolve(path.string()); }
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = dir_.Path() / name;
        testsupport::WriteFile(path, bytes);
        return path;
    }

    testsupport::TempDir dir_;
    std::unique_ptr<platform::ShortcutReader> reader_ = platform::MakeLinuxShortcutReader();
};

linktest::LinkParts NarrowLink(const linktest::Bytes& basePath)
{
    linktest::LinkParts parts;
    parts.linkInfo = linktest::LinkInfoParts{.localBasePath = basePath};
    return parts;
}

TEST_F(LinuxShortcuts, ShellLinksAreKnownByTheirHeaderWhateverTheName)
{
    const std::string link = linktest::WriteLink(NarrowLink("C:\\Windows\\notepad.exe")).bytes;
    for (const char* name : {"notepad.lnk", "notepad.LNK", "no extension", "メモ帳.txt"}) {
        const ShortcutResult result = Resolve(Write(name, link));
        EXPECT_EQ(result.kind, Kind::Target) << name;
        EXPECT_EQ(result.target, "C:\\Windows\\notepad.exe") << name;
    }
    const ShortcutResult cut = Resolve(Write("cut.lnk", link.substr(0, link.size() / 2)));
    EXPECT_EQ(cut.kind, Kind::Damaged);
    EXPECT_FALSE(cut.error.empty());
}

// Narrow strings of a link are read as code page 932.
TEST_F(LinuxShortcuts, NarrowLinkTextIsShiftJis)
{
    const std::string link = linktest::WriteLink(NarrowLink("C:\\\x83\x81\x83\x82\\\x92\xA0.exe")).bytes;
    EXPECT_EQ(Resolve(Write("memo.lnk", link)).target, "C:\\メモ\\帳.exe");
    // A byte that is no character there still gives a path, with U+FFFD in its place.
    const std::string bad = linktest::WriteLink(NarrowLink("C:\\\x85\xFF.exe")).bytes;
    const ShortcutResult result = Resolve(Write("bad.lnk", bad));
    EXPECT_EQ(result.kind, Kind::Target);
    EXPECT_TRUE(result.target.starts_with("C:\\")) << result.target;
    EXPECT_NE(result.target.find("\uFFFD"), std::string::npos) << result.target;
}

TEST_F(LinuxShortcuts, LargeFileWithLinkHeaderIsDamaged)
{
    std::string link = linktest::WriteLink(NarrowLink("C:\\a.exe")).bytes;
    link.resize(1024 * 1024 + 1, '\0');
    EXPECT_EQ(Resolve(Write("big.lnk", link)).kind, Kind::Damaged);
}

TEST_F(LinuxShortcuts, DesktopEntriesGiveTheirCommandLine)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"field codes removed", "[Desktop Entry]\nType=Application\nName=Editor\nExec=gedit %U --new-window\n",
         {"gedit", "--new-window"}},
        {"no Type means an application", "[Desktop Entry]\nExec=/usr/bin/xterm -e top\n", {"/usr/bin/xterm", "-e", "top"}},
        {"quoted program with spaces", "[Desktop Entry]\nExec=\"/opt/My App/run\" --title \"a 'b'\" %f\n",
         {"/opt/My App/run", "--title", "a 'b'"}},
        {"Japanese names", "[Desktop Entry]\nName=メモ\nExec=/opt/メモ帳/起動 %%done\n", {"/opt/メモ帳/起動", "%done"}},
        {"only the main group counts", "[Desktop Action New]\nExec=other\n[Desktop Entry]\nExec=main\n", {"main"}},
    };
    for (const Case& c : cases) {
        const ShortcutResult result = Resolve(Write("app.desktop", c.text));
        ASSERT_EQ(result.kind, Kind::Target) << c.what << ": " << result.error;
        // The program starter splits the line back into the same words.
        EXPECT_EQ(formats::SplitCommandLine(result.target), c.words) << c.what << ": " << result.target;
    }
    EXPECT_EQ(Resolve(Write("plain.desktop", "[Desktop Entry]\nExec=xclock -digital\n")).target, "xclock -digital");
}

TEST_F(LinuxShortcuts, DesktopEntriesWithoutAProgramAreDamaged)
{
    const std::pair<const char*, std::string> cases[] = {
        {"link to a web page", "[Desktop Entry]\nType=Link\nURL=https://example.org/\nExec=never\n"},
        {"folder entry", "[Desktop Entry]\nType=Directory\nName=Games\n"},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=Nothing\n"},
        {"empty Exec", "[Desktop Entry]\nExec=\n"},
        {"Exec of field codes only", "[Desktop Entry]\nExec=%U %f\n"},
        {"no [Desktop Entry] group", "[Other]\nExec=xterm\n"},
        {"not text at all", std::string("\0\x01\x02\xFF", 4)},
    };
    for (const auto& [what, text] : cases) {
        const ShortcutResult result = Resolve(Write("entry.desktop", text));
        EXPECT_EQ(result.kind, Kind::Damaged) << what << " gave " << result.target;
        EXPECT_FALSE(result.error.empty()) << what;
    }
}

TEST_F(LinuxShortcuts, SymbolicLinksGiveTheirTargetMadeAbsolute)
{
    const fs::path program = Write("bin/tool", "#!/bin/sh\n");
    fs::create_directories(dir_.Path() / "links");
    fs::create_symlink("../bin/tool", dir_.Path() / "links" / "relative");
    fs::create_symlink(program, dir_.Path() / "links" / "absolute");
    fs::create_symlink("../missing", dir_.Path() / "links" / "dangling");
    const fs::path link = Write("x.lnk", linktest::WriteLink(NarrowLink("C:\\a.exe")).bytes);
    fs::create_symlink(link, dir_.Path() / "links" / "to-a-shell-link");

    EXPECT_EQ(Resolve(dir_.Path() / "links" / "relative").target, program.string());
    EXPECT_EQ(Resolve(dir_.Path() / "links" / "absolute").target, program.string());
    EXPECT_EQ(Resolve(dir_.Path() / "links" / "dangling").target, (dir_.Path() / "missing").string());
    // The link's own target, not what the file there would resolve to.
    EXPECT_EQ(Resolve(dir_.Path() / "links" / "to-a-shell-link").target, link.string());
}

TEST_F(LinuxShortcuts, EverythingElseIsNotAShortcut)
{
    fs::create_directories(dir_.Path() / "folder.desktop");
    const fs::path paths[] = {
        Write("notes.txt", "[Desktop Entry]\nExec=xterm\n"),  // a desktop entry only by its name
        Write("empty.lnk", ""),
        Write("short.lnk", "L\0\0\0"),
        Write("program", "\x7F" "ELF"),
        dir_.Path() / "folder.desktop",
        dir_.Path() / "missing.lnk",
    };
    for (const fs::path& path : paths) {
        const ShortcutResult result = Resolve(path);
        EXPECT_EQ(result.kind, Kind::NotShortcut) << path;
        EXPECT_TRUE(result.target.empty()) << path;
    }
}

}  // namespace
