// The shell link reader on links written here, field by field: where the target
// comes from, what is left out of it, and how damage is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

#include "ShellLinkWriter.h"
#include "ShellLink.h"

namespace {

using namespace linktest;
using formats::ShellLinkTarget;
using Kind = ShellLinkTarget::Kind;

// The span only borrows: the Bytes must outlive the call that gets it. A temporary such as
// WriteLink(parts).bytes lives to the end of the full expression, which is long enough for Read.
std::span<const std::uint8_t> AsBytes(const Bytes& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Leaves the decoder, the variable expander and the folder locator at their defaults: narrow text
// is read as Windows-1252, %VARIABLES% stay as written, and items that start at a user's folder
// spell no path.
ShellLinkTarget Read(const Bytes& bytes) { return formats::ReadShellLink(AsBytes(bytes)); }

// Gives the fields before a target is chosen from them. EXPECT is used because gtest's ASSERT
// macros need a void function; after a failure the caller still gets a link, so tests check its
// optional fields before using them.
formats::ShellLink Parse(const Bytes& bytes)
{
    const formats::ShellLinkParse parse = formats::ParseShellLink(AsBytes(bytes));
    EXPECT_EQ(parse.status, formats::ShellLinkParse::Status::Link) << parse.error;
    return parse.link;
}

// Computer, drive, folder, file: the order in which an item list spells a full path. The last
// argument of FileEntry is false for a file; left out, the entry is a folder.
std::vector<Bytes> NotepadItems()
{
    return {ComputerRoot(), Drive("C:\\"), FileEntry("Windows", "Windows"), FileEntry("notepad.exe", "notepad.exe", false)};
}

// Items and LinkInfo name the same file, so a test that adds other fields gets the same target
// whichever source wins. Other tests compute offsets from this layout (no strings, no extra
// blocks), so additions belong in the test, not here.
LinkParts NotepadLink()
{
    LinkParts parts;
    parts.items = NotepadItems();
    parts.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Windows\\notepad.exe")};
    return parts;
}

// With no arguments the target is the bare path; the quotes come only when arguments follow.
TEST(ShellLink, PlainTargetFromLinkInfoAndItems)
{
    const ShellLinkTarget result = Read(WriteLink(NotepadLink()).bytes);
    EXPECT_EQ(result.kind, Kind::Target);
    EXPECT_EQ(result.target, "C:\\Windows\\notepad.exe");
    EXPECT_TRUE(result.error.empty());
}

// Where each source alone leads, and which wins when they disagree.
TEST(ShellLink, TargetSourcesInOrderOfTrust)
{
    const Bytes sjisBase("C:\\\x83\x81\x83\x82\\", 7);  // "C:\メモ\" in Shift_JIS
    struct Case {
        const char* what;
        LinkParts parts;
        const char* target;
    };
    // The items lie on D: and LinkInfo on C:, so the result shows which source won. The narrow
    // suffix "?" stands beside a Unicode one, which has to be taken in its place.
    const LinkParts unicodeInfo{
        .items = std::vector<Bytes>{ComputerRoot(), Drive("D:\\"), FileEntry("OTHER", "other")},
        .linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\"),
                                 .commonPathSuffix = Bytes("?"),
                                 .localBasePathUnicode = Wide("C:\\ユーザー\\"),
                                 .commonPathSuffixUnicode = Wide("メモ 帳.txt")},
    };
    // An empty long name leaves the item only its short name OTHER. That alone moves the items
    // below the Unicode LinkInfo, whose base and suffix join to C:\ユーザー\メモ 帳.txt.
    LinkParts unicodeInfoOverShortItems = unicodeInfo;
    unicodeInfoOverShortItems.items = std::vector<Bytes>{ComputerRoot(), Drive("D:\\"), FileEntry("OTHER", "")};
    // The field for a relative path can hold a full one, and then it counts as a source. The
    // narrow half of the environment block has "?" for é, so only its Unicode half can give the
    // expected text.
    const LinkParts environmentOverRelative{
        .relativePath = "C:\\Caf\xC3\xA9\\relative",
        .extraBlocks = {EnvironmentBlock("C:\\Caf?\\env", "C:\\Café\\env")},
    };
    // The second byte of ソ in Shift_JIS is 0x5C, the backslash. Read as Windows-1252 the base
    // becomes C:\ƒ\ƒtƒg\x.exe, a well-formed path with a folder too many, and nothing in it shows
    // the mistake. That is why narrow text ranks below a full relative path.
    const LinkParts relativeOverNarrowInfo{
        .linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\\x83\x5C\x83\x74\x83\x67\\x.exe")},
        .relativePath = "C:\\ソフト\\表示.exe",
    };
    const LinkParts itemsOverNarrowInfo{
        .items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("8B2A~1", "メモ"),
                                    FileEntry("MEMO~1.EXE", "メモ 帳.exe", false)},
        .linkInfo = LinkInfoParts{.localBasePath = sjisBase, .commonPathSuffix = Bytes("x.exe")},
    };
    // Plain ASCII reads the same in either code page used here, so this narrow path is exact,
    // while PROGRA~1 and APP.EXE are only short aliases.
    const LinkParts asciiInfoOverShortItems{
        .items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("PROGRA~1", ""), FileEntry("APP.EXE", "", false)},
        .linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Program Files\\App.exe")},
    };
    // Byte 0xE9 is é in Windows-1252. Even a path that depends on the code page is preferred to
    // the alias CAFE~1, as long as no character was lost.
    const LinkParts narrowInfoOverShortItems{
        .items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("CAFE~1", "")},
        .linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Caf\xE9")},
    };
    // Read expands nothing, so the environment path still holds a variable and is the last choice;
    // even a short name is a real path.
    const LinkParts shortItemsOverEnvironment{
        .items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("PROGRA~1", "")},
        .extraBlocks = {EnvironmentBlock("%ProgramFiles%", "%ProgramFiles%")},
    };
    // The same kind of block without a % variable is already a full Unicode path and ranks above
    // narrow LinkInfo. The place of an environment path thus depends on its content, not only on
    // the block it comes from.
    const LinkParts environmentWithoutVariables{
        .linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Caf\xE9")},
        .extraBlocks = {EnvironmentBlock("C:\\Caf?\\env", "C:\\Café\\env")},
    };
    // Each row sets two sources against each other. Together they give two chains: long item
    // names, Unicode LinkInfo, short item names; and Unicode environment path without variables,
    // full relative path, narrow LinkInfo, short item names, path with variables. A change to the
    // ranking has to keep both.
    const Case cases[] = {
        {"long item names beat Unicode LinkInfo", unicodeInfo, "D:\\other"},
        {"Unicode LinkInfo beats short item names", unicodeInfoOverShortItems, "C:\\ユーザー\\メモ 帳.txt"},
        {"a Unicode environment path beats a full relative path", environmentOverRelative, "C:\\Café\\env"},
        {"a full relative path beats narrow LinkInfo", relativeOverNarrowInfo, "C:\\ソフト\\表示.exe"},
        {"long item names beat narrow LinkInfo", itemsOverNarrowInfo, "C:\\メモ\\メモ 帳.exe"},
        {"ASCII LinkInfo beats short item names", asciiInfoOverShortItems, "C:\\Program Files\\App.exe"},
        {"narrow LinkInfo beats short item names", narrowInfoOverShortItems, "C:\\Café"},
        {"short item names beat %VARIABLES%", shortItemsOverEnvironment, "C:\\PROGRA~1"},
        {"a Unicode environment path without variables beats narrow LinkInfo", environmentWithoutVariables,
         "C:\\Café\\env"},
    };
    for (const Case& c : cases) {
        const ShellLinkTarget result = Read(WriteLink(c.parts).bytes);
        EXPECT_EQ(result.kind, Kind::Target) << c.what << ": " << result.error;
        EXPECT_EQ(result.target, c.target) << c.what;
    }
}

// The items are the only source, so a long name looked for at the wrong place for its version
// cannot be hidden by LinkInfo: the result would be C:\LONGFO~1 or an error.
TEST(ShellLink, ExtensionBlockVersionsPlaceTheLongNameDifferently)
{
    for (const std::uint16_t version : {std::uint16_t{3}, std::uint16_t{7}, std::uint16_t{8}, std::uint16_t{9}}) {
        LinkParts parts;
        parts.items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("LONGFO~1", "Long folder name", true, version)};
        EXPECT_EQ(Read(WriteLink(parts).bytes).target, "C:\\Long folder name") << "version " << version;
    }
}

// A file or folder item as Wine's shell writes it: the narrow name with "?" for
// every character the code page lacks, then the long name in a block without
// version and signature, the block's offset as the item's last two bytes.
Bytes WineFileEntry(const std::string& narrowName, const std::string& longName, bool folder)
{
    // The body leaves out the item's own two-byte size, which comes in front of it at the end;
    // offsets within the item are therefore two more than positions in body.
    Bytes body;
    body += static_cast<char>(folder ? 0x31 : 0x32);
    body += '\0';
    Put32(body, 0);
    Put32(body, 0x199C5D95);
    Put16(body, folder ? 0x10 : 0x20);
    body += narrowName;
    body += '\0';
    if (body.size() % 2 != 0) {
        body += '\0';
    }
    const std::size_t blockAt = body.size() + 2;
    Bytes block;
    Put16(block, 0);  // size, set below
    // Zeros where a Windows extension block has its two-byte version and four-byte signature. A
    // reader that insists on the signature would pass over the long name.
    block += Bytes(6, '\0');
    Put32(block, 0x199C5D95);
    Put32(block, 0x199C5D95);
    Put32(block, 0);
    PutWide(block, Wide(longName));
    // A zero word parts the name from the offset word that follows; without it the offset would
    // read as one more character of the name.
    Put16(block, 0);
    // The offset has to be the last word, since a reader finds the block by going to the item's
    // end and following it back.
    Put16(block, static_cast<std::uint32_t>(blockAt));
    // Only now is the length known, and it counts the offset word too. For アプリ名前.exe that is 20
    // bytes of fields, 18 of name, 2 of zero and 2 of offset: 42.
    Set16(block, 0, static_cast<std::uint32_t>(block.size()));
    return Item(body + block);
}

// The LinkInfo path and the narrow item name both hold "?", so the right answer can come only from
// the wide name in the block.
TEST(ShellLink, LongNamesFromTheBlockWineWrites)
{
    LinkParts parts;
    parts.items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), WineFileEntry("Long Folder Name", "Long Folder Name", true),
                                     WineFileEntry("?????.exe", "アプリ名前.exe", false)};
    // Lossy on purpose: if the items fail, this path must not step in as the target.
    parts.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Long Folder Name\\?????.exe")};
    const ShellLinkTarget result = Read(WriteLink(parts).bytes);
    EXPECT_EQ(result.kind, Kind::Target) << result.error;
    EXPECT_EQ(result.target, "C:\\Long Folder Name\\アプリ名前.exe");

    // A block whose offset or size does not hold up leaves the narrow name.
    Bytes broken = WineFileEntry("?????.exe", "アプリ名前.exe", false);
    // Changes the low byte of the offset word, 24 to 1, which points into the item's own size
    // field instead of the block.
    broken[broken.size() - 2] = '\x01';
    parts.items->back() = broken;
    // The narrow name left over holds "?" and so does LinkInfo, so no source is fit to be a
    // target.
    EXPECT_EQ(Read(WriteLink(parts).bytes).kind, Kind::Damaged);
}

// The path is quoted because arguments follow it, and the arguments are added unchanged with their
// own quotes. Name, working directory and icon stay out of the target and are seen only through
// Parse.
TEST(ShellLink, ArgumentsFollowTheQuotedTargetAndTheWorkingDirectoryIsRead)
{
    LinkParts parts = NotepadLink();
    parts.name = "メモ帳";
    parts.workingDirectory = "C:\\Users\\太郎\\Documents";
    parts.arguments = "/p \"C:\\a b.txt\"";
    parts.iconLocation = "%SystemRoot%\\system32\\shell32.dll";
    const Bytes bytes = WriteLink(parts).bytes;
    EXPECT_EQ(Read(bytes).target, "\"C:\\Windows\\notepad.exe\" /p \"C:\\a b.txt\"");
    const formats::ShellLink link = Parse(bytes);
    // These fields are optional and are dereferenced below, so a missing one has to stop the test
    // here.
    ASSERT_TRUE(link.arguments && link.workingDirectory && link.name && link.iconLocation);
    EXPECT_EQ(link.arguments->text, "/p \"C:\\a b.txt\"");
    EXPECT_EQ(link.workingDirectory->text, "C:\\Users\\太郎\\Documents");
    EXPECT_EQ(link.name->text, "メモ帳");
    EXPECT_EQ(link.iconLocation->text, "%SystemRoot%\\system32\\shell32.dll");
}

// Wine's shell counts the terminating NUL of every string in: the text ends
// there, in Unicode and narrow strings alike, and nothing after it is read as
// part of the line.
TEST(ShellLink, StringsEndAtANulCountedIn)
{
    // The two encodings store characters of different width, so the cut at the NUL is checked in
    // both.
    for (const bool unicode : {true, false}) {
        LinkParts parts = NotepadLink();
        parts.unicodeStrings = unicode;
        // The length is given because a string built from a plain literal would stop at the NUL.
        // Here 9 is the eight characters of C:\Users and the NUL itself.
        parts.workingDirectory = std::string("C:\\Users\0", 9);
        // Eight characters, the counted NUL, "junk" and the literal's own end make 14. If the
        // reader took the stored count as the length of the text, "junk" would show up in the
        // command line.
        parts.arguments = std::string("/p x.txt\0junk", 14);
        const Bytes bytes = WriteLink(parts).bytes;
        EXPECT_EQ(Read(bytes).target, "\"C:\\Windows\\notepad.exe\" /p x.txt") << (unicode ? "Unicode" : "narrow");
        const formats::ShellLink link = Parse(bytes);
        ASSERT_TRUE(link.workingDirectory && link.arguments);
        EXPECT_EQ(link.workingDirectory->text, "C:\\Users");
        EXPECT_EQ(link.arguments->text, "/p x.txt");
    }
}

// LinkInfo and the string fields take separate ways into the target, so both hold bytes outside
// ASCII: 0xE9 is é and 0x80 is € in Windows-1252.
TEST(ShellLink, NarrowStringsGoThroughTheGivenDecoder)
{
    LinkParts parts;
    parts.unicodeStrings = false;
    parts.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Caf\xE9\\\x80.exe")};
    parts.arguments = Bytes("-n \xE9");
    const Bytes bytes = WriteLink(parts).bytes;

    EXPECT_EQ(Read(bytes).target, "\"C:\\Café\\€.exe\" -n é");  // Windows-1252 unless told otherwise
    const formats::ShellLink link = Parse(bytes);
    ASSERT_TRUE(link.arguments);
    EXPECT_EQ(link.arguments->text, "-n é");
    // The flag tells text that went through the decoder, and may be wrong, from text stored as
    // Unicode.
    EXPECT_TRUE(link.arguments->fromAnsi);

    // The decoder sees each narrow string whole, only when it is not plain ASCII.
    const formats::AnsiDecoder marked = [](std::string_view narrow) {
        std::string text(narrow);
        std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }, '#');
        return "<" + text + ">";
    };
    EXPECT_EQ(formats::ReadShellLink(AsBytes(bytes), marked).target, "\"<C:\\Caf#\\#.exe>\" <-n #>");
}

// LinkInfo is the only source here, so the result depends on this path alone.
LinkParts NarrowLinkInfo(const Bytes& basePath)
{
    LinkParts parts;
    parts.linkInfo = LinkInfoParts{.localBasePath = basePath};
    return parts;
}

// A narrow field of a link written where the code page had no form for a
// character holds "?" in its place, and bytes a code page does not have decode
// to U+FFFD: such a path names another file, or none, and is never the target.
TEST(ShellLink, PathsThatLostCharactersAreNeverTheTarget)
{
    // An empty target means that the link has to be refused with the message for lost characters.
    struct Case {
        const char* what;
        LinkParts parts;
        std::optional<std::string> target;  // none: refused as lossy
    };
    LinkParts lossyInfoWithUnicodeItems;
    lossyInfoWithUnicodeItems.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\??\\a.exe")};
    lossyInfoWithUnicodeItems.items =
        std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("8A3E~1", "表示"), FileEntry("A.EXE", "a.exe", false)};
    LinkParts lossyInfoAndShortItems;
    lossyInfoAndShortItems.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\??\\a.exe")};
    lossyInfoAndShortItems.items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("8A3E~1", ""),
                                                      FileEntry("A.EXE", "", false)};
    // A "?" counts as a loss except in the prefix \\?\, where it belongs to the syntax of the
    // path. Bytes 0x81 and 0x8D have no character in Windows-1252 and decode to U+FFFD, which
    // counts as a loss too.
    const Case cases[] = {
        {"a question mark in narrow LinkInfo, Unicode items", lossyInfoWithUnicodeItems, "C:\\表示\\a.exe"},
        {"a question mark in narrow LinkInfo, short item names", lossyInfoAndShortItems, "C:\\8A3E~1\\A.EXE"},
        {"only a question mark", NarrowLinkInfo("C:\\??\\a.exe"), std::nullopt},
        {"only bytes that do not decode", NarrowLinkInfo("C:\\\x81\x8D\\a.exe"), std::nullopt},
        {"the long path prefix is no loss", NarrowLinkInfo("\\\\?\\C:\\a.exe"), "\\\\?\\C:\\a.exe"},
    };
    for (const Case& c : cases) {
        const ShellLinkTarget result = Read(WriteLink(c.parts).bytes);
        if (c.target) {
            EXPECT_EQ(result.kind, Kind::Target) << c.what << ": " << result.error;
            EXPECT_EQ(result.target, *c.target) << c.what;
        } else {
            EXPECT_EQ(result.kind, Kind::Damaged) << c.what << " gave " << result.target;
            // The wording is checked as well as the kind, because a link with no path at all is
            // also Damaged and the user has to be told the two apart.
            EXPECT_NE(result.error.find("正しく読み取れません"), std::string::npos) << c.what << ": " << result.error;
        }
    }
}

TEST(ShellLink, Windows1252CoversEveryByte)
{
    std::string all;
    // The counter is an int because a one-byte counter would wrap before it reached 256 and the
    // loop would not end.
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string text = formats::DecodeWindows1252(all);
    // € is byte 0x80 and ÿ is 0xFF, the two ends of the half above ASCII.
    EXPECT_NE(text.find("€"), std::string::npos);
    EXPECT_NE(text.find("ÿ"), std::string::npos);
    // The five bytes that Windows-1252 leaves undefined give one U+FFFD each. Dropping them
    // instead would hide the loss that keeps such a path from becoming a target.
    EXPECT_EQ(formats::DecodeWindows1252("\x81\x8D\x8F\x90\x9D"), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(formats::DecodeWindows1252("abc\\"), "abc\\");
}

// A folder path ends without a separator, while a drive on its own keeps its backslash: E: without
// it would mean the current folder on that drive.
TEST(ShellLink, FolderTarget)
{
    LinkParts parts;
    parts.items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("Users", "Users"), FileEntry("Public", "Public")};
    EXPECT_EQ(Read(WriteLink(parts).bytes).target, "C:\\Users\\Public");
    parts.items = std::vector<Bytes>{ComputerRoot(), Drive("E:\\")};
    EXPECT_EQ(Read(WriteLink(parts).bytes).target, "E:\\");
}

// A share takes the place of drive and base path, in LinkInfo as the net name and in the items as
// a root of its own.
TEST(ShellLink, NetworkShareTargets)
{
    struct Case {
        const char* what;
        LinkParts parts;
        const char* target;
    };
    // The reader puts in the backslash between share and suffix, and adds none when there is no
    // suffix. The device name Z: is left out of the target, since a drive mapping holds only on
    // the machine that made it.
    const Case cases[] = {
        {"share name and suffix",
         {.linkInfo = LinkInfoParts{.commonPathSuffix = Bytes("Docs\\a.txt"), .netName = Bytes("\\\\server\\share"),
                                   .deviceName = Bytes("Z:")}},
         "\\\\server\\share\\Docs\\a.txt"},
        {"Unicode share name",
         {.linkInfo = LinkInfoParts{.commonPathSuffix = Bytes("Docs"), .netName = Bytes("\\\\server\\?"),
                                   .netNameUnicode = Wide("\\\\server\\共有")}},
         "\\\\server\\共有\\Docs"},
        {"the share itself", {.linkInfo = LinkInfoParts{.netName = Bytes("\\\\server\\share")}}, "\\\\server\\share"},
        {"network items",
         {.items = std::vector<Bytes>{NetworkPlace("\\\\server\\share"), FileEntry("DOCS", "Docs"), FileEntry("A.TXT", "a.txt", false)}},
         "\\\\server\\share\\Docs\\a.txt"},
    };
    for (const Case& c : cases) {
        const ShellLinkTarget result = Read(WriteLink(c.parts).bytes);
        EXPECT_EQ(result.kind, Kind::Target) << c.what << ": " << result.error;
        EXPECT_EQ(result.target, c.target) << c.what;
    }
}

// The environment block comes second, so the reader has to step over a block of another kind by
// its size. The Unicode and narrow paths differ on purpose to show that the Unicode one is taken;
// the narrow one serves when the other is empty.
TEST(ShellLink, EnvironmentBlockAloneIsKeptUnexpanded)
{
    LinkParts parts;
    parts.extraBlocks = {OtherBlock(0xA0000003, 88), EnvironmentBlock("%ProgramFiles%\\App\\app.exe", "%ProgramFiles%\\アプリ\\app.exe")};
    EXPECT_EQ(Read(WriteLink(parts).bytes).target, "%ProgramFiles%\\アプリ\\app.exe");

    parts.extraBlocks = {EnvironmentBlock("%windir%\\notepad.exe", "")};
    EXPECT_EQ(Read(WriteLink(parts).bytes).target, "%windir%\\notepad.exe");
}

TEST(ShellLink, EnvironmentTargetsExpandedByTheGivenExpander)
{
    // Stands in for the system: it knows one variable and hands back other text unchanged, so an
    // unknown variable stays in the target and is no error.
    const formats::VariableExpander expand = [](std::string_view path) {
        std::string out(path);
        const std::string_view variable = "%windir%";
        if (const std::size_t at = out.find(variable); at != std::string::npos) {
            out.replace(at, variable.size(), "C:\\Windows");
        }
        return out;
    };
    struct Case {
        const char* what;
        LinkParts parts;
        const char* target;
    };
    // Once expanded, the path no longer ranks last and beats narrow LinkInfo. The bytes 0x95 0x5C
    // there are 表 in Shift_JIS, but in Windows-1252 they read as a bullet and a backslash.
    const Case cases[] = {
        {"the Unicode target", {.extraBlocks = {EnvironmentBlock("%windir%\\x.exe", "%windir%\\表示.exe")}},
         "C:\\Windows\\表示.exe"},
        {"the narrow target alone", {.extraBlocks = {EnvironmentBlock("%windir%\\x.exe", "")}}, "C:\\Windows\\x.exe"},
        {"an unknown variable stays", {.extraBlocks = {EnvironmentBlock("", "%nowhere%\\x.exe")}}, "%nowhere%\\x.exe"},
        {"expanded, it beats narrow LinkInfo",
         {.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Windows\\\x95\x5C.exe")},
          .extraBlocks = {EnvironmentBlock("%windir%\\?.exe", "%windir%\\表.exe")}},
         "C:\\Windows\\表.exe"},
        {"with its arguments", {.arguments = "/a", .extraBlocks = {EnvironmentBlock("", "%windir%\\x.exe")}},
         "\"C:\\Windows\\x.exe\" /a"},
    };
    for (const Case& c : cases) {
        const Bytes bytes = WriteLink(c.parts).bytes;
        const ShellLinkTarget result = formats::ReadShellLink(AsBytes(bytes), formats::DecodeWindows1252, expand);
        EXPECT_EQ(result.kind, Kind::Target) << c.what << ": " << result.error;
        EXPECT_EQ(result.target, c.target) << c.what;
    }
}

// One unusable item voids the whole list. Several lists begin with a valid computer and drive, and
// stopping at the bad item would give C:\, a real place but not the link's target.
TEST(ShellLink, ItemsThatSpellNoPathFallBack)
{
    struct Case {
        const char* what;
        std::vector<Bytes> items;
    };
    // The literal "a\x01" "b" is split because a hex escape takes in all hex digits that follow,
    // and b is one. Lengths are given where the bytes hold NULs.
    const Case cases[] = {
        {"a root that is not the computer", {UsersRoot(), FileEntry("Desktop", "Desktop")}},
        {"a file item before any drive", {FileEntry("Desktop", "Desktop")}},
        {"a control character in a name", {ComputerRoot(), Drive("C:\\"), FileEntry("A", std::string("a\x01" "b"))}},
        {"a wildcard in a name", {ComputerRoot(), Drive("C:\\"), FileEntry("A", "a*b")}},
        {"an item of an unknown kind", {ComputerRoot(), Drive("C:\\"), Item(Bytes("\x61\x00\x00\x00", 4))}},
        {"a drive item without its name", {ComputerRoot(), Item(Bytes("\x2E\x80", 2) + Bytes(16, '\x11'))}},
    };
    // Read twice: alone the items have to give an error, and with a LinkInfo path beside them that
    // path has to be taken, so bad items do not spoil a good source.
    for (const Case& c : cases) {
        LinkParts parts;
        parts.items = c.items;
        EXPECT_EQ(Read(WriteLink(parts).bytes).kind, Kind::Damaged) << c.what;
        parts.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\fallback")};
        EXPECT_EQ(Read(WriteLink(parts).bytes).target, "C:\\fallback") << c.what;
    }
}

// Item lists are relative to the Desktop: a file on it is an item of its own,
// and the user's files and the folders the computer shows are roots of their
// own. They are spelled from the folders of the user who reads the link.
TEST(ShellLink, ItemListsThatStartAtAFolderOfTheUser)
{
    const formats::FolderId downloads = formats::GuidBytes("374DE290-123F-4565-9164-39C4925E467B");
    // Plays the system's table of folders. An id it does not know gives no value, and a list that
    // starts there then spells no path.
    const formats::FolderLocator locate = [&](const formats::FolderId& id) -> std::optional<std::string> {
        if (id == formats::kDesktopFolder) {
            return "C:\\Users\\太郎\\Desktop";
        }
        if (id == formats::kProfileFolder) {
            return "C:\\Users\\太郎";
        }
        // Ends in a separator on purpose: joined with a.txt the result has to be D:\文書\a.txt, with
        // one backslash and not two.
        if (id == formats::kDocumentsFolder) {
            return "D:\\文書\\";
        }
        if (id == downloads) {
            return "C:\\Users\\太郎\\Downloads";
        }
        return std::nullopt;
    };
    // As Windows writes a file on the Desktop: the narrow LinkInfo path lost the
    // name, the items hold it.
    const LinkInfoParts lossyInfo{.localBasePath = Bytes("C:\\Users\\??\\Desktop\\???.txt")};
    // Used in two rows: as the first item it is a valid root, after the computer it is not.
    const Bytes usersFiles = RootFolder(0x44, formats::GuidBytes("59031A47-3F72-44A7-89C5-5595FE6B30EE"));
    struct Case {
        const char* what;
        std::vector<Bytes> items;
        std::optional<std::string> target;  // none: the items spell no path
    };
    // The locator knows Downloads only by its known folder id, so the row with the class id passes
    // only if the reader maps one to the other. The rows without a target fix the order of items:
    // a computer folder comes directly after the computer, and a root or a drive cannot follow a
    // place already chosen.
    const Case cases[] = {
        {"a file on the Desktop", {FileEntry("8A3E~1.TXT", "メモ帳.txt", false)}, "C:\\Users\\太郎\\Desktop\\メモ帳.txt"},
        {"a folder on the Desktop and a file in it", {FileEntry("TOOLS", "ツール"), FileEntry("A.EXE", "a.exe", false)},
         "C:\\Users\\太郎\\Desktop\\ツール\\a.exe"},
        {"the computer's Desktop folder",
         {ComputerRoot(), ComputerFolder(formats::kDesktopFolder), FileEntry("8A3E~1.TXT", "メモ帳.txt", false)},
         "C:\\Users\\太郎\\Desktop\\メモ帳.txt"},
        {"the computer's Downloads by its known folder id", {ComputerRoot(), ComputerFolder(downloads)},
         "C:\\Users\\太郎\\Downloads"},
        {"the computer's Downloads by its class id",
         {ComputerRoot(), ComputerFolder(formats::GuidBytes("088E3905-0323-4B02-9826-5D99428E115E")),
          FileEntry("SETUP.EXE", "setup.exe", false)},
         "C:\\Users\\太郎\\Downloads\\setup.exe"},
        {"the user's files, delegate items under them",
         {usersFiles, DelegateEntry("AppData", "AppData"), FileEntry("Roaming", "Roaming"), FileEntry("APP~1", "アプリ")},
         "C:\\Users\\太郎\\AppData\\Roaming\\アプリ"},
        {"the Desktop as a root", {RootFolder(0x00, formats::GuidBytes("00021400-0000-0000-C000-000000000046")),
                                   FileEntry("A.EXE", "a.exe", false)},
         "C:\\Users\\太郎\\Desktop\\a.exe"},
        {"My Documents, whose path ends in a separator",
         {RootFolder(0x48, formats::GuidBytes("450D8FBA-AD25-11D0-98A8-0800361B1103")), FileEntry("A.TXT", "a.txt", false)},
         "D:\\文書\\a.txt"},
        {"a computer folder the system does not know",
         {ComputerRoot(), ComputerFolder(formats::GuidBytes("0DB7E03F-FC29-4DC6-9020-FF41B59E513A")),
          FileEntry("A.TXT", "a.txt", false)},
         std::nullopt},
        {"a computer folder after a drive", {ComputerRoot(), Drive("C:\\"), ComputerFolder(downloads)}, std::nullopt},
        {"a computer folder without the computer", {ComputerFolder(downloads)}, std::nullopt},
        {"the user's files after the computer", {ComputerRoot(), usersFiles}, std::nullopt},
        {"a drive inside the Desktop", {FileEntry("TOOLS", "ツール"), Drive("C:\\")}, std::nullopt},
    };
    for (const Case& c : cases) {
        LinkParts parts;
        parts.items = c.items;
        parts.linkInfo = lossyInfo;
        const Bytes bytes = WriteLink(parts).bytes;
        // The items are the only usable source here, because the LinkInfo path has lost its
        // characters; a target proves that they were spelled through the locator.
        const ShellLinkTarget result = formats::ReadShellLink(AsBytes(bytes), formats::DecodeWindows1252, {}, locate);
        if (c.target) {
            EXPECT_EQ(result.kind, Kind::Target) << c.what << ": " << result.error;
            EXPECT_EQ(result.target, *c.target) << c.what;
        } else {
            EXPECT_EQ(result.kind, Kind::Damaged) << c.what << " gave " << result.target;
        }
        // Without the user's folders only the LinkInfo path is left, and it lost the name.
        EXPECT_EQ(Read(bytes).kind, Kind::Damaged) << c.what;
        // With an intact LinkInfo path the link is readable again without a locator, so unknown
        // folders cost the item list but not the link.
        parts.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Users\\Taro\\Desktop\\memo.txt")};
        EXPECT_EQ(Read(WriteLink(parts).bytes).target, "C:\\Users\\Taro\\Desktop\\memo.txt") << c.what;
    }
    // The ids as Windows stores them (from a link of Windows 10).
    const Bytes stored("\x3A\xCC\xBF\xB4\x2C\xDB\x4C\x42\xB0\x29\x7F\xE9\x9A\x87\xC6\x41", 16);
    // Compared byte by byte because a GUID's first three fields are stored low byte first, unlike
    // its written form. An id in written order would match no item in a real link.
    EXPECT_EQ(Bytes(reinterpret_cast<const char*>(formats::kDesktopFolder.data()), 16), stored);
}

// The computer alone is a valid root but spells no path, so the link is well formed and still has
// no target.
TEST(ShellLink, NoPathAtAllIsDamagedWithAMessage)
{
    LinkParts parts;
    parts.items = std::vector<Bytes>{ComputerRoot()};
    const ShellLinkTarget result = Read(WriteLink(parts).bytes);
    EXPECT_EQ(result.kind, Kind::Damaged);
    EXPECT_FALSE(result.error.empty());

    // A path relative to the link's folder, which the bytes do not tell.
    parts.relativePath = "..\\App\\app.exe";
    // Unlike a full path in the same field, one that starts with ".." needs the link's own folder,
    // which the reader is not given.
    EXPECT_EQ(Read(WriteLink(parts).bytes).kind, Kind::Damaged);
}

TEST(ShellLink, OtherFilesAreNotShortcuts)
{
    Bytes wrongClass = WriteLink(NotepadLink()).bytes;
    // Bytes 4 to 19 of the header hold the class id and the first four its size, 0x4C. One wrong
    // byte in either means another kind of file, which is told apart from a damaged link.
    wrongClass[10] = 'x';
    Bytes wrongSize = WriteLink(NotepadLink()).bytes;
    wrongSize[0] = 0x4D;
    for (const Bytes& bytes : {Bytes(), Bytes("L"), Bytes("[Desktop Entry]\nExec=x\n"), Bytes("MZ\x90\x00", 4), wrongClass, wrongSize}) {
        EXPECT_EQ(Read(bytes).kind, Kind::NotLink);
    }
}

// Every size and offset that points outside its structure.
TEST(ShellLink, DamagedStructuresAreReported)
{
    const WrittenLink good = WriteLink(NotepadLink());
    const std::size_t idListAt = 0x4C;
    const std::size_t firstItemAt = idListAt + 2;
    // Counted back from the end: the last 4 bytes are the closing block, and LinkInfo comes right
    // before it. This holds only while NotepadLink has no strings and no extra blocks.
    const std::size_t linkInfoAt = good.bytes.size() - 4 - LinkInfo(*NotepadLink().linkInfo).size();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Offsets 12, 16 and 24 in LinkInfo are the fields for the volume id, the base path and the
    // suffix; they count from the start of LinkInfo, so 0x400 lies outside this small one. The
    // huge values also catch bounds checks whose sum could wrap around.
    const Case cases[] = {
        {"ID list longer than the file", [&](Bytes& b) { Set16(b, idListAt, 0xFFF0); }},
        {"ID list shorter than its items", [&](Bytes& b) { Set16(b, idListAt, 10); }},
        {"item of size 1", [&](Bytes& b) { Set16(b, firstItemAt, 1); }},
        {"item past the list", [&](Bytes& b) { Set16(b, firstItemAt, 0x7000); }},
        {"LinkInfo larger than the file", [&](Bytes& b) { Set32(b, linkInfoAt, 0x10000); }},
        {"LinkInfo smaller than its header", [&](Bytes& b) { Set32(b, linkInfoAt, 8); }},
        {"LinkInfo header larger than LinkInfo", [&](Bytes& b) { Set32(b, linkInfoAt + 4, 0x400); }},
        {"base path offset outside LinkInfo", [&](Bytes& b) { Set32(b, linkInfoAt + 16, 0x400); }},
        {"suffix offset outside LinkInfo", [&](Bytes& b) { Set32(b, linkInfoAt + 24, 0xFFFFFFFF); }},
        {"volume id offset outside LinkInfo", [&](Bytes& b) { Set32(b, linkInfoAt + 12, 0x7FFFFFFF); }},
        {"base path without its NUL", [&](Bytes& b) {
             // The base path ends right before the empty suffix. The suffix offset is cleared so
             // that the suffix itself is not what fails, then both NULs are overwritten, so the
             // base path would run on past its end. The cast keeps a byte above 0x7F from turning
             // negative.
             const std::size_t suffixAt = linkInfoAt + static_cast<std::uint8_t>(b[linkInfoAt + 24]);
             Set32(b, linkInfoAt + 24, 0);
             b[suffixAt - 1] = 'x';
             b[suffixAt] = 'y';
         }},
        {"string count past the end", [&](Bytes& b) {
             // Flag 0x04 announces a name string. Its count of 0x40 characters is put in before
             // the closing block, so only four bytes follow where at least 64 are needed.
             Set32(b, 20, static_cast<std::uint8_t>(b[20]) | 0x04);
             b.insert(b.size() - 4, Bytes("\x40\x00", 2));
         }},
        {"extra block of size 5", [&](Bytes& b) { Set32(b, b.size() - 4, 5); }},
        {"extra block past the end", [&](Bytes& b) { Set32(b, b.size() - 4, 0x100); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good.bytes;
        c.damage(bytes);
        const ShellLinkTarget result = Read(bytes);
        // In many of these rows the other source is still intact, and the answer has to be Damaged
        // all the same: a broken structure is reported, not worked around.
        EXPECT_EQ(result.kind, Kind::Damaged) << c.what << " gave " << result.target;
        EXPECT_FALSE(result.error.empty()) << c.what;
    }
}

// A link cut short anywhere: before the extra data every cut is damage; in the
// extra data a cut is damage unless it falls between two blocks.
TEST(ShellLink, TruncatedCopies)
{
    LinkParts parts = NotepadLink();
    parts.items->push_back(FileEntry("LONG~1.TXT", "長い名前.txt", false));
    parts.arguments = "--flag";
    parts.iconLocation = "C:\\icon.ico";
    parts.extraBlocks = {OtherBlock(0xA0000003, 88), EnvironmentBlock("x", "y")};
    const WrittenLink link = WriteLink(parts);
    // The third boundary from the end is where the extra data starts, as the link has two extra
    // blocks and the closing one. Adding or removing a block in this test means changing the 3.
    const std::size_t extraAt = link.boundaries[link.boundaries.size() - 3];

    std::vector<std::size_t> cuts(link.boundaries.begin(), link.boundaries.end());
    // The first 400 bytes are cut at each length; further on only the boundaries and their
    // neighbours are tried, where an off-by-one would show. Repeated cuts do no harm.
    for (std::size_t n = 0; n < 400 && n < link.bytes.size(); ++n) {
        cuts.push_back(n);
    }
    for (std::size_t boundary : link.boundaries) {
        cuts.push_back(boundary + 1);
        // At 0 the unsigned subtraction would wrap to the largest value, and substr would then
        // return the whole link instead of a cut one.
        if (boundary > 0) {
            cuts.push_back(boundary - 1);
        }
    }
    for (std::size_t cut : cuts) {
        const ShellLinkTarget result = Read(link.bytes.substr(0, cut));
        // Size field and class id take 20 bytes; with fewer the file cannot be recognised as a
        // link at all.
        if (cut < 20) {
            EXPECT_EQ(result.kind, Kind::NotLink) << "cut at " << cut;
        } else if (cut < extraAt) {
            EXPECT_EQ(result.kind, Kind::Damaged) << "cut at " << cut;
        } else {
            // A cut exactly between blocks loses only the closing block or whole extra blocks. The
            // reader accepts that, since items and LinkInfo are complete; a cut inside a block is
            // damage.
            const bool betweenBlocks =
                std::find(link.boundaries.begin(), link.boundaries.end(), cut) != link.boundaries.end();
            EXPECT_EQ(result.kind, betweenBlocks ? Kind::Target : Kind::Damaged) << "cut at " << cut;
        }
        if (result.kind == Kind::Damaged) {
            EXPECT_FALSE(result.error.empty());
        }
    }
}

}  // namespace
