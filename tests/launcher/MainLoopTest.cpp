// Start-up, the passes of the main loop and its pause.
#include <filesystem>

#include "LauncherFixture.h"

namespace launchertest {
namespace {

using platform::VirtualKey;

// Start-up and the first pass are checked apart because the balloon is still visible between them.
// StartUp puts the marker on the first row and shows the window, but leaves ListShown at 0 with
// the balloon in the state it was created in. Only a pass brings the screen in line with
// ListShown.
TEST_F(LauncherTest, StartUpShowsTheFirstPageTopmostThenTheFirstPassHidesTheBalloon)
{
    WriteEntries(3);
    StartUp(true);
    EXPECT_EQ(mascot->Marker().Left(), 10);
    EXPECT_EQ(MarkerTop(), 32);
    // Exactly one call is expected, so a setting applied twice fails here as well as one never
    // applied.
    ASSERT_EQ(toolkit.alwaysOnTop.size(), 1u);
    EXPECT_EQ(toolkit.alwaysOnTop[0].form, mascot->window.get());
    EXPECT_TRUE(toolkit.alwaysOnTop[0].on);
    EXPECT_TRUE(mascot->HWindow().shown);
    EXPECT_TRUE(mascot->balloon->Visible()) << "shown at first in its design state";
    EXPECT_EQ(module->ListShown, 0);

    module->Pass();
    EXPECT_FALSE(mascot->balloon->Visible());
    EXPECT_FALSE(mascot->icon->Visible());
    // The fake mascot creates her at 144, 64, so 188, 150 can only come from the pass, which moves
    // her when it hides the balloon.
    EXPECT_EQ(mascot->character->Left(), 188);
    EXPECT_EQ(mascot->character->Top(), 150);
    ASSERT_TRUE(mascot->HCharacter().picture);
    EXPECT_EQ(mascot->HCharacter().picture->RgbAt(0, 0), (image::Rgb{40, 50, 60})) << "T_2.bmp while hidden";
}

// Off is passed on to the toolkit too: the one recorded call carries false. Leaving the call out
// when the setting is off would fail the size check.
TEST_F(LauncherTest, AlwaysOnTopSettingOffIsApplied)
{
    WriteEntries(1);
    StartUp(false);
    ASSERT_EQ(toolkit.alwaysOnTop.size(), 1u);
    EXPECT_FALSE(toolkit.alwaysOnTop[0].on);
}

TEST_F(LauncherTest, F12FlipsTheBalloonAndTheSamePassLaysItOut)
{
    WriteEntries(3);
    StartUp();
    // This pass hides the balloon first. ListShown is then 0 and F12 turns it to -1, the value
    // that stands for shown.
    module->Pass();
    Press(VirtualKey::F12);
    EXPECT_EQ(module->ListShown, -1);
    EXPECT_TRUE(mascot->balloon->Visible());
    EXPECT_TRUE(mascot->icon->Visible());
    EXPECT_EQ(mascot->character->Left(), 144);
    EXPECT_EQ(mascot->character->Top(), 64);
    EXPECT_EQ(mascot->HCharacter().picture->RgbAt(0, 0), (image::Rgb{10, 20, 30})) << "T_1.bmp while shown";
    // Rows reads the texts drawn since the last clear, so this fails if hiding or showing the
    // balloon clears it without drawing the page again.
    EXPECT_EQ(Rows()[0], EntryNameOf(0)) << "the page drawn while hidden is still there";
    EXPECT_EQ(mascot->HBalloon().TextAt(25, 12), "お選びください");

    Press(VirtualKey::F12);
    EXPECT_FALSE(mascot->balloon->Visible());
}

// A key held down over several passes: how often it acts.
struct HeldKeyCase {
    const char* name;
    VirtualKey key;
    bool balloonShown;
    // One entry for each of the four passes made while the key is down, as is
    // markerTopAfterEachPass. A vector of another length would fail the comparison.
    std::vector<bool> shownAfterEachPass;
    std::vector<int> markerTopAfterEachPass;
    // Programs started over all four passes together, counted before the key is released.
    std::size_t starts;
};

class HeldKeyCases : public LauncherTest, public ::testing::WithParamInterface<HeldKeyCase> {};

// F12 and Enter must act on the press alone, while Down and Up act again on every pass they are
// held. The balloon and the marker are recorded after each pass, so a key that acts one pass late
// or once too often shows up at its place in the vector.
TEST_P(HeldKeyCases, ActOncePerPressOrRepeat)
{
    const HeldKeyCase& c = GetParam();
    WriteEntries(12);
    StartUp();
    module->Pass();
    // Needed for the keys that act only on a shown balloon. Its F12 is tapped and used up in a
    // pass of its own, before the tested key goes down.
    if (c.balloonShown) {
        ShowBalloon();
    }
    keys.Hold(c.key);
    std::vector<bool> shown;
    std::vector<int> tops;
    for (int i = 0; i < 4; ++i) {
        module->Pass();
        shown.push_back(mascot->balloon->Visible());
        tops.push_back(MarkerTop());
    }
    EXPECT_EQ(shown, c.shownAfterEachPass);
    EXPECT_EQ(tops, c.markerTopAfterEachPass);
    EXPECT_EQ(starter.started.size(), c.starts);

    // Released and pressed again: a new press acts again.
    keys.Release(c.key);
    // A pass between release and new press lets the module see the key up. Without it the next
    // press could look like the same one still held.
    module->Pass();
    const bool shownBefore = mascot->balloon->Visible();
    Press(c.key);
    if (c.key == VirtualKey::F12) {
        EXPECT_NE(mascot->balloon->Visible(), shownBefore);
    }
}

// Rows are 15 pixels apart and the first is at 32, so Down gives 32 + 15 = 47, then 62, 77 and 92.
// Up from the first row goes to 17, one step above it, and the next pass brings the marker back to
// 32, hence 17, 32, 17, 32. The names become part of the test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeyCases,
    ::testing::Values(
        HeldKeyCase{"F12ShowsOnceHowEverLongHeld", VirtualKey::F12, false, {true, true, true, true}, {32, 32, 32, 32}, 0},
        HeldKeyCase{"F12HidesOnceHowEverLongHeld", VirtualKey::F12, true, {false, false, false, false}, {32, 32, 32, 32}, 0},
        HeldKeyCase{"EnterStartsOnceAndHides", VirtualKey::Return, true, {false, false, false, false}, {32, 32, 32, 32}, 1},
        HeldKeyCase{"DownRepeatsEveryPass", VirtualKey::Down, true, {true, true, true, true}, {47, 62, 77, 92}, 0},
        HeldKeyCase{"UpRepeatsEveryPass", VirtualKey::Up, true, {true, true, true, true}, {17, 32, 17, 32}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// Covers two ways a hidden press could leak: by moving the marker at once, or by being remembered
// until the balloon is shown. Had the first four presses acted, two Downs and one Up would leave
// the marker at 47 and Enter would have started a program.
TEST_F(LauncherTest, KeysWhileHiddenDoNothingAndDoNotActLater)
{
    WriteEntries(12);
    StartUp();
    module->Pass();
    for (VirtualKey key : {VirtualKey::Down, VirtualKey::Down, VirtualKey::Up, VirtualKey::Return}) {
        Press(key);
    }
    EXPECT_EQ(MarkerTop(), 32);
    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(module->PageStart, 0);

    keys.Tap(VirtualKey::Down);  // pressed while hidden, queried in the same pass as F12
    keys.Tap(VirtualKey::F12);
    module->Pass();
    // The second pass runs with the balloon shown. A Down kept from the hidden time would move the
    // marker to 47 here.
    module->Pass();
    EXPECT_EQ(module->ListShown, -1);
    EXPECT_EQ(MarkerTop(), 32) << "a press seen while hidden is used up";
    EXPECT_TRUE(icons.asked.empty());
    EXPECT_EQ(keys.queries[VirtualKey::Up], keys.queries[VirtualKey::F12]) << "every key is queried on every pass";
}

TEST_F(LauncherTest, UnchangedPicturesAreNotSetAgainButAReplacedOneIs)
{
    WriteEntries(3);
    StartUp();
    ShowBalloon();
    // Both counts are taken after the balloon is shown, since showing it changes the picture from
    // T_2.bmp to T_1.bmp. From here on, a repeated set would show in pictureSets and a repeated
    // read in Decodes.
    const int sets = mascot->HCharacter().pictureSets;
    const auto decodes = module->Pictures().Decodes();
    for (int i = 0; i < 5; ++i) {
        module->Pass();
    }
    EXPECT_EQ(mascot->HCharacter().pictureSets, sets);
    EXPECT_EQ(module->Pictures().Decodes(), decodes);

    testsupport::WriteFile(DataFile("T_1.bmp"), testsupport::SolidBmp(66, 128, 200, 100, 50));
    // The fake reports a change only when told to, so writing the file is not enough: this call is
    // what makes the next pass look at it again.
    changes.Change(DataFile("T_1.bmp").string());
    module->Pass();
    EXPECT_EQ(mascot->HCharacter().picture->RgbAt(5, 5), (image::Rgb{200, 100, 50}));
}

// After start-up and the first pass, nothing changes: passes are quiet and
// the pause after one waits for an event, without a timeout.
TEST_F(LauncherTest, AQuietPassIsNotFollowedByATimedPauseButTheNextEventRunsThePass)
{
    WriteEntries(3);
    StartUp();
    module->Pass();
    EXPECT_FALSE(module->LastPassQuiet()) << "the first pass lays her out";
    // After a pass that changed something the pause must be a timed one, so the count of waits
    // without a timeout stays at 0.
    module->Pause(100);
    EXPECT_EQ(toolkit.waitsWithoutTimeout, 0);
    module->Pass();
    ASSERT_TRUE(module->LastPassQuiet());

    // The event that ends the wait: F12 pressed, seen by the key state.
    toolkit.onWait = [this](std::uint32_t ms) {
        EXPECT_EQ(ms, platform::kWaitWithoutTimeout);
        keys.Tap(VirtualKey::F12);
    };
    const std::uint32_t before = clock.now;
    const int processed = toolkit.processCalls;
    module->Pause(100);
    EXPECT_EQ(toolkit.waitsWithoutTimeout, 1);
    EXPECT_EQ(clock.now, before) << "returns as soon as the event is handled";
    EXPECT_EQ(toolkit.processCalls, processed + 1) << "the event is handled before the pass";
    module->Pass();
    EXPECT_TRUE(mascot->balloon->Visible());
    EXPECT_FALSE(module->LastPassQuiet()) << "the pass after a change keeps the designed pause";
}

// What keeps the designed 100 ms pause after a pass.
enum class Busy { DownHeld, UpHeldWhileHidden, KeysOnlyPolled, PicturesNotNotified };

struct BusyPassCase {
    const char* name;
    Busy busy;
};

class BusyPasses : public LauncherTest, public ::testing::WithParamInterface<BusyPassCase> {
protected:
    // Must run after StartUp and the first pass, because ShowBalloon needs a mascot and a balloon
    // that F12 will show rather than hide.
    void Arrange()
    {
        switch (GetParam().busy) {
        case Busy::DownHeld:
            ShowBalloon();
            keys.Hold(VirtualKey::Down);
            break;
        case Busy::UpHeldWhileHidden:
            keys.Hold(VirtualKey::Up);
            break;
        case Busy::KeysOnlyPolled:
            keys.wakes = false;
            break;
        case Busy::PicturesNotNotified:
            changes.notifies = false;
            break;
        }
    }
};

// With none of these reasons the second pass after start-up is already quiet. Three more passes
// therefore give a wrong untimed wait the chance to happen, and the count at the end catches it.
TEST_P(BusyPasses, KeepTheDesignedPause)
{
    WriteEntries(12);
    StartUp();
    module->Pass();
    Arrange();
    for (int i = 0; i < 3; ++i) {
        module->Pass();
        const std::uint32_t before = clock.now;
        module->Pause(100);
        // The pause lasts strictly more than 100 ms, so a clock moved by exactly 100 fails.
        EXPECT_GT(clock.now - before, 100u);
    }
    EXPECT_EQ(toolkit.waitsWithoutTimeout, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BusyPasses,
                         ::testing::Values(BusyPassCase{"ADownKeyHeld", Busy::DownHeld},
                                           BusyPassCase{"AnUpKeyHeldWhileHidden", Busy::UpHeldWhileHidden},
                                           BusyPassCase{"KeysThatAreOnlyPolled", Busy::KeysOnlyPolled},
                                           BusyPassCase{"PicturesWithoutNotification", Busy::PicturesNotNotified}),
                         [](const auto& test) { return std::string(test.param.name); });

// The picture is replaced inside the wait, so it can only appear if Pause really waits and the
// pass after it takes up the notification. Two passes come first because the pause is without a
// timeout only after a quiet one.
TEST_F(LauncherTest, AReplacedPictureShowsInThePassTheNotificationWakes)
{
    WriteEntries(3);
    StartUp();
    module->Pass();
    module->Pass();
    ASSERT_TRUE(module->LastPassQuiet());
    toolkit.onWait = [this](std::uint32_t) {
        testsupport::WriteFile(DataFile("T_2.bmp"), testsupport::SolidBmp(66, 128, 7, 8, 9));
        changes.Change(DataFile("T_2.bmp").string());
    };
    module->Pause(100);
    module->Pass();
    EXPECT_EQ(mascot->HCharacter().picture->RgbAt(0, 0), (image::Rgb{7, 8, 9}));
}

TEST_F(LauncherTest, WithoutNotificationAReplacedPictureShowsAtTheNextPass)
{
    // Set before StartUp, so the module never counts on being told. No Change call follows the
    // write below: the pass has to find the new file by itself.
    changes.notifies = false;
    WriteEntries(3);
    StartUp();
    module->Pass();
    testsupport::WriteFile(DataFile("T_2.bmp"), testsupport::SolidBmp(66, 128, 7, 8, 9));
    module->Pass();
    EXPECT_EQ(mascot->HCharacter().picture->RgbAt(0, 0), (image::Rgb{7, 8, 9}));
}

// A picture being saved in place: unreadable for a while, then good again.
TEST_F(LauncherTest, APictureThatCannotBeReadForAWhileKeepsTheLastGoodOneAndIsToldAfterFiveSeconds)
{
    WriteEntries(3);
    StartUp();
    module->Pass();
    const image::Rgb good{40, 50, 60};
    const int sets = mascot->HCharacter().pictureSets;
    const std::string path = DataFile("T_2.bmp").string();
    // The first 60 bytes are far too few for 66 x 128 pixels, so the file exists but cannot be
    // decoded, as when another program is halfway through saving it.
    testsupport::WriteFile(path, testsupport::SolidBmp(66, 128, 1, 1, 1).substr(0, 60));
    changes.Change(path);
    // The failing passes run at 0, 100 and so on up to 4800 ms. The loop leaves the clock at 4900,
    // and the 100 added after it makes 5000, where the notice is due.
    for (int i = 0; i < 49; ++i) {
        module->Pass();
        EXPECT_FALSE(module->LastPassQuiet()) << "read again at the next pass, " << i;
        clock.now += 100;
    }
    EXPECT_EQ(mascot->HCharacter().picture->RgbAt(0, 0), good);
    EXPECT_EQ(mascot->HCharacter().pictureSets, sets);
    EXPECT_TRUE(toolkit.notices.empty()) << "not told within 5 s";
    clock.now += 100;
    module->Pass();
    // A second pass at the same time shows that the notice is not repeated and that the module has
    // gone quiet.
    module->Pass();
    ASSERT_EQ(toolkit.notices.size(), 1u);
    EXPECT_NE(toolkit.notices[0].text.find("T_2.bmp"), std::string::npos) << toolkit.notices[0].text;
    EXPECT_TRUE(module->LastPassQuiet()) << "once told, she waits for the file to change";
    EXPECT_EQ(mascot->HCharacter().picture->RgbAt(0, 0), good);

    testsupport::WriteFile(path, testsupport::SolidBmp(66, 128, 3, 4, 5));
    changes.Change(path);
    module->Pass();
    EXPECT_EQ(mascot->HCharacter().picture->RgbAt(0, 0), (image::Rgb{3, 4, 5}));
    EXPECT_EQ(toolkit.notices.size(), 1u);
}

// The file goes before any pass has shown it, so there is no earlier good picture to keep. That is
// what separates this error from the notice given when a picture turns unreadable later.
TEST_F(LauncherTest, MissingPictureStopsThePassWithAnErrorNamingIt)
{
    WriteEntries(3);
    StartUp();
    std::filesystem::remove(DataFile("T_2.bmp"));
    try {
        module->Pass();
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it.
        FAIL() << "no error for a missing picture";
    } catch (const launcher::CharacterPictureError& error) {
        EXPECT_NE(std::string(error.what()).find("T_2.bmp"), std::string::npos) << error.what();
    }
}

TEST_F(LauncherTest, MainReturnsTheStatusWhenTheProgramIsEnded)
{
    WriteEntries(3);
    int passes = 0;
    // Main returns only once the program is ended, so the hook has to end it from inside. The
    // variable counts calls to handle events, not calls of Pass.
    toolkit.onProcessEvents = [&] {
        if (++passes == 3) {
            toolkit.EndProgram(0);
        }
    };
    launcher::StartupHooks hooks{[this]() -> launcher::MascotView& {
                                     mascot = std::make_unique<FakeMascot>(toolkit);
                                     return *mascot;
                                 },
                                 [] { return true; }, {}};
    EXPECT_EQ(module->Main(hooks), 0);
    EXPECT_TRUE(toolkit.Ended());
}

// The third start-up hook must run once, after the window is shown and events have been handled,
// and while the loop is still going. Ending at the fifth round of events leaves rounds after the
// hook in which a second call would be noticed.
TEST_F(LauncherTest, WhatNobodySeesYetIsMadeOnceSheIsOnTheScreen)
{
    WriteEntries(3);
    int passes = 0;
    std::vector<int> madeAfter;  // events handled when the hook ran
    toolkit.onProcessEvents = [&] {
        if (++passes == 5) {
            toolkit.EndProgram(0);
        }
    };
    launcher::StartupHooks hooks{[this]() -> launcher::MascotView& {
                                     mascot = std::make_unique<FakeMascot>(toolkit);
                                     return *mascot;
                                 },
                                 [] { return true; },
                                 [&] {
                                     EXPECT_TRUE(mascot->Window().Shown()) << "her window is shown first";
                                     madeAfter.push_back(passes);
                                 }};
    EXPECT_EQ(module->Main(hooks), 0);
    ASSERT_EQ(madeAfter.size(), 1u) << "once";
    EXPECT_GE(madeAfter[0], 1) << "after the first pass had its window events handled";
    EXPECT_LT(madeAfter[0], passes);
}

// Pause over a clock that starts at `start`; every wait lets its time pass.
struct PauseCase {
    const char* name;
    std::uint32_t start;
};

class PauseCases : public LauncherTest, public ::testing::WithParamInterface<PauseCase> {};

// The clock is a 32-bit count that wraps. From 0xFFFFFFC0 the wrap is 64 ms away, so after 101 ms
// it reads 37, and the unsigned difference 37 - 0xFFFFFFC0 is still 101. Comparing with start +
// 100 would fail: that sum wraps to 36, and the pause would end at once.
TEST_P(PauseCases, ReturnsAfterMoreThanTheTimeWithoutSpinning)
{
    clock.now = GetParam().start;
    module->Pause(100);
    const std::uint32_t elapsed = clock.now - GetParam().start;
    EXPECT_GT(elapsed, 100u);
    EXPECT_LE(elapsed, 102u);
    EXPECT_GE(toolkit.processCalls, 1);
    EXPECT_LE(toolkit.waitCalls, 2) << "waits for the rest of the time instead of polling";
}

INSTANTIATE_TEST_SUITE_P(Clocks, PauseCases,
                         ::testing::Values(PauseCase{"Zero", 0}, PauseCase{"Past2To31", 0x7FFFFFC0u},
                                           PauseCase{"WrapsAt2To32", 0xFFFFFFC0u}, PauseCase{"JustBeforeWrap", 0xFFFFFFFFu}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LauncherTest, PauseHandlesEventsAtLeastOnceEvenWhenTheTimeIsAlreadyUp)
{
    // Each read of the clock moves it on by 500 ms, so the 100 ms are over by the second read.
    // Events must be handled before the time is checked, or a slow pass would leave the window
    // without any.
    clock.stepPerRead = 500;
    module->Pause(100);
    EXPECT_EQ(toolkit.processCalls, 1);
    EXPECT_EQ(toolkit.waitCalls, 0);
}

TEST_F(LauncherTest, PauseKeepsWaitingWhenEventsWakeItEarly)
{
    // Events arrive every 10 ms: each wait ends early, and the pause still lasts.
    toolkit.onWait = [this](std::uint32_t) { clock.now += 10; };
    module->Pause(100);
    // Ten waits bring the clock to 100, which is not yet more than 100. An eleventh is needed, and
    // events are handled for each.
    EXPECT_GE(toolkit.processCalls, 11);
    EXPECT_GT(clock.now, 100u);
}

}  // namespace
}  // namespace launchertest

namespace launchertest {
namespace {

TEST_F(LauncherTest, APictureOfAnotherSizeIsShownAtItsOwnSize)
{
    WriteEntries(1);
    testsupport::WriteFile(DataFile("T_2.bmp"), testsupport::SolidBmp(40, 90, 1, 2, 3));
    StartUp();
    module->Pass();
    // The place is the same 188, 150 as for a picture of 66 x 128; only width and height follow
    // the file.
    EXPECT_EQ(mascot->character->Rect(), (platform::PixelRect{188, 150, 40, 90}));
}

TEST_F(LauncherTest, ADamagedPictureStopsThePassNamingTheFile)
{
    WriteEntries(1);
    testsupport::WriteFile(DataFile("T_2.bmp"), testsupport::SolidBmp(66, 128, 1, 2, 3).substr(0, 100));
    // Start-up stands outside the try block, so it has to succeed with the damaged file in place.
    // The error belongs to the first pass, which needs T_2.bmp for the hidden state.
    StartUp();
    try {
        module->Pass();
        FAIL() << "no error for a truncated picture";
    } catch (const launcher::CharacterPictureError& error) {
        EXPECT_NE(std::string(error.what()).find("T_2.bmp"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace launchertest
