// System-wide keys under X11: which keys are down now and every press seen since
// the previous query, both from XInput2 raw key presses and releases on the
// root window, read from a connection of our own without ever blocking. A query
// makes no round trip to the X server, so an idle pass does not wait on it. The
// toolkit's event loop watches the connection: a key event wakes it and is
// read at once.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"
#include "x11/X11Services.h"
#include "x11/XDisplay.h"

namespace platform {
namespace {

using x11::DisplayPtr;

// A key the launcher reads and the keysyms that count as it.
struct KeyDefinition {
    VirtualKey key;
    std::vector<KeySym> keysyms;
};

const std::array<KeyDefinition, 5>& KeyDefinitions()
{
    static const std::array<KeyDefinition, 5> definitions{{
        {VirtualKey::Up, {XK_Up}},
        {VirtualKey::Down, {XK_Down}},
        {VirtualKey::Return, {XK_Return, XK_KP_Enter}},
        {VirtualKey::F12, {XK_F12}},
        {VirtualKey::Escape, {XK_Escape}},
    }};
    return definitions;
}

class GlobalKeyState final : public KeyState {
public:
    GlobalKeyState(Toolkit& toolkit, DisplayPtr display, int xinputOpcode)
        : display_(std::move(display)), xinputOpcode_(xinputOpcode)
    {
        LookUpKeyCodes();
        // The event loop wakes when a key event reaches the connection, and takes it at once.
        watch_ = toolkit.WatchReady(ConnectionNumber(display_.get()), [this] { DrainEvents(); });
    }

    std::int16_t GetAsyncKeyState(VirtualKey key) override
    {
        DrainEvents();
        Watched* watched = Find(key);
        if (!watched) return 0;
        std::int16_t state = 0;
        for (KeyCode code : watched->codes) {
            if (down_.test(code)) state |= kKeyDownNow;
        }
        if (watched->pressedSince) state |= kKeyPressedSince;
        watched->pressedSince = false;
        return state;
    }

    bool WakesTheLoop() const override { return watch_ != nullptr; }

private:
    struct Watched {
        VirtualKey key;
        std::vector<KeyCode> codes;
        bool pressedSince = false;
    };

    void LookUpKeyCodes()
    {
        watched_.clear();
        for (const KeyDefinition& definition : KeyDefinitions()) {
            Watched watched{definition.key, {}, false};
            for (KeySym keysym : definition.keysyms) {
                KeyCode code = XKeysymToKeycode(display_.get(), keysym);
                if (code != 0) watched.codes.push_back(code);
            }
            watched_.push_back(std::move(watched));
        }
    }

    Watched* Find(VirtualKey key)
    {
        auto found = std::find_if(watched_.begin(), watched_.end(), [key](const Watched& w) { return w.key == key; });
        return found == watched_.end() ? nullptr : &*found;
    }

    void MarkPressed(int keycode)
    {
        for (Watched& watched : watched_) {
            if (std::find(watched.codes.begin(), watched.codes.end(), keycode) != watched.codes.end()) {
                watched.pressedSince = true;
            }
        }
    }

    // Reads every event already queued or waiting on the socket; returns at once
    // when there is none.
    void DrainEvents()
    {
        Display* display = display_.get();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                LookUpKeyCodes();
                continue;
            }
            XGenericEventCookie& cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != xinputOpcode_) continue;
            if (!XGetEventData(display, &cookie)) continue;
            const int code = static_cast<const XIRawEvent*>(cookie.data)->detail;
            const bool known = code >= 0 && code < kKeyCodes;
            if (cookie.evtype == XI_RawKeyPress) {
                // A press of a key already down is the server's auto-repeat, not a new press.
                if (!known || !down_.test(static_cast<std::size_t>(code))) MarkPressed(code);
                if (known) down_.set(static_cast<std::size_t>(code));
            } else if (cookie.evtype == XI_RawKeyRelease) {
                if (known) down_.reset(static_cast<std::size_t>(code));
            }
            XFreeEventData(display, &cookie);
        }
    }

    static constexpr int kKeyCodes = 256;

    DisplayPtr display_;
    int xinputOpcode_;
    std::unique_ptr<ReadyWatch> watch_;
    std::vector<Watched> watched_;
    std::bitset<kKeyCodes> down_;  // key codes pressed and not yet released
};

// Asks for raw key presses and releases of every master keyboard, whatever
// window has the focus. Returns the XInput extension's opcode, or -1 with the reason.
int SelectRawKeyEvents(Display* display, std::string& why)
{
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)) {
        why = "the X server has no XInput extension";
        return -1;
    }
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(display, &major, &minor) != Success) {
        why = "the X server has no XInput 2";
        return -1;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    return opcode;
}

// A connection asked for raw key events: the XInput opcode, or -1 and why not.
struct KeyConnection {
    DisplayPtr display;
    int xinputOpcode = -1;
    std::string why;
};

KeyConnection OpenKeyConnection()
{
    KeyConnection connection;
    connection.display = x11::OpenOwnDisplay(connection.why);
    if (connection.display) {
        connection.xinputOpcode = SelectRawKeyEvents(connection.display.get(), connection.why);
        // The first key code looked up fetches the keyboard mapping; the others come from it.
        XKeysymToKeycode(connection.display.get(), XK_F12);
    }
    return connection;
}

}  // namespace

class OpeningKeyConnection {
public:
    explicit OpeningKeyConnection(std::future<KeyConnection> opened) : opened_(std::move(opened)) {}
    KeyConnection Take() { return opened_.get(); }

private:
    std::future<KeyConnection> opened_;
};

std::shared_ptr<OpeningKeyConnection> StartOpeningKeyConnection()
{
    // Xlib is used from two threads from now on, each connection by one at a time.
    XInitThreads();
    return std::make_shared<OpeningKeyConnection>(std::async(std::launch::async, OpenKeyConnection));
}

std::unique_ptr<KeyState> MakeX11KeyState(Toolkit& toolkit, std::unique_ptr<KeyState> fallback,
                                          std::shared_ptr<OpeningKeyConnection> opening)
{
    KeyConnection connection = opening ? opening->Take() : OpenKeyConnection();
    if (connection.xinputOpcode < 0) {
        std::fprintf(stderr, "キーはこのプログラムのウィンドウでだけ読めます (%s)\n", connection.why.c_str());
        return fallback;
    }
    return std::make_unique<GlobalKeyState>(toolkit, std::move(connection.display), connection.xinputOpcode);
}

}  // namespace platform
