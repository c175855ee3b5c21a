// Always on top under openbox: before the window is mapped (the window's own
// _NET_WM_STATE) and while it is mapped (asking the window manager), without the
// window being unmapped, and with the other states of the window kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x11/X11Services.h"

// Xlib last: its macros (None, Bool, Above...) clash with other headers.
#include "XTestHelpers.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using x11test::Contains;
using x11test::NetWmState;
using x11test::WaitUntil;

class AlwaysOnTop : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_.reset(XOpenDisplay(nullptr));
        ASSERT_TRUE(display_) << "no X server: run this under the X session script";
        // The server gives this connection the window ids of a client that has just
        // gone (the previous test, or the session's probe); until the window manager
        // has let that client's windows go, it would take ours for them.
        ASSERT_TRUE(WaitUntil([&] { return x11test::Stacking(display_.get()).empty(); }))
            << "the window manager still manages windows of an earlier client";
        stacking_ = platform::x11::MakeNetWmStacking();
    }

    // A plain X window of ours, not yet mapped.
    Window NewWindow(int x, int y)
    {
        return x11test::CreatePlainWindow(display_.get(), x, y, 120, 90, StructureNotifyMask);
    }

    void MapAndWaitManaged(Window window)
    {
        XMapWindow(display_.get(), window);
        XSync(display_.get(), False);
        ASSERT_TRUE(WaitUntil([&] { return x11test::Managed(display_.get(), window); }));
    }

    std::vector<std::string> StateOf(Window window) { return NetWmState(display_.get(), window); }

    bool HasAbove(Window window) { return Contains(StateOf(window), "_NET_WM_STATE_ABOVE"); }

    bool Topmost(Window window)
    {
        const std::vector<Window> stack = x11test::Stacking(display_.get());
        return !stack.empty() && stack.back() == window;
    }

    // Sets the window's _NET_WM_STATE to these atoms, as another part of the
    // program might before the window is shown.
    void SetState(Window window, const std::vector<const char*>& names)
    {
        std::vector<long> atoms;
        for (const char* name : names) atoms.push_back(static_cast<long>(x11test::Intern(display_.get(), name)));
        XChangeProperty(display_.get(), window, x11test::Intern(display_.get(), "_NET_WM_STATE"), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
        XSync(display_.get(), False);
    }

    // Whether the server told us the window was unmapped since the last call.
    bool WasUnmapped(Window window)
    {
        bool unmapped = false;
        XEvent event;
        XSync(display_.get(), False);
        while (XCheckTypedWindowEvent(display_.get(), window, UnmapNotify, &event)) unmapped = true;
        return unmapped;
    }

    x11test::DisplayPtr display_;
    std::unique_ptr<platform::x11::WindowStacking> stacking_;
};

TEST_F(AlwaysOnTop, SetBeforeTheFirstMapIsTakenUpByTheWindowManager)
{
    const Window mascot = NewWindow(10, 10);
    stacking_->SetAlwaysOnTop(mascot, true);
    EXPECT_EQ(StateOf(mascot), std::vector<std::string>{"_NET_WM_STATE_ABOVE"});

    MapAndWaitManaged(mascot);
    EXPECT_TRUE(WaitUntil([&] { return HasAbove(mascot); }));
    const Window later = NewWindow(30, 30);
    MapAndWaitManaged(later);
    EXPECT_TRUE(WaitUntil([&] { return x11test::Stacking(display_.get()).size() == 2; }));
    EXPECT_TRUE(WaitUntil([&] { return Topmost(mascot); })) << "a window mapped later stays below";
}

TEST_F(AlwaysOnTop, OnAnUnmappedWindowOnlyAboveChanges)
{
    struct Case {
        const char* name;
        std::vector<const char*> before;
        bool on;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"on adds", {"_NET_WM_STATE_SKIP_TASKBAR"}, true, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"}},
        {"on twice keeps one", {"_NET_WM_STATE_ABOVE"}, true, {"_NET_WM_STATE_ABOVE"}},
        {"off removes", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY"}, false, {"_NET_WM_STATE_STICKY"}},
        {"off of the last leaves none", {"_NET_WM_STATE_ABOVE"}, false, {}},
        {"off when absent", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Window form = NewWindow(0, 0);
        if (!c.before.empty()) SetState(form, c.before);
        stacking_->SetAlwaysOnTop(form, c.on);
        EXPECT_EQ(StateOf(form), c.after);
    }
}

TEST_F(AlwaysOnTop, SwitchesAMappedWindowWithoutUnmappingIt)
{
    const Window mascot = NewWindow(10, 10);
    MapAndWaitManaged(mascot);
    const Window other = NewWindow(40, 40);
    MapAndWaitManaged(other);
    ASSERT_FALSE(WasUnmapped(mascot));

    stacking_->SetAlwaysOnTop(mascot, true);
    EXPECT_TRUE(WaitUntil([&] { return HasAbove(mascot) && Topmost(mascot); }));

    XRaiseWindow(display_.get(), other);  // another window asks to come to the front
    XSync(display_.get(), False);
    EXPECT_FALSE(WaitUntil([&] { return !Topmost(mascot); }, std::chrono::milliseconds(300)));

    stacking_->SetAlwaysOnTop(mascot, false);
    EXPECT_TRUE(WaitUntil([&] { return !HasAbove(mascot); }));
    XRaiseWindow(display_.get(), other);
    XSync(display_.get(), False);
    EXPECT_TRUE(WaitUntil([&] { return Topmost(other); })) << "back in the normal stacking";

    EXPECT_FALSE(WasUnmapped(mascot));
}

TEST_F(AlwaysOnTop, AWindowThatIsGoneIsIgnored)
{
    const Window form = NewWindow(0, 0);
    XDestroyWindow(display_.get(), form);
    XSync(display_.get(), False);
    stacking_->SetAlwaysOnTop(form, true);  // must not end the program
    SUCCEED();
}

}  // namespace
