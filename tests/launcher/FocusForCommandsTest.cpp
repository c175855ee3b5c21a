// The keyboard focus she takes for a balloon a command showed (a later start,
// the desktop's shortcut) where keys typed into other programs cannot be seen.
#include "LauncherFixture.h"

namespace launchertest {
namespace {

using platform::InstanceCommand;
using platform::VirtualKey;
using FocusCall = platform::headless::HeadlessForm::FocusCall;

// A launcher in a session where keys of other programs cannot be seen.
class UnseenKeysTest : public LauncherTest {
protected:
    UnseenKeysTest()
    {
        module = std::make_unique<launcher::Module1>(launcher::LauncherServices{
            toolkit, keys, clock, narrow, *codePage932, icons, starter, commands, changes, dir.Str(), false});
        WriteEntries(12);
        StartUp();
        module->Pass();
    }
    void Toggle()
    {
        commands.pending = {InstanceCommand::ToggleBalloon};
        module->Pass();
    }
    std::vector<FocusCall>& FocusCalls() { return mascot->HWindow().focusCalls; }
};

TEST_F(LauncherTest, WhereKeysAreSeenNoFocusIsTakenAndEscapeDoesNothing)
{
    WriteEntries(3);
    StartUp();
    commands.pending = {InstanceCommand::ToggleBalloon};
    module->Pass();
    Press(VirtualKey::Escape);
    EXPECT_EQ(module->ListShown, -1);
    EXPECT_TRUE(mascot->HWindow().focusCalls.empty());
}

TEST_F(UnseenKeysTest, ABalloonACommandShowedTakesTheFocusAndTheKeysThenWork)
{
    for (const InstanceCommand show : {InstanceCommand::ToggleBalloon, InstanceCommand::ShowBalloon}) {
        const bool toggle = show == InstanceCommand::ToggleBalloon;
        FocusCalls().clear();
        starter.started.clear();
        commands.pending = {show};
        module->Pass();
        ASSERT_EQ(module->ListShown, -1) << toggle;
        EXPECT_EQ(FocusCalls(), std::vector<FocusCall>{FocusCall::Take}) << toggle;
        const int top = MarkerTop();
        Press(VirtualKey::Down);
        Press(VirtualKey::Down);
        EXPECT_EQ(MarkerTop(), top + 30) << toggle;
        Press(VirtualKey::Up);
        EXPECT_EQ(MarkerTop(), top + 15) << toggle;
        Press(VirtualKey::Return);
        EXPECT_EQ(starter.started.size(), 1u) << toggle;
        EXPECT_EQ(module->ListShown, 0) << toggle << ": Enter hides the balloon";
        EXPECT_EQ(FocusCalls(), (std::vector<FocusCall>{FocusCall::Take, FocusCall::Return})) << toggle;
    }
}

TEST_F(UnseenKeysTest, EveryWayOfHidingGivesTheFocusBackOnce)
{
    const std::vector<std::pair<const char*, std::function<void()>>> hides = {
        {"Escape", [&] { Press(VirtualKey::Escape); }},
        {"F12", [&] { Press(VirtualKey::F12); }},
        {"another toggle", [&] { Toggle(); }},
    };
    for (const auto& [name, hide] : hides) {
        FocusCalls().clear();
        Toggle();
        hide();
        EXPECT_EQ(module->ListShown, 0) << name;
        module->Pass();
        EXPECT_EQ(FocusCalls(), (std::vector<FocusCall>{FocusCall::Take, FocusCall::Return})) << name;
    }
}

TEST_F(UnseenKeysTest, ABalloonShownByF12OrAlreadyShownKeepsTheFocusWhereItIs)
{
    // F12 seen means an X window, hers or another's, has the focus already.
    Press(VirtualKey::F12);
    ASSERT_EQ(module->ListShown, -1);
    commands.pending = {InstanceCommand::ShowBalloon};  // shown already: nothing to take
    module->Pass();
    Press(VirtualKey::Escape);
    EXPECT_EQ(module->ListShown, -1) << "Escape counts only while she took the focus";
    Press(VirtualKey::F12);
    EXPECT_TRUE(FocusCalls().empty());
}

TEST_F(UnseenKeysTest, AnEscapePressedEarlierIsUsedUpAndDoesNotHideALaterBalloon)
{
    Press(VirtualKey::Escape);  // while hidden, in some other window
    Toggle();
    module->Pass();
    EXPECT_EQ(module->ListShown, -1);
}

}  // namespace
}  // namespace launchertest
