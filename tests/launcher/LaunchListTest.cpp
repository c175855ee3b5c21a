// The launch list file, the table of its lines, entry names and the page.
#include <string>
#include <vector>

#include "LauncherFixture.h"

namespace launchertest {
namespace {

struct ListCase {
    const char* name;
    std::string bytes;
    // Without their line endings; blank lines count as lines.
    std::vector<std::string> lines;
};

class LoadLaunchListCases : public LauncherTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LoadLaunchListCases, ReadsEveryLine)
{
    const ListCase& c = GetParam();
    WriteList(c.bytes);
    module->LoadLaunchList("00");
    // LineCount, not the size of ListLines, tells how many lines the file had. A wrong count stops
    // the test here, before the loop uses the expected lines as indexes into the table.
    ASSERT_EQ(module->LineCount, static_cast<int>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_EQ(module->ListLines[i], c.lines[i]) << "line " << i;
    }
    // The table keeps at least 500 slots even for an empty file.
    EXPECT_GE(module->ListLines.size(), 500u);
}

// CR LF, LF and CR each end a line, even mixed in one file. An ending closes a line and does not
// open another, so "\r\n" is one blank line while an empty file has none. A byte that is not valid
// UTF-8 becomes U+FFFD, the three bytes EF BF BD. The literal is split after \xff because the b
// would otherwise be read as part of the hex escape. The NUL case passes its length, 5, since a
// plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadLaunchListCases,
    ::testing::Values(ListCase{"Empty", "", {}},
                      ListCase{"OneLine", "C:\\Tools\\x.exe\r\n", {"C:\\Tools\\x.exe"}},
                      ListCase{"NoFinalNewline", "a.exe\r\nb.exe", {"a.exe", "b.exe"}},
                      ListCase{"BlankMiddleLine", "a.exe\r\n\r\nc.exe\r\n", {"a.exe", "", "c.exe"}},
                      ListCase{"LfOnly", "a\nb\n\nd\n", {"a", "b", "", "d"}},
                      ListCase{"CrOnly", "a\rb\r", {"a", "b"}},
                      ListCase{"MixedEndings", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      ListCase{"OnlyNewline", "\r\n", {""}},
                      ListCase{"JapaneseUtf8", "/opt/ツール/メモ帳\r\n", {"/opt/ツール/メモ帳"}},
                      ListCase{"InvalidBytesBecomeReplacement", "a\xff" "b\r\n", {"a\xEF\xBF\xBD" "b"}},
                      ListCase{"NulKept", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    [](const auto& test) { return std::string(test.param.name); });

// A load overwrites slots from the front and does not clear the rest: after five lines and then
// three, slots 3 and 4 still hold l3 and l4. Code that needs only the current lines must stop at
// LineCount.
TEST_F(LauncherTest, ShorterListKeepsOldSlotsBeyondItsEnd)
{
    WriteList("l0\r\nl1\r\nl2\r\nl3\r\nl4\r\n");
    module->LoadLaunchList("00");
    WriteList("n0\r\nn1\r\nn2\r\n");
    module->LoadLaunchList("00");
    EXPECT_EQ(module->LineCount, 3);
    EXPECT_EQ((std::vector<std::string>(module->ListLines.begin(), module->ListLines.begin() + 5)),
              (std::vector<std::string>{"n0", "n1", "n2", "l3", "l4"}));
}

// 32767 is the largest std::int16_t, the type of the page start. Of 40000 lines the first 32767
// are kept, so the last filled slot is 32766, and the rest are dropped without an error.
TEST_F(LauncherTest, TableGrowsPast500LinesAndStopsAt32767)
{
    WriteEntries(600);
    module->LoadLaunchList("00");
    EXPECT_EQ(module->LineCount, 600);
    EXPECT_EQ(module->ListLines[599], EntryPath(599));

    WriteEntries(40000);
    module->LoadLaunchList("00");
    EXPECT_EQ(module->LineCount, 32767);
    EXPECT_EQ(module->ListLines[32766], EntryPath(32766));
}

TEST_F(LauncherTest, MissingListFileNamesTheFile)
{
    try {
        module->LoadLaunchList("00");
        FAIL() << "no error for a missing list";
    } catch (const launcher::ListReadError& error) {
        EXPECT_NE(std::string(error.what()).find("Data00.ini"), std::string::npos) << error.what();
    }
}

struct NameCase {
    std::string path;
    std::string name;
};

class EntryNameCases : public LauncherTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EntryNameCases, IsTheLastComponent) { EXPECT_EQ(module->EntryName(GetParam().path), GetParam().name); }

// One byte per character, so the cut at 261 bytes leaves exactly 261 of the 300.
const std::string k300 = std::string(300, 'n');
// 'a' then 100 three-byte characters: a cut at 261 bytes would fall inside one.
const std::string kJapaneseLong = [] {
    // The leading 'a' shifts the three-byte characters: 86 of them end at byte 1 + 86 * 3 = 259
    // and the 87th would end at 262, so the name stops at 259 bytes.
    std::string s = "a";
    for (int i = 0; i < 100; ++i) {
        s += "あ";
    }
    return s;
}();

// Both slashes separate, a path ending in one has an empty name, and a NUL ends the text. What
// follows the first word decides whether it is an argument: "/p", "--x", a quoted word or
// "c:\\x.txt" is one, while "Files\\App\\app.exe" or a lone "-" is not. So in "C:\\Program
// Files\\App\\app.exe --flag" the first word "C:\\Program" is no program, the whole line is taken
// as a path, and the flag stays in the name.
INSTANTIATE_TEST_SUITE_P(
    Paths, EntryNameCases,
    ::testing::Values(NameCase{"C:\\Windows\\notepad.exe", "notepad.exe"}, NameCase{"C:\\Tools\\x.exe", "x.exe"},
                      NameCase{"x.exe", "x.exe"}, NameCase{"", ""}, NameCase{"/usr/bin/xterm", "xterm"},
                      NameCase{"C:\\Tools/mixed\\y.exe", "y.exe"}, NameCase{"C:\\Tools\\", ""},
                      NameCase{"/home/u/ツール/メモ帳.exe", "メモ帳.exe"}, NameCase{"D:\\" + k300, std::string(261, 'n')},
                      NameCase{"/x/" + kJapaneseLong, kJapaneseLong.substr(0, 1 + 86 * 3)},
                      NameCase{std::string("C:\\a\\b\0c", 8), "b"},
                      // A command line is named by its program when that stands first in quotes.
                      NameCase{"\"C:\\Windows\\System32\\mmc.exe\" compmgmt.msc", "mmc.exe"},
                      NameCase{"'/opt/my tools/view' --new-window", "view"},
                      NameCase{"\"C:\\Program Files\\x.exe\"", "x.exe"},
                      NameCase{"C:\\Program Files\\App\\app.exe --flag", "app.exe --flag"},
                      NameCase{"\"unclosed\\a b", "a b"},
                      // Without quotes: the first word names the program when it is a bare
                      // name or an argument follows it; else the line is one path, blanks and all.
                      NameCase{"/usr/bin/view --new-window", "view"}, NameCase{"view --new-window", "view"},
                      NameCase{"x-terminal-emulator -e htop", "x-terminal-emulator"},
                      NameCase{"env WINEPREFIX=/home/u/.wine wine C:\\\\windows\\\\start.exe", "env"},
                      NameCase{"/usr/bin/xdg-open /home/u/doc.pdf", "xdg-open"},
                      NameCase{"/usr/bin/view 'my file' --x", "view"},
                      NameCase{"C:\\Windows\\notepad.exe /p", "notepad.exe"},
                      NameCase{"C:\\Windows\\notepad.exe c:\\x.txt", "notepad.exe"},
                      NameCase{"/opt/My App/app", "app"}, NameCase{"/opt/My App", "My App"},
                      NameCase{"C:\\Tools\\My Tool.exe", "My Tool.exe"},
                      NameCase{"D:\\Music\\Artist - Song.mp3", "Artist - Song.mp3"},
                      NameCase{"/opt/x  ", "x  "}));

TEST_F(LauncherTest, ShowPageDrawsTenRowsThenSwitchesTo10Points)
{
    WriteEntries(12);
    StartUp();
    const auto& drawing = mascot->HBalloon().drawing;
    // The checks below index up to drawing 10: ten rows, then the prompt.
    ASSERT_GE(drawing.size(), 11u);
    for (int r = 0; r < 10; ++r) {
        const auto row = static_cast<std::size_t>(r);
        EXPECT_EQ(drawing[row].x, 20);
        EXPECT_EQ(drawing[row].y, 32 + 15 * r);
        EXPECT_EQ(drawing[row].text, EntryNameOf(r));
        EXPECT_EQ(drawing[row].fontPoints, 0) << "the first page uses the default font";
        EXPECT_EQ(module->PagePaths[row], EntryPath(r));
        EXPECT_EQ(module->PageNames[row], EntryNameOf(r));
    }
    EXPECT_EQ(drawing[10].text, "お選びください");
    EXPECT_EQ(drawing[10].x, 25);
    EXPECT_EQ(drawing[10].y, 12);
    EXPECT_EQ(drawing[10].fontPoints, 10);

    // ShowPage takes the start by reference and writes the corrected value back, so it needs a
    // variable.
    std::int16_t start = 1;
    module->ShowPage(start);
    EXPECT_EQ(Rows()[0], EntryNameOf(1));
    // Drawing 0 had the default font before, so a new page replaces the old drawings and does not
    // add to them.
    EXPECT_EQ(mascot->HBalloon().drawing[0].fontPoints, 10) << "later pages use 10 points";
    EXPECT_EQ(Rows()[9], EntryNameOf(10));
}

struct ClampCase {
    int lines;
    std::int16_t start;
    // The value ShowPage leaves in its argument.
    std::int16_t clamped;
};

class ShowPageClamp : public LauncherTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ShowPageClamp, KeepsStartWithinTheList)
{
    WriteEntries(GetParam().lines);
    StartUp();
    std::int16_t start = GetParam().start;
    module->ShowPage(start);
    EXPECT_EQ(start, GetParam().clamped);
}

// A start below 0 becomes the line count and one above the count becomes 0; the count itself is
// allowed and shows a blank page. With 5 lines, -1 gives 5, 6 gives 0 and 5 stays.
INSTANTIATE_TEST_SUITE_P(Starts, ShowPageClamp,
                         ::testing::Values(ClampCase{0, -1, 0}, ClampCase{0, 1, 0}, ClampCase{5, -1, 5},
                                           ClampCase{5, 6, 0}, ClampCase{5, 5, 5}, ClampCase{1, 1, 1},
                                           ClampCase{12, 3, 3}));

TEST_F(LauncherTest, PageShowsBlankLinesAndRowsPastTheEnd)
{
    WriteList("a.exe\r\n\r\nc.exe\r\n");
    StartUp();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.exe", "", "c.exe", "", "", "", "", "", "", ""}));
    std::int16_t start = 3;
    module->ShowPage(start);
    EXPECT_EQ(Rows(), std::vector<std::string>(10, ""));
}

// Rows are filled from the table's slots without regard to LineCount. StartUp loads three lines
// over the five, so rows 3 and 4 still show the entries of the first load.
TEST_F(LauncherTest, PageOfAShortListShowsOldSlotsLeftByALongerOne)
{
    WriteEntries(5);
    module->LoadLaunchList("00");
    WriteList("n0\r\nn1\r\nn2\r\n");
    StartUp();
    EXPECT_EQ(Rows()[3], EntryNameOf(3));
    EXPECT_EQ(Rows()[4], EntryNameOf(4));
}

TEST_F(LauncherTest, RowsPastTheTableAreBlank)
{
    WriteEntries(600);
    StartUp();
    std::int16_t start = 595;
    module->ShowPage(start);
    const auto rows = Rows();
    EXPECT_EQ(rows[4], EntryNameOf(599));
    EXPECT_EQ(rows[5], "");
    EXPECT_EQ(module->PagePaths[9], "");
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

// The path exists here, unlike in the missing file test, but callers get the same error type for
// both.
TEST_F(LauncherTest, AFolderInPlaceOfTheListIsAnUnreadableList)
{
    std::filesystem::create_directories(DataFile("Data00.ini"));
    EXPECT_THROW(module->LoadLaunchList("00"), launcher::ListReadError);
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

TEST_F(LauncherTest, AMegabyteLineIsOneEntryWithACutName)
{
    const std::string longName(1 << 20, 'x');
    WriteList("a.exe\r\nC:\\dir\\" + longName + "\r\nc.exe\r\n");
    StartUp();
    EXPECT_EQ(module->LineCount, 3);
    // The 7 is the length of "C:\\dir\\". The stored line stays whole, as it is what gets started;
    // only the name shown is cut to 261 bytes.
    EXPECT_EQ(module->ListLines[1].size(), longName.size() + 7);
    EXPECT_EQ(Rows()[1], std::string(261, 'x'));
    EXPECT_EQ(Rows()[2], "c.exe");
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

// On Japanese Windows the narrow code page is 932, where the second byte of ソ,
// 表, 予 and many more is a backslash: the name is found in the text, not in its bytes.
struct Cp932NameCase {
    // Serves as the test's name, which may hold only ASCII letters, digits and underscores, so the
    // path cannot be used.
    const char* label;
    std::string path;
    std::string name;
};
// GoogleTest finds this by argument-dependent lookup and prints the label in place of a dump of
// the struct.
void PrintTo(const Cp932NameCase& c, std::ostream* out) { *out << c.label; }

class EntryNamesInCodePage932 : public LauncherTest, public ::testing::WithParamInterface<Cp932NameCase> {
protected:
    // Builds a second module on the fixture's services, with code page 932 in the place where the
    // fixture's own module has its narrow code page.
    EntryNamesInCodePage932()
        : japanese(std::make_unique<launcher::Module1>(launcher::LauncherServices{
              toolkit, keys, clock, *codePage932, *codePage932, icons, starter, commands, changes, dir.Str()}))
    {
    }
    // As a member of the derived class it is destroyed before the fixture's services it was given.
    std::unique_ptr<launcher::Module1> japanese;
};

// Must ask japanese and not the inherited module, whose narrow code page is a different argument.
TEST_P(EntryNamesInCodePage932, AreWholeCharacters) { EXPECT_EQ(japanese->EntryName(GetParam().path), GetParam().name); }

// 'a' then 200 two-byte characters: 261 bytes end after the 130th; "ab" then
// the same: a cut at 261 bytes would fall inside the 130th, so 129 stay.
std::string Repeated(const std::string& start, const char* character, int count)
{
    std::string s = start;
    for (int i = 0; i < count; ++i) {
        s += character;
    }
    return s;
}

// A search for the backslash byte would find one inside 表 and return "示.exe" for the first path,
// ".exe" for 予定表.exe and nothing for 表 alone. The two cut cases end at 1 + 130 * 2 = 261 and 2 +
// 129 * 2 = 260 bytes. In the last case ü has no form in code page 932 and becomes "?", while the
// é goes away with its folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, EntryNamesInCodePage932,
    ::testing::Values(Cp932NameCase{"Hyouji", "C:\\ソフト\\表示.exe", "表示.exe"},
                      Cp932NameCase{"Sosu", "C:\\Tools\\ソース.exe", "ソース.exe"},
                      Cp932NameCase{"Yoteihyou", "C:\\能力\\予定表.exe", "予定表.exe"},
                      Cp932NameCase{"So", "C:\\x\\ソ.exe", "ソ.exe"},
                      Cp932NameCase{"FolderEndingInSo", "C:\\アプリソ\\メモ.exe", "メモ.exe"},
                      Cp932NameCase{"NoSeparator", "表", "表"},
                      Cp932NameCase{"CutAfterAWholeCharacter", "C:\\" + Repeated("a", "表", 200),
                                    Repeated("a", "表", 130)},
                      Cp932NameCase{"CutBeforeACharacterThatWouldNotFit", "C:\\" + Repeated("ab", "ソ", 200),
                                    Repeated("ab", "ソ", 129)},
                      Cp932NameCase{"NoFormInTheCodePage", "C:\\Café\\menü.exe", "men?.exe"}),
    [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace launchertest
