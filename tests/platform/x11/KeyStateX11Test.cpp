// The global key state on a real X server: keys typed while another client's
// window has the focus, taps between two queries, held keys, and the fallback
// to the program's own windows when there is no server.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "HeadlessToolkit.h"
#include "x11/X11Services.h"

// Xlib last: its macros (None, Bool, Above...) clash with other headers.
#include "XTestHelpers.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using platform::VirtualKey;

constexpr std::int16_t kDownNow = platform::kKeyDownNow;
constexpr std::int16_t kPressedSince = platform::kKeyPressedSince;

// The key state of the program's own windows, from a table.
class TableKeys final : public platform::KeyState {
public:
    explicit TableKeys(std::map<VirtualKey, std::int16_t> keys) : keys_(std::move(keys)) {}
    std::int16_t GetAsyncKeyState(VirtualKey key) override { return keys_[key]; }
    [[nodiscard]] bool WakesTheLoop() const override { return true; }

private:
    std::map<VirtualKey, std::int16_t> keys_;
};

// Another client holds the focus; keys are typed through XTest, as a user would.
class GlobalKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        typist_.reset(XOpenDisplay(nullptr));
        ASSERT_TRUE(typist_) << "no X server: run this under the X session script";
        focused_ = x11test::CreatePlainWindow(typist_.get(), 0, 0, 200, 200);
        XMapWindow(typist_.get(), focused_);
        ASSERT_TRUE(x11test::WaitUntil([&] { return x11test::Managed(typist_.get(), focused_); }));
        XSetInputFocus(typist_.get(), focused_, RevertToParent, CurrentTime);
        XSync(typist_.get(), False);
        keys_ = platform::MakeX11KeyState(toolkit_, std::make_unique<TableKeys>(std::map<VirtualKey, std::int16_t>{}));
    }

    void Press(KeySym keysym) { Send(keysym, True); }
    void Release(KeySym keysym) { Send(keysym, False); }
    void Tap(KeySym keysym)
    {
        Press(keysym);
        Release(keysym);
    }

    // Queries until the events sent have surely reached the key state's own
    // connection: the first non-zero answer, or zero after a short while.
    std::int16_t QuerySettled(VirtualKey key)
    {
        std::int16_t state = 0;
        x11test::WaitUntil([&] { return (state = keys_->GetAsyncKeyState(key)) != 0; },
                           std::chrono::milliseconds(300));
        return state;
    }

    void ClearAll()
    {
        for (VirtualKey key : {VirtualKey::Up, VirtualKey::Down, VirtualKey::Return, VirtualKey::F12}) {
            keys_->GetAsyncKeyState(key);
        }
    }

    platform::headless::HeadlessToolkit toolkit_;
    x11test::DisplayPtr typist_;
    Window focused_ = 0;
    std::unique_ptr<platform::KeyState> keys_;

private:
    void Send(KeySym keysym, Bool down)
    {
        const KeyCode code = XKeysymToKeycode(typist_.get(), keysym);
        ASSERT_NE(code, 0) << XKeysymToString(keysym);
        XTestFakeKeyEvent(typist_.get(), code, down, CurrentTime);
        XSync(typist_.get(), False);
    }
};

struct KeyCase {
    KeySym typed;
    VirtualKey key;
};

TEST_F(GlobalKeys, ATapBetweenTwoQueriesCountsOnceForItsKey)
{
    const KeyCase cases[] = {
        {XK_Up, VirtualKey::Up},         {XK_Down, VirtualKey::Down}, {XK_Return, VirtualKey::Return},
        {XK_KP_Enter, VirtualKey::Return}, {XK_F12, VirtualKey::F12},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.typed));
        ClearAll();
        Tap(c.typed);
        EXPECT_EQ(QuerySettled(c.key), kPressedSince);
        EXPECT_EQ(keys_->GetAsyncKeyState(c.key), 0) << "the press was already reported";
    }
}

TEST_F(GlobalKeys, APressWaitsForItsOwnKeyToBeQueried)
{
    ClearAll();
    Tap(XK_F12);
    Tap(XK_Down);  // sent last: once it is seen, the F12 press has been read too
    ASSERT_NE(QuerySettled(VirtualKey::Down), 0);
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::Up), 0);
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::Return), 0);
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::F12), kPressedSince);
}

TEST_F(GlobalKeys, AHeldKeyIsDownAtEveryQueryButPressedOnlyOnce)
{
    ClearAll();
    Press(XK_F12);
    std::int16_t first = 0;
    x11test::WaitUntil([&] { return ((first = keys_->GetAsyncKeyState(VirtualKey::F12)) & kPressedSince) != 0; });
    EXPECT_EQ(first, kDownNow | kPressedSince);
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::F12), kDownNow);
    Press(XK_F12);  // another press while down, as auto-repeat sends: not a new press
    Tap(XK_Down);   // sent last: once it is seen, the second F12 press has been read too
    ASSERT_NE(QuerySettled(VirtualKey::Down), 0);
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::F12), kDownNow);
    Release(XK_F12);
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::F12), 0);
}

// The event loop sleeps on the connection the key state watches: a press must
// make it ready, and the watch must take what made it ready.
TEST_F(GlobalKeys, APressWakesTheWatchingEventLoopAndIsTakenByTheWatch)
{
    ASSERT_TRUE(keys_->WakesTheLoop());
    ASSERT_EQ(toolkit_.watches.size(), 1u);
    const int connection = static_cast<int>(toolkit_.watches.begin()->first);
    ClearAll();
    auto readable = [connection](int ms) {
        pollfd watched{connection, POLLIN, 0};
        return ::poll(&watched, 1, ms) == 1;
    };
    ASSERT_FALSE(readable(0));
    Tap(XK_F12);
    ASSERT_TRUE(readable(2000)) << "a press did not wake the event loop";
    toolkit_.Ready(toolkit_.watches.begin()->first);
    EXPECT_FALSE(readable(0)) << "the watch left the event on the connection: the loop would spin";
    EXPECT_EQ(keys_->GetAsyncKeyState(VirtualKey::F12), kPressedSince);
}

TEST_F(GlobalKeys, OtherKeysCountForNone)
{
    ClearAll();
    for (const KeySym other : {KeySym{XK_a}, KeySym{XK_Left}, KeySym{XK_F11}, KeySym{XK_space}, KeySym{XK_Escape}}) Tap(other);
    Tap(XK_Up);  // sent last: once it is seen, the others have been read too
    ASSERT_NE(QuerySettled(VirtualKey::Up), 0);
    for (VirtualKey key : {VirtualKey::Down, VirtualKey::Return, VirtualKey::F12}) {
        EXPECT_EQ(keys_->GetAsyncKeyState(key), 0);
    }
}

// Runs with no X server to reach.
class KeysWithoutServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* display = std::getenv("DISPLAY")) savedDisplay_ = display;
        unsetenv("DISPLAY");
    }
    void TearDown() override
    {
        if (savedDisplay_) setenv("DISPLAY", savedDisplay_->c_str(), 1);
    }

private:
    std::optional<std::string> savedDisplay_;
};

TEST_F(KeysWithoutServer, SaysSoOnceAndReadsTheProgramsOwnWindows)
{
    testing::internal::CaptureStderr();
    platform::headless::HeadlessToolkit toolkit;
    auto keys = platform::MakeX11KeyState(
        toolkit, std::make_unique<TableKeys>(std::map<VirtualKey, std::int16_t>{{VirtualKey::F12, kPressedSince},
                                                                        {VirtualKey::Down, kDownNow}}));
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("DISPLAY"), std::string::npos) << "the reason is given: " << said;
    EXPECT_EQ(keys->GetAsyncKeyState(VirtualKey::F12), kPressedSince);
    EXPECT_EQ(keys->GetAsyncKeyState(VirtualKey::Down), kDownNow);
    EXPECT_EQ(keys->GetAsyncKeyState(VirtualKey::Up), 0);
}

}  // namespace
