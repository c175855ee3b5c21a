// The cursor marker, scrolling, the icon on her board and launching.
#include "LauncherFixture.h"

namespace launchertest {
namespace {

using platform::VirtualKey;

// Only entry 3 has an icon, so the single drawing on the board must come from the row the marker
// reached, not from one passed on the way.
TEST_F(LauncherTest, DownMovesOneRowAndDrawsThatRowsIcon)
{
    WriteEntries(12);
    icons.Give(EntryPath(3));
    StartUp();
    ShowBalloon();
    for (int i = 0; i < 3; ++i) {
        Press(VirtualKey::Down);
    }
    // Row 0 is at 32 and rows are 15 apart, so three steps down give 32 + 3 * 15 = 77.
    EXPECT_EQ(MarkerTop(), 77);
    EXPECT_EQ(icons.asked.back(), EntryPath(3));
    ASSERT_EQ(mascot->HIcon().drawing.size(), 1u);
    EXPECT_EQ(mascot->HIcon().drawing[0].kind, platform::headless::DrawOp::Kind::Icon);
    EXPECT_EQ(mascot->HIcon().drawing[0].x, 0);
    EXPECT_EQ(mascot->HBalloon().drawing.back().text, "お選びください") << "the prompt is drawn again";

    Press(VirtualKey::Return);
    EXPECT_EQ(starter.started, std::vector<std::string>{EntryPath(3)});
    // ListShown is 0 while hidden and -1 while shown, so a comparison with 1 or true would fail.
    EXPECT_EQ(module->ListShown, 0);
    EXPECT_FALSE(mascot->balloon->Visible()) << "hidden in the pass that saw Enter";
}

// The marker goes from a row with an icon to one without. The old icon must go, or the board would
// show an entry other than the one Enter starts.
TEST_F(LauncherTest, ARowWithoutIconClearsTheBoard)
{
    WriteEntries(3);
    icons.Give(EntryPath(1));
    StartUp();
    ShowBalloon();
    Press(VirtualKey::Down);
    EXPECT_EQ(mascot->HIcon().drawing.size(), 1u);
    Press(VirtualKey::Down);
    EXPECT_TRUE(mascot->HIcon().drawing.empty());
}

// A key sequence from a given start, and where it leaves the page and the marker.
struct CursorCase {
    const char* name;
    int entries;
    // May equal the number of entries: that is the blank page past the end.
    std::int16_t pageStart;
    std::vector<VirtualKey> keys;
    std::int16_t expectedStart;
    // 32 to 167 for rows 0 to 9, 17 for one step above them and 182 for one step below.
    int expectedTop;
    std::string expectedRow0;
};

class CursorCases : public LauncherTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorCases, MovesAndScrolls)
{
    const CursorCase& c = GetParam();
    WriteEntries(c.entries);
    StartUp();
    module->PageStart = c.pageStart;
    // Setting PageStart draws nothing by itself; without this call PageNames would still hold the
    // page from StartUp.
    module->ShowPage(module->PageStart);
    ShowBalloon();
    for (VirtualKey key : c.keys) {
        Press(key);
    }
    EXPECT_EQ(module->PageStart, c.expectedStart);
    EXPECT_EQ(MarkerTop(), c.expectedTop);
    EXPECT_EQ(module->PageNames[0], c.expectedRow0);
}

const auto U = VirtualKey::Up;
const auto D = VirtualKey::Down;

// The marker can stand one step outside the rows, and the next key in that direction scrolls. From
// 17, Up asks for start -1, which becomes the entry count 12: a blank page with the marker back at
// 32. Two more Ups ask for 11 and show app11.exe. From 182, Down adds one to the start and puts
// the marker at 167; from start 12 it asks for 13, past the count, and wraps to 0. With no
// entries, -1 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CursorCases,
    ::testing::Values(
        CursorCase{"UpFromRow0StepsOut", 12, 0, {U}, 0, 17, "app0.exe"},
        CursorCase{"UpFrom17WrapsToAPagePastTheEnd", 12, 0, {U, U}, 12, 32, ""},
        CursorCase{"TwoMoreUpsShowTheLastEntry", 12, 0, {U, U, U, U}, 11, 32, "app11.exe"},
        CursorCase{"DownToTheLastRow", 12, 0, {D, D, D, D, D, D, D, D, D}, 0, 167, "app0.exe"},
        CursorCase{"DownPastTheLastRowStepsOut", 12, 0, {D, D, D, D, D, D, D, D, D, D}, 0, 182, "app0.exe"},
        CursorCase{"DownFrom182Scrolls", 12, 0, {D, D, D, D, D, D, D, D, D, D, D}, 1, 167, "app1.exe"},
        CursorCase{"DownFrom182AtTheEndWrapsToTheStart", 12, 12, {D, D, D, D, D, D, D, D, D, D, D}, 0, 167, "app0.exe"},
        CursorCase{"EmptyListWraps", 0, 0, {U, U}, 0, 32, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LauncherTest, HoldingDownAtTheBottomScrollsEverySecondPass)
{
    WriteEntries(30);
    StartUp();
    ShowBalloon();
    keys.Hold(VirtualKey::Down);
    // A held key moves one row in each pass, so nine passes go from 32 to 32 + 9 * 15 = 167.
    for (int i = 0; i < 9; ++i) {
        module->Pass();
    }
    ASSERT_EQ(MarkerTop(), 167);
    std::vector<int> tops;
    std::vector<int> starts;
    for (int i = 0; i < 4; ++i) {
        module->Pass();
        tops.push_back(MarkerTop());
        starts.push_back(module->PageStart);
    }
    // The first and third pass only step out to 182; the second and fourth scroll by one and
    // return to 167.
    EXPECT_EQ(tops, (std::vector<int>{182, 167, 182, 167}));
    EXPECT_EQ(starts, (std::vector<int>{0, 1, 1, 2}));
}

TEST_F(LauncherTest, EnterOffTheRowsStartsNothingAndHides)
{
    WriteEntries(3);
    StartUp();
    ShowBalloon();
    Press(VirtualKey::Up);
    ASSERT_EQ(MarkerTop(), 17);
    Press(VirtualKey::Return);
    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(module->ListShown, 0);
}

TEST_F(LauncherTest, EnterOnABlankRowStartsNothingQuietly)
{
    WriteList("a.exe\r\n\r\n");
    StartUp();
    ShowBalloon();
    Press(VirtualKey::Down);
    Press(VirtualKey::Return);
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(toolkit.notices.empty());
    EXPECT_EQ(module->ListShown, 0);
}

TEST_F(LauncherTest, AFailedStartIsReportedAndTheLoopGoesOn)
{
    WriteList("/no/such/program\r\n");
    starter.failures["/no/such/program"] = "ファイルが見つかりません";
    StartUp();
    ShowBalloon();
    Press(VirtualKey::Return);
    ASSERT_EQ(toolkit.notices.size(), 1u);
    EXPECT_EQ(toolkit.notices[0].title, "起動できませんでした");
    EXPECT_NE(toolkit.notices[0].text.find("/no/such/program"), std::string::npos);
    EXPECT_NE(toolkit.notices[0].text.find("ファイルが見つかりません"), std::string::npos);
    module->Pass();
    EXPECT_FALSE(toolkit.Ended());
}

TEST_F(LauncherTest, AStartToldLaterHidesTheBalloonFirstAndReportsAFailureOnceItIsTold)
{
    WriteList("/no/such/program\r\nC:\\ok.exe\r\n");
    starter.failures["/no/such/program"] = "ファイルが見つかりません";
    // The outcome now comes through the toolkit's event loop and not during the start call, so no
    // notice can be there until Pause runs that loop.
    starter.toldThrough = &toolkit;
    StartUp();
    ShowBalloon();
    Press(VirtualKey::Return);
    EXPECT_EQ(starter.started, std::vector<std::string>{"/no/such/program"});
    EXPECT_FALSE(mascot->balloon->Visible()) << "hidden in the pass that saw Enter, before the start was told";
    EXPECT_TRUE(toolkit.notices.empty());
    module->Pause(100);
    ASSERT_EQ(toolkit.notices.size(), 1u) << "told by the event loop, in the pause after the pass";
    EXPECT_EQ(toolkit.notices[0].title, "起動できませんでした");
    EXPECT_NE(toolkit.notices[0].text.find("/no/such/program\nファイルが見つかりません"), std::string::npos);
    EXPECT_FALSE(mascot->balloon->Visible());

    // The notice of the first start stays in the list, so a count still at 1 means nothing was
    // added.
    ShowBalloon();
    Press(VirtualKey::Down);
    Press(VirtualKey::Return);
    module->Pause(100);
    EXPECT_EQ(starter.started.back(), "C:\\ok.exe");
    EXPECT_EQ(toolkit.notices.size(), 1u) << "a start that succeeds tells nothing";
    EXPECT_FALSE(toolkit.Ended());
}

TEST_F(LauncherTest, AnAddedEntryShowsOnlyAfterTheNextScroll)
{
    WriteEntries(3);
    StartUp();
    ShowBalloon();
    WriteEntries(4);
    module->LoadLaunchList("00");
    EXPECT_EQ(module->LineCount, 4);
    EXPECT_EQ(module->PagePaths[3], "") << "the page is not redrawn by a load";
    // The first Up goes to 17, the second turns start -1 into the new count, 4.
    Press(VirtualKey::Up);
    Press(VirtualKey::Up);  // scrolls to the page past the end
    Press(VirtualKey::Up);
    Press(VirtualKey::Up);  // scrolls back by one: row 0 is the new last entry
    EXPECT_EQ(module->PageNames[0], EntryNameOf(3));
}

}  // namespace
}  // namespace launchertest
