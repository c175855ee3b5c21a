// Showing and hiding the balloon on request (the desktop's shortcut, a command
// from another start), and the keyboard focus she takes where other programs'
// keys cannot be seen.
#include "LauncherFixture.h"

namespace launchertest {
namespace {

using platform::VirtualKey;
using FocusCall = platform::headless::HeadlessForm::FocusCall;

// A launcher in a session where keys of other programs cannot be seen.
class UnseenKeysTest : public LauncherTest {
protected:
    UnseenKeysTest()
    {
        // Replaces the fixture's module before anything is started. The last argument, false, is
        // what says that the keys of other programs cannot be seen.
        module = std::make_unique<launcher::Module1>(launcher::LauncherServices{
            toolkit, keys, clock, narrow, icons, starter, commands, dir.Str(), false});
        WriteEntries(12);
        StartUp();
        module->Pass();
    }
    // A request is only noted until the next pass, so the pass belongs to it: after this call the
    // balloon has already changed.
    void Request()
    {
        module->RequestToggle();
        module->Pass();
    }
    // A reference to the window's own record, so clearing it really starts a new count.
    std::vector<FocusCall>& FocusCalls() { return mascot->HWindow().focusCalls; }
};

TEST_F(LauncherTest, RequestsFlipTheBalloonAsF12Does)
{
    struct Case {
        const char* name;
        int requests;
        bool f12;
        // -1 is shown and 0 is hidden, as in ListShown.
        std::int16_t shown;
    };
    // Each case starts hidden, and the requests and F12 add up: an odd sum shows, an even one does
    // not. Three requests flip once, while one request with F12 makes 2 and changes nothing.
    const Case cases[] = {
        {"one request shows", 1, false, -1},
        {"two requests before a pass cancel out", 2, false, 0},
        {"three requests are one flip", 3, false, -1},
        {"a request and F12 in one pass cancel out", 1, true, 0},
    };
    WriteEntries(3);
    StartUp();
    module->Pass();
    for (const Case& c : cases) {
        // The cases share one module, so the state left by the case before is put back to hidden.
        module->ListShown = 0;
        for (int i = 0; i < c.requests; ++i) {
            module->RequestToggle();
        }
        if (c.f12) {
            keys.Tap(VirtualKey::F12);
        }
        module->Pass();
        EXPECT_EQ(module->ListShown, c.shown) << c.name;
        // Were the request still counted here, the single one of the first case would flip -1 back
        // to 0.
        module->Pass();
        EXPECT_EQ(module->ListShown, c.shown) << c.name << ": a request counts in one pass only";
        EXPECT_EQ(mascot->balloon->Visible(), c.shown != 0) << c.name;
    }
}

TEST_F(LauncherTest, WhereKeysAreSeenEscapeDoesNothing)
{
    WriteEntries(3);
    StartUp();
    module->RequestToggle();
    module->Pass();
    Press(VirtualKey::Escape);
    EXPECT_EQ(module->ListShown, -1);
}

TEST_F(UnseenKeysTest, ABalloonShownOnRequestTakesTheFocusAndTheKeysThenWork)
{
    // Each entry only leaves a request or a command behind; the pass in the loop acts on it. The
    // balloon is hidden at that point, so toggling and showing must end the same.
    const std::vector<std::pair<const char*, std::function<void()>>> shows = {
        {"the desktop's shortcut", [&] { module->RequestToggle(); }},
        {"--toggle", [&] { commands.pending = {platform::InstanceCommand::ToggleBalloon}; }},
        {"a second start", [&] { commands.pending = {platform::InstanceCommand::ShowBalloon}; }},
    };
    for (const auto& [name, show] : shows) {
        // Both records outlast a case and are emptied here. The balloon needs no reset, because
        // Enter hides it at the end of each case.
        FocusCalls().clear();
        starter.started.clear();
        show();
        module->Pass();
        ASSERT_EQ(module->ListShown, -1) << name;
        EXPECT_EQ(FocusCalls(), std::vector<FocusCall>{FocusCall::Take}) << name;
        // Measured rather than assumed, as the checks are relative. One row is 15 high: two steps
        // down give +30, one back up leaves +15.
        const int top = MarkerTop();
        Press(VirtualKey::Down);
        Press(VirtualKey::Down);
        EXPECT_EQ(MarkerTop(), top + 30) << name;
        Press(VirtualKey::Up);
        EXPECT_EQ(MarkerTop(), top + 15) << name;
        Press(VirtualKey::Return);
        EXPECT_EQ(starter.started.size(), 1u) << name;
        EXPECT_EQ(module->ListShown, 0) << name << ": Enter hides the balloon";
        EXPECT_EQ(FocusCalls(), (std::vector<FocusCall>{FocusCall::Take, FocusCall::Return})) << name;
    }
}

TEST_F(UnseenKeysTest, EveryWayOfHidingGivesTheFocusBackOnce)
{
    const std::vector<std::pair<const char*, std::function<void()>>> hides = {
        {"Escape", [&] { Press(VirtualKey::Escape); }},
        {"F12", [&] { Press(VirtualKey::F12); }},
        {"another request", [&] { Request(); }},
        {"--toggle", [&] {
             // Setting the command does nothing by itself, so this way of hiding needs a pass of
             // its own.
             commands.pending = {platform::InstanceCommand::ToggleBalloon};
             module->Pass();
         }},
    };
    for (const auto& [name, hide] : hides) {
        FocusCalls().clear();
        Request();
        hide();
        EXPECT_EQ(module->ListShown, 0) << name;
        // One pass more than needed, so that a focus given back a second time would show in the
        // record.
        module->Pass();
        EXPECT_EQ(FocusCalls(), (std::vector<FocusCall>{FocusCall::Take, FocusCall::Return})) << name;
    }
}

TEST_F(UnseenKeysTest, ABalloonShownByF12KeepsTheFocusWhereItIs)
{
    // F12 seen means an X window of hers or another's has the focus already.
    Press(VirtualKey::F12);
    ASSERT_EQ(module->ListShown, -1);
    // The list was not shown on request, so no focus was taken and there is none for Escape to
    // give up.
    Press(VirtualKey::Escape);
    EXPECT_EQ(module->ListShown, -1) << "Escape counts only while she took the focus";
    Press(VirtualKey::F12);
    // Hiding must not give back a focus that was never taken, so the record holds neither call.
    EXPECT_TRUE(FocusCalls().empty());
}

TEST_F(UnseenKeysTest, AnEscapeTypedEarlierIsUsedUpAndDoesNotHideALaterBalloon)
{
    Press(VirtualKey::Escape);  // while hidden, in some other window
    Request();
    // Request has made one pass already. This second one gives a leftover Escape another chance to
    // hide the balloon, which it must not use.
    module->Pass();
    EXPECT_EQ(module->ListShown, -1);
}

}  // namespace
}  // namespace launchertest
