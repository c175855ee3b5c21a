// System-wide keys under X11: which keys are down now and every press seen since
// the previous query, both from XInput2 raw key presses and releases on the
// root window, read from an xcb connection of our own without ever blocking. A
// query makes no round trip to the X server, so an idle pass does not wait on
// it. The toolkit's event loop watches the connection: a key event wakes it and
// is read at once.
//
// The two XInput requests are sent through xcb's interface for extensions, as
// xcb's generated XInput library would send them: that library, loaded only
// for them, would take more memory than all of this.
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Toolkit.h"
#include "x11/X11Services.h"
#include "x11/XcbHandles.h"

namespace platform {
namespace {

using KeySymbol = xcb_keysym_t;
using KeyCodeNumber = xcb_keycode_t;

// The keysyms of the keys the launcher reads (X11/keysymdef.h).
constexpr KeySymbol kKeySymReturn = 0xff0d;
constexpr KeySymbol kKeySymEscape = 0xff1b;
constexpr KeySymbol kKeySymUp = 0xff52;
constexpr KeySymbol kKeySymDown = 0xff54;
constexpr KeySymbol kKeySymKeypadEnter = 0xff8d;
constexpr KeySymbol kKeySymF12 = 0xffc9;

// A key the launcher reads and the keysyms that count as it.
struct KeyDefinition {
    VirtualKey key;
    std::vector<KeySymbol> keysyms;
};

const std::array<KeyDefinition, 5>& KeyDefinitions()
{
    static const std::array<KeyDefinition, 5> definitions{{
        {VirtualKey::Up, {kKeySymUp}},
        {VirtualKey::Down, {kKeySymDown}},
        {VirtualKey::Return, {kKeySymReturn, kKeySymKeypadEnter}},
        {VirtualKey::F12, {kKeySymF12}},
        {VirtualKey::Escape, {kKeySymEscape}},
    }};
    return definitions;
}

using x11::ConnectionPtr;
using x11::Owned;
using x11::ReplyPtr;

// The server's keyboard mapping: the keysyms of every key code, a row each.
class KeyboardMapping {
public:
    // Asks for it; Take waits for the answer, so that other requests can go out meanwhile.
    explicit KeyboardMapping(xcb_connection_t* connection)
        : connection_(connection),
          first_(xcb_get_setup(connection)->min_keycode),
          cookie_(xcb_get_keyboard_mapping(
              connection, first_,
              static_cast<std::uint8_t>(xcb_get_setup(connection)->max_keycode - first_ + 1)))
    {
    }

    void Take()
    {
        reply_ = Owned(xcb_get_keyboard_mapping_reply(connection_, cookie_, nullptr));
    }

    // The key code whose row holds the keysym, searched column by column as
    // Xlib does, so the key a client finds for a keysym is this one; 0 for none.
    KeyCodeNumber CodeOf(KeySymbol keysym) const
    {
        if (!reply_ || reply_->keysyms_per_keycode == 0) return 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply_.get());
        const int width = reply_->keysyms_per_keycode;
        const int rows = xcb_get_keyboard_mapping_keysyms_length(reply_.get()) / width;
        for (int column = 0; column < width; ++column) {
            for (int row = 0; row < rows; ++row) {
                if (keysyms[row * width + column] == keysym) {
                    return static_cast<KeyCodeNumber>(first_ + row);
                }
            }
        }
        return 0;
    }

private:
    xcb_connection_t* connection_;
    KeyCodeNumber first_;
    xcb_get_keyboard_mapping_cookie_t cookie_;
    ReplyPtr<xcb_get_keyboard_mapping_reply_t> reply_{nullptr, &std::free};
};

// A connection asked for raw key events, with the keyboard mapping and the
// XInput extension's opcode, or an opcode of -1 and why not.
struct KeyConnection {
    ConnectionPtr connection;
    std::unique_ptr<KeyboardMapping> mapping;
    int xinputOpcode = -1;
    std::string why;
};

class GlobalKeyState final : public KeyState {
public:
    GlobalKeyState(Toolkit& toolkit, KeyConnection opened)
        : connection_(std::move(opened.connection)),
          mapping_(std::move(opened.mapping)),
          xinputOpcode_(static_cast<std::uint8_t>(opened.xinputOpcode))
    {
        LookUpKeyCodes();
        // The event loop wakes when a key event reaches the connection, and takes it at once.
        watch_ = toolkit.WatchReady(xcb_get_file_descriptor(connection_.get()), [this] { DrainEvents(); });
    }

    std::int16_t GetAsyncKeyState(VirtualKey key) override
    {
        DrainEvents();
        Watched* watched = Find(key);
        if (!watched) return 0;
        std::int16_t state = 0;
        for (KeyCodeNumber code : watched->codes) {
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
        std::vector<KeyCodeNumber> codes;
        bool pressedSince = false;
    };

    void LookUpKeyCodes()
    {
        watched_.clear();
        for (const KeyDefinition& definition : KeyDefinitions()) {
            Watched watched{definition.key, {}, false};
            for (KeySymbol keysym : definition.keysyms) {
                KeyCodeNumber code = mapping_->CodeOf(keysym);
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

    void MarkPressed(std::uint32_t keycode)
    {
        for (Watched& watched : watched_) {
            if (std::find(watched.codes.begin(), watched.codes.end(), keycode) != watched.codes.end()) {
                watched.pressedSince = true;
            }
        }
    }

    void TakeKey(const xcb_input_raw_key_press_event_t& key)
    {
        const std::uint32_t code = key.detail;
        const bool known = code < kKeyCodes;
        if (key.event_type == XCB_INPUT_RAW_KEY_PRESS) {
            // A press of a key already down is the server's auto-repeat, not a new press.
            if (!known || !down_.test(code)) MarkPressed(code);
            if (known) down_.set(code);
        } else if (key.event_type == XCB_INPUT_RAW_KEY_RELEASE) {
            if (known) down_.reset(code);
        }
    }

    // Reads every event already queued or waiting on the socket; returns at once
    // when there is none.
    void DrainEvents()
    {
        while (auto event = Owned(xcb_poll_for_event(connection_.get()))) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAPPING_NOTIFY) {
                const auto& mapping = *reinterpret_cast<const xcb_mapping_notify_event_t*>(event.get());
                if (mapping.request == XCB_MAPPING_KEYBOARD) {
                    mapping_ = std::make_unique<KeyboardMapping>(connection_.get());
                    mapping_->Take();
                    LookUpKeyCodes();
                }
                continue;
            }
            const auto& generic = *reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
            if (type != XCB_GE_GENERIC || generic.extension != xinputOpcode_) continue;
            TakeKey(*reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event.get()));
        }
    }

    static constexpr std::uint32_t kKeyCodes = 256;

    ConnectionPtr connection_;
    std::unique_ptr<KeyboardMapping> mapping_;
    std::uint8_t xinputOpcode_;
    std::unique_ptr<ReadyWatch> watch_;
    std::vector<Watched> watched_;
    std::bitset<kKeyCodes> down_;  // key codes pressed and not yet released
};

// The XInput extension as xcb knows it; xcb numbers it at its first use.
xcb_extension_t xinputExtension{"XInputExtension", 0};

// Sends an XInput request that fills `request` (a multiple of four bytes), its
// header included; xcb sets the opcodes and the length. Returns its sequence number.
template <typename Request>
unsigned SendXInputRequest(xcb_connection_t* connection, Request& request, std::uint8_t opcode, bool replies)
{
    static_assert(sizeof(Request) % 4 == 0);
    const xcb_protocol_request_t protocol{1, &xinputExtension, opcode, static_cast<std::uint8_t>(replies ? 0 : 1)};
    // xcb uses the two parts before the request for its own.
    iovec parts[3] = {{}, {}, {&request, sizeof(Request)}};
    return xcb_send_request(connection, replies ? XCB_REQUEST_CHECKED : 0, parts + 2, &protocol);
}

// Asks for raw key presses and releases of every master keyboard, whatever
// window has the focus. Returns the XInput extension's opcode, or -1 with the reason.
int SelectRawKeyEvents(xcb_connection_t* connection, std::string& why)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xinputExtension);
    if (extension == nullptr || !extension->present) {
        why = "the X server has no XInput extension";
        return -1;
    }
    xcb_input_xi_query_version_request_t query{0, 0, 0, 2, 0};
    const unsigned asked = SendXInputRequest(connection, query, XCB_INPUT_XI_QUERY_VERSION, true);
    const auto version =
        Owned(static_cast<xcb_input_xi_query_version_reply_t*>(xcb_wait_for_reply(connection, asked, nullptr)));
    if (!version || version->major_version < 2) {
        why = "the X server has no XInput 2";
        return -1;
    }
    struct {
        xcb_input_xi_select_events_request_t head;
        xcb_input_event_mask_t mask;
        std::uint32_t bits;
    } select{{0, 0, 0, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, 1, {}},
             {XCB_INPUT_DEVICE_ALL_MASTER, 1},
             XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    static_assert(sizeof select == 20, "the request as the server reads it, without padding");
    SendXInputRequest(connection, select, XCB_INPUT_XI_SELECT_EVENTS, false);
    xcb_flush(connection);
    return extension->major_opcode;
}

KeyConnection OpenKeyConnection()
{
    KeyConnection opened;
    opened.connection = x11::ConnectOwn(opened.why);
    if (!opened.connection) {
        return opened;
    }
    // The mapping is asked for first: its answer comes while the extension is looked at.
    opened.mapping = std::make_unique<KeyboardMapping>(opened.connection.get());
    opened.xinputOpcode = SelectRawKeyEvents(opened.connection.get(), opened.why);
    opened.mapping->Take();
    return opened;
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
    return std::make_shared<OpeningKeyConnection>(std::async(std::launch::async, OpenKeyConnection));
}

std::unique_ptr<KeyState> MakeX11KeyState(Toolkit& toolkit, std::unique_ptr<KeyState> fallback,
                                          std::shared_ptr<OpeningKeyConnection> opening)
{
    KeyConnection opened = opening ? opening->Take() : OpenKeyConnection();
    if (opened.xinputOpcode < 0) {
        std::fprintf(stderr, "キーはこのプログラムのウィンドウでだけ読めます (%s)\n", opened.why.c_str());
        return fallback;
    }
    return std::make_unique<GlobalKeyState>(toolkit, std::move(opened));
}

}  // namespace platform
