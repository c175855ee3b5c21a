// The Linux shortcut reader on files in a temporary folder: shell links by their
// header, desktop entries, symbolic links, and everything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "CommandOutput.h"
#include "ShellLinkWriter.h"
#include "TempDir.h"
#include "linux/LinuxServices.h"
#include "CommandLine.h"

namespace {

using platform::ShortcutResult;
using Kind = ShortcutResult::Kind;
namespace fs = std::filesystem;

// Tests put files or symbolic links into the fixture's temporary folder, pass a path to the reader
// through Resolve, and check the kind, target and error that come back. Expected command lines are
// mostly compared after formats::SplitCommandLine has cut them into words, so the reader may quote
// as it likes while the words survive. GoogleTest builds a new fixture for every test, which keeps
// folder and reader apart between tests. LANGUAGE and TERMINAL belong to the whole process, so the
// tests that set them put the old values back.
class LinuxShortcuts : public ::testing::Test {
protected:
    ShortcutResult Resolve(const fs::path& path) { return reader_->Resolve(path.string()); }
    // Returns the full path, ready for Resolve. Loops write one name again and again and count on
    // the old content being replaced. Names such as bin/tool are passed without creating bin
    // first, so WriteFile has to make the folder.
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = dir_.Path() / name;
        testsupport::WriteFile(path, bytes);
        return path;
    }

    testsupport::TempDir dir_;
    std::unique_ptr<platform::ShortcutReader> reader_ = platform::MakeLinuxShortcutReader();
};

// Sets nothing but the narrow base path, so that string alone decides the target. The bytes go in
// as given, which lets a test use code page 932 text or bytes that are no character.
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
    // Half of the link still begins like one, so the answer has to be Damaged with a message, not
    // NotShortcut.
    const ShortcutResult cut = Resolve(Write("cut.lnk", link.substr(0, link.size() / 2)));
    EXPECT_EQ(cut.kind, Kind::Damaged);
    EXPECT_FALSE(cut.error.empty());
}

// Narrow strings of a link are read as code page 932.
TEST_F(LinuxShortcuts, NarrowLinkTextIsShiftJis)
{
    // In code page 932 the bytes 83 81 are メ, 83 82 are モ and 92 A0 are 帳. The target comes back
    // as UTF-8.
    const std::string link = linktest::WriteLink(NarrowLink("C:\\\x83\x81\x83\x82\\\x92\xA0.exe")).bytes;
    EXPECT_EQ(Resolve(Write("memo.lnk", link)).target, "C:\\メモ\\帳.exe");
    // A byte that is no character there leaves no path that names the file: the dialog says so.
    const std::string bad = linktest::WriteLink(NarrowLink("C:\\\x85\xFF.exe")).bytes;
    // 85 opens a two-byte character, but FF cannot be its second byte.
    const ShortcutResult result = Resolve(Write("bad.lnk", bad));
    EXPECT_EQ(result.kind, Kind::Damaged) << result.target;
    EXPECT_NE(result.error.find("正しく読み取れません"), std::string::npos) << result.error;
}

TEST_F(LinuxShortcuts, LargeFileWithLinkHeaderIsDamaged)
{
    std::string link = linktest::WriteLink(NarrowLink("C:\\a.exe")).bytes;
    // One byte more than 1 MiB, that is 1,048,577 bytes. The link at the front stays whole, so the
    // padding alone turns a Target into Damaged.
    link.resize(1024 * 1024 + 1, '\0');
    EXPECT_EQ(Resolve(Write("big.lnk", link)).kind, Kind::Damaged);
}

TEST_F(LinuxShortcuts, DesktopEntriesGiveTheirCommandLine)
{
    // The text in "what" appears in failure messages to tell the cases apart; "words" is the
    // command after quotes are resolved.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> words;
    };
    // Each Exec line ends up as plain words. In the first case %U stands for files to open; none
    // are given, so it vanishes and two words remain. %% is a literal percent sign, so %%done
    // becomes %done. Exec=other comes first in its file but sits in another group, so main wins.
    const Case cases[] = {
        {"field codes removed", "[Desktop Entry]\nType=Application\nName=Editor\nExec=gedit %U --new-window\n",
         {"gedit", "--new-window"}},
        {"no Type means an application", "[Desktop Entry]\nExec=/usr/bin/xterm -e top\n", {"/usr/bin/xterm", "-e", "top"}},
        {"quoted program with spaces", "[Desktop Entry]\nExec=\"/opt/My App/run\" --title \"a 'b'\" %f\n",
         {"/opt/My App/run", "--title", "a 'b'"}},
        {"Japanese names", "[Desktop Entry]\nName=メモ\nExec=/opt/メモ帳/起動 %%done\n", {"/opt/メモ帳/起動", "%done"}},
        {"only the main group counts", "[Desktop Action New]\nExec=other\n[Desktop Entry]\nExec=main\n", {"main"}},
        {"a program found by TryExec", "[Desktop Entry]\nTryExec=sh\nExec=sh -c true\n", {"sh", "-c", "true"}},
        {"Terminal=true starts it in the user's terminal", "[Desktop Entry]\nTerminal=true\nExec=htop --tree\n",
         {"x-terminal-emulator", "-e", "htop", "--tree"}},
    };
    for (const Case& c : cases) {
        const ShortcutResult result = Resolve(Write("app.desktop", c.text));
        // An assertion, because the words of a failed result would say nothing; the message names
        // the case and the reader's error.
        ASSERT_EQ(result.kind, Kind::Target) << c.what << ": " << result.error;
        // The program starter splits the line back into the same words.
        EXPECT_EQ(formats::SplitCommandLine(result.target), c.words) << c.what << ": " << result.target;
    }
    // Splitting would hide needless quotes, so this compares the raw text: words without special
    // characters stay unquoted.
    EXPECT_EQ(Resolve(Write("plain.desktop", "[Desktop Entry]\nExec=xclock -digital\n")).target, "xclock -digital");
}

// An environment variable set for as long as it lives, then put back.
class ScopedVariable {
public:
    // Keeps the name as a pointer without copying it, so the string must outlive the object; a
    // literal does.
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        // The value is copied before setenv runs, because changing the variable may invalidate the
        // pointer getenv returned.
        if (const char* saved = std::getenv(name)) {
            saved_ = saved;
        }
        setenv(name, value, 1);
    }
    ~ScopedVariable()
    {
        // An empty optional means the variable did not exist. It is then removed, since setting it
        // to an empty string would leave a different environment behind.
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps after someone else had set it.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// GLib's reading of the same file, as the desktop runs it: its field codes
// expanded as GLib's desktop-app-info expands them when started without files
// (name, icon and path put in by GLib's own shell quoting), then split by GLib's
// shell rules. Empty when python3-gi is not installed.
std::vector<std::string> GlibArgv(const fs::path& entry)
{
    // The loop reads Exec once from left to right and does not look at its own output again:
    // "100%% %%k end%" becomes "100% %k end%", not the path. Codes missing from the table expand
    // to nothing, and a lone % at the very end is kept. Words are joined by NUL because they may
    // hold blanks themselves.
    const std::string script =
        "import sys\n"
        "try:\n"
        "    import gi; gi.require_version('Gio', '2.0'); from gi.repository import Gio, GLib\n"
        "except Exception:\n"
        "    sys.exit(3)\n"
        "path = sys.argv[1]\n"
        "info = Gio.DesktopAppInfo.new_from_filename(path)\n"
        "icon = info.get_locale_string('Icon')\n"
        "codes = {'%': '%', 'c': GLib.shell_quote(info.get_name()) if info.get_name() else '',\n"
        "         'i': '--icon ' + GLib.shell_quote(icon) if icon else '', 'k': GLib.shell_quote(path)}\n"
        "line, exec_ = '', info.get_commandline()\n"
        "i = 0\n"
        "while i < len(exec_):\n"
        "    if exec_[i] == '%' and i + 1 < len(exec_):\n"
        "        line += codes.get(exec_[i + 1], ''); i += 2\n"
        "    else:\n"
        "        line += exec_[i]; i += 1\n"
        "sys.stdout.write('\\0'.join(GLib.shell_parse_argv(line)[1]))\n";
    const fs::path scriptFile = entry.parent_path() / "glib-argv.py";
    testsupport::WriteFile(scriptFile, script);
    // Both paths are quoted for the shell that runs the command. Python's own error output is
    // dropped so that it does not clutter the test log.
    const std::optional<std::string> output = testsupport::CommandOutput(
        "/usr/bin/python3 " + testsupport::ShellQuoted(scriptFile.string()) + " " + testsupport::ShellQuoted(entry.string()) +
        " 2>/dev/null");
    if (!output) {
        return {};
    }
    std::vector<std::string> words;
    // With "env\0--x", 7 characters long, the first word ends at 3, the second starts at 4 and
    // finds no NUL, so its end is clamped to 7; start becomes 8 and the loop stops. The <= keeps
    // an empty last word, and it also makes empty output give one empty word, so an empty list is
    // left to mean that there was no output to compare with.
    for (std::size_t start = 0; start <= output->size();) {
        const std::size_t end = std::min(output->find('\0', start), output->size());
        words.push_back(output->substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Every menu entry Wine writes escapes blanks and backslashes; quotes, single
// quotes inside words and field codes come from real programs' entries. (GLib
// takes only entries whose program is there, so these start programs every
// system has.)
TEST_F(LinuxShortcuts, DesktopEntriesRunWhatGlibRuns)
{
    // Backslashes are undone in three layers. Eight in the source are four in the file, two after
    // the desktop entry's string escapes and one after the shell rules, giving
    // C:\windows\command\start.exe. The four before " Menu" end as one escaped blank, which keeps
    // "Start Menu" inside a single word.
    const char* entries[] = {
        "[Desktop Entry]\nName=Notepad\nType=Application\nExec=env WINEPREFIX=\"/home/user/.wine\" wine "
        "C:\\\\\\\\windows\\\\\\\\command\\\\\\\\start.exe /Unix "
        "/home/user/.wine/dosdevices/c:/users/user/Start\\\\ Menu/Programs/notepad.lnk\nIcon=ABCD_notepad.0\n",
        "[Desktop Entry]\nType=Application\nName=Editor\nExec=env %U --new-window\n",
        "[Desktop Entry]\nType=Application\nName=Run\nExec=\"/bin/sh\" --title \"a 'b'\" %f\n",
        "[Desktop Entry]\nType=Application\nName=Echo\nExec=sh -c 'echo one  two' --x=a'b c'd %%done\n",
        "[Desktop Entry]\nType=Application\nName=Top\nExec=/usr/bin/env -e top\n",
        // %c is the name in the user's language, %i the icon after --icon, %k the entry itself.
        "[Desktop Entry]\nType=Application\nName=Editor\nName[ja]=エディター\nName[ja_JP]=日本の\nName[de]=x\n"
        "Exec=env %c --title=%c \"in %c quotes\" it%%s\n",
        "[Desktop Entry]\nType=Application\nName=It's\nExec=env --name=%c\n",
        "[Desktop Entry]\nType=Application\nName=Icon\nIcon=accessories-text-editor\nIcon[ja]=メモ\nExec=env %i --x\n",
        "[Desktop Entry]\nType=Application\nName=No icon\nExec=env %i --x a%ib\n",
        "[Desktop Entry]\nType=Application\nName=Self\nExec=env --file=%k %k\n",
        "[Desktop Entry]\nType=Application\nName=Rest\nExec=env %f%F %u %U %d %D %n %N %v %m 100%% %%k end%\n",
    };
    // The Python process inherits this variable, so GLib and the reader choose among the same
    // translations. ja_JP comes first: the entry with three translated names is called 日本の, and
    // Icon[ja] serves where no ja_JP icon exists. Being a local object, it restores the variable
    // even when the skip or the assertion below leaves the test early.
    const ScopedVariable language("LANGUAGE", "ja_JP.UTF-8:de");
    int index = 0;
    for (const char* text : entries) {
        const fs::path entry = Write("entry" + std::to_string(index++) + ".desktop", text);
        const std::vector<std::string> reference = GlibArgv(entry);
        // Without a reference there is nothing to compare, so the whole test is skipped at the
        // first entry.
        if (reference.empty()) {
            GTEST_SKIP() << "python3-gi is not installed";
        }
        const ShortcutResult result = Resolve(entry);
        ASSERT_EQ(result.kind, Kind::Target) << text << ": " << result.error;
        EXPECT_EQ(formats::SplitCommandLine(result.target), reference) << text << "\n gave " << result.target;
    }
}

TEST_F(LinuxShortcuts, TerminalAndDBusEntries)
{
    // With DBusActivatable and no Exec there is no command to take over, so the entry's own path
    // is handed to "gio launch".
    const fs::path dbus = Write("org.example.App.desktop", "[Desktop Entry]\nName=App\nDBusActivatable=true\n");
    EXPECT_EQ(formats::SplitCommandLine(Resolve(dbus).target),
              (std::vector<std::string>{"gio", "launch", dbus.string()}));
    const char* saved = std::getenv("TERMINAL");
    // Copied before setenv, which may invalidate the pointer; afterwards "saved" is merely tested
    // for null.
    const std::string savedTerminal = saved != nullptr ? saved : "";
    // The blank shows that the value is taken as one program name: it has to come back as the
    // single word "my term".
    setenv("TERMINAL", "my term", 1);
    const ShortcutResult result = Resolve(Write("top.desktop", "[Desktop Entry]\nTerminal=true\nExec=top\n"));
    // Put back before the check, so the variable is restored whatever the outcome.
    if (saved != nullptr) {
        setenv("TERMINAL", savedTerminal.c_str(), 1);
    } else {
        unsetenv("TERMINAL");
    }
    EXPECT_EQ(formats::SplitCommandLine(result.target), (std::vector<std::string>{"my term", "-e", "top"}));
}

TEST_F(LinuxShortcuts, DesktopEntriesWithoutAProgramAreDamaged)
{
    // The .desktop name is enough to treat these files as entries, so the failures are Damaged and
    // not NotShortcut. Several have a usable Exec line that must not be run because of Type,
    // Hidden or TryExec. The last text is built with its length, 4, as its leading NUL would
    // otherwise end it at once.
    const std::pair<const char*, std::string> cases[] = {
        {"link to a web page", "[Desktop Entry]\nType=Link\nURL=https://example.org/\nExec=never\n"},
        {"folder entry", "[Desktop Entry]\nType=Directory\nName=Games\n"},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=Nothing\n"},
        {"empty Exec", "[Desktop Entry]\nExec=\n"},
        {"Exec of field codes only", "[Desktop Entry]\nExec=%U %f\n"},
        {"no [Desktop Entry] group", "[Other]\nExec=xterm\n"},
        {"a deleted entry", "[Desktop Entry]\nHidden=true\nExec=xterm\n"},
        {"TryExec of a program that is not there", "[Desktop Entry]\nTryExec=no-such-program-here\nExec=xterm\n"},
        {"TryExec of a path that is not there", "[Desktop Entry]\nTryExec=/no/such/program\nExec=xterm\n"},
        {"not text at all", std::string("\0\x01\x02\xFF", 4)},
    };
    for (const auto& [what, text] : cases) {
        const ShortcutResult result = Resolve(Write("entry.desktop", text));
        EXPECT_EQ(result.kind, Kind::Damaged) << what << " gave " << result.target;
        EXPECT_FALSE(result.error.empty()) << what;
    }
}

TEST_F(LinuxShortcuts, SymbolicLinksAreFollowedToTheirEndAsTheSystemDoes)
{
    const fs::path program = Write("bin/tool", "#!/bin/sh\n");
    const fs::path deepTool = Write("deep/tool", "#!/bin/sh\n");
    fs::create_directories(dir_.Path() / "deep" / "inner");
    fs::create_directories(dir_.Path() / "links");
    const fs::path links = dir_.Path() / "links";
    // A relative target counts from the folder that holds the link, so this is links/../bin/tool,
    // and the expected result is the plain path bin/tool.
    fs::create_symlink("../bin/tool", links / "relative");
    fs::create_symlink(program, links / "absolute");
    fs::create_symlink("relative", links / "chain");
    // "linked/.." is deep/, where the folder link points, not links/.
    fs::create_directory_symlink("../deep/inner", links / "linked");
    // Removing "linked/.." from the text would lead here. Because this file exists, such a reading
    // gives a wrong target instead of passing unnoticed as a missing file.
    Write("links/tool", "a file beside the link, which a lexical reading would take\n");
    fs::create_symlink("linked/../tool", links / "through-a-linked-folder");
    const fs::path link = Write("x.lnk", linktest::WriteLink(NarrowLink("C:\\a.exe")).bytes);
    fs::create_symlink(link, links / "to-a-shell-link");
    Write("apps/top.desktop", "[Desktop Entry]\nType=Application\nExec=xterm -e top\n");
    fs::create_symlink("../apps/top.desktop", links / "top.desktop");
    // The kind of file is judged by the name at the end of the chain, since this link has no
    // extension of its own.
    fs::create_symlink("../apps/top.desktop", links / "desktop-entry-without-its-extension");

    const struct {
        const char* link;
        std::string target;
    } cases[] = {
        {"relative", program.string()},
        {"absolute", program.string()},
        {"chain", program.string()},
        {"through-a-linked-folder", deepTool.string()},
        {"to-a-shell-link", link.string()},  // the file itself, not what the shell link names
        {"top.desktop", "xterm -e top"},
        {"desktop-entry-without-its-extension", "xterm -e top"},
    };
    for (const auto& c : cases) {
        const ShortcutResult result = Resolve(links / c.link);
        EXPECT_EQ(result.kind, Kind::Target) << c.link << ": " << result.error;
        EXPECT_EQ(result.target, c.target) << c.link;
    }
    // A linked entry's %k is the link, the path the desktop starts it by.
    Write("apps/self.desktop", "[Desktop Entry]\nExec=env %k\n");
    // The text is read from apps/self.desktop, yet %k has to keep the path given to Resolve.
    fs::create_symlink("../apps/self.desktop", links / "self.desktop");
    EXPECT_EQ(formats::SplitCommandLine(Resolve(links / "self.desktop").target),
              (std::vector<std::string>{"env", (links / "self.desktop").string()}));
}

TEST_F(LinuxShortcuts, ALinkThatPointsNowhereIsDamaged)
{
    const fs::path links = dir_.Path() / "links";
    fs::create_directories(links);
    fs::create_symlink("../missing", links / "dangling");
    fs::create_symlink("dangling", links / "to-a-dangling-link");
    // A symbolic link may name something that does not exist yet, which is what allows the two to
    // be made in a ring.
    fs::create_symlink("loop-b", links / "loop-a");
    fs::create_symlink("loop-a", links / "loop-b");
    fs::create_symlink("itself", links / "itself");
    const struct {
        const char* link;
        const char* why;
    } cases[] = {
        {"dangling", "リンク先がありません"},
        {"to-a-dangling-link", "リンク先がありません"},
        {"loop-a", "輪になっています"},
        {"itself", "輪になっています"},
    };
    for (const auto& c : cases) {
        const ShortcutResult result = Resolve(links / c.link);
        EXPECT_EQ(result.kind, Kind::Damaged) << c.link << " gave " << result.target;
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The reason follows the shared opening: no destination, or links that form a ring.
        EXPECT_EQ(result.error.rfind("シンボリックリンクがどこも指していません", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.why), std::string::npos) << c.link << ": " << result.error;
    }
}

TEST_F(LinuxShortcuts, EverythingElseIsNotAShortcut)
{
    fs::create_directories(dir_.Path() / "folder.desktop");
    // Neither a .lnk name nor a missing file counts as damage: without a link header the answer is
    // NotShortcut. "\x7F" is a literal of its own because the E after it would be read as another
    // hex digit.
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
