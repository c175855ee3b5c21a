// Always on top under X11 through the window manager's _NET_WM_STATE_ABOVE.
//
// A window the window manager knows (mapped, or iconic) is changed by asking
// the manager with a _NET_WM_STATE client message to the root window; a window
// not yet mapped carries the state in its own _NET_WM_STATE property, which the
// manager reads when the window is first mapped. Neither hides the window.
//
// Over xcb, so that what decides between the two is asked in one round trip
// and the atoms are asked for when the stacking is made, not when it is used.
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "x11/X11Services.h"
#include "x11/XcbHandles.h"

namespace platform::x11 {
namespace {

static_assert(sizeof(WindowId) >= sizeof(xcb_window_t));

// _NET_WM_STATE client message actions.
constexpr std::uint32_t kNetWmStateRemove = 0;
constexpr std::uint32_t kNetWmStateAdd = 1;
// The request comes from a normal application.
constexpr std::uint32_t kSourceApplication = 1;
// WM_STATE values the window manager sets on the windows it manages.
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;

constexpr std::array<const char*, 3> kAtomNames = {"_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "WM_STATE"};

// The 32-bit items of a property reply, if it is of that type and format.
std::vector<std::uint32_t> Items(const xcb_get_property_reply_t* reply, xcb_atom_t type)
{
    if (reply == nullptr || reply->type != type || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / sizeof(std::uint32_t);
    return {values, values + count};
}

// The reply to a request, or null when the request failed (its error is dropped).
template <typename Reply, typename Cookie>
ReplyPtr<Reply> Answer(xcb_connection_t* connection, Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                       Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    ReplyPtr<Reply> answer = Owned(reply(connection, cookie, &error));
    std::free(error);
    return answer;
}

class NetWmStacking final : public WindowStacking {
public:
    // Over `connection`, kept open by `owned` when it is a connection of our own.
    NetWmStacking(xcb_connection_t* connection, ConnectionPtr owned)
        : owned_(std::move(owned)), connection_(connection)
    {
        for (std::size_t i = 0; i < kAtomNames.size(); ++i) {
            atomsAsked_[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])),
                                             kAtomNames[i]);
        }
        xcb_flush(connection_);
    }

    ~NetWmStacking() override
    {
        if (!atomsRead_) {
            for (const xcb_intern_atom_cookie_t cookie : atomsAsked_) {
                xcb_discard_reply(connection_, cookie.sequence);
            }
        }
    }

    NetWmStacking(const NetWmStacking&) = delete;
    NetWmStacking& operator=(const NetWmStacking&) = delete;

    void SetAlwaysOnTop(WindowId window, bool on) override
    {
        ReadAtoms();
        if (netWmState_ == XCB_ATOM_NONE || above_ == XCB_ATOM_NONE || wmState_ == XCB_ATOM_NONE) {
            return;  // the server could not be asked
        }
        const auto id = static_cast<xcb_window_t>(window);
        // All four asked at once: one round trip.
        const auto attributesAsked = xcb_get_window_attributes(connection_, id);
        const auto geometryAsked = xcb_get_geometry(connection_, id);
        const auto wmStateAsked = xcb_get_property(connection_, 0, id, wmState_, wmState_, 0, 1);
        const auto netWmStateAsked = xcb_get_property(connection_, 0, id, netWmState_, XCB_ATOM_ATOM, 0, 1024);
        const auto attributes = Answer(connection_, xcb_get_window_attributes_reply, attributesAsked);
        const auto geometry = Answer(connection_, xcb_get_geometry_reply, geometryAsked);
        const auto wmState = Answer(connection_, xcb_get_property_reply, wmStateAsked);
        const auto netWmState = Answer(connection_, xcb_get_property_reply, netWmStateAsked);
        if (!attributes || !geometry) {
            return;  // the window is gone
        }
        const xcb_void_cookie_t change = KnownToWindowManager(*attributes, wmState.get())
                                             ? AskWindowManager(id, geometry->root, on)
                                             : EditOwnProperty(id, netWmState.get(), on);
        // Returns once the server has taken the change in; an error (the window
        // gone meanwhile) is dropped.
        std::free(xcb_request_check(connection_, change));
    }

private:
    void ReadAtoms()
    {
        if (atomsRead_) {
            return;
        }
        atomsRead_ = true;
        std::array<xcb_atom_t, kAtomNames.size()> atoms{};
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            if (const auto reply = Answer(connection_, xcb_intern_atom_reply, atomsAsked_[i])) {
                atoms[i] = reply->atom;
            }
        }
        netWmState_ = atoms[0];
        above_ = atoms[1];
        wmState_ = atoms[2];
    }

    [[nodiscard]] bool KnownToWindowManager(const xcb_get_window_attributes_reply_t& attributes,
                                            const xcb_get_property_reply_t* wmState) const
    {
        if (attributes.map_state != XCB_MAP_STATE_UNMAPPED) {
            return true;
        }
        const std::vector<std::uint32_t> state = Items(wmState, wmState_);
        return !state.empty() && (state[0] == kNormalState || state[0] == kIconicState);
    }

    xcb_void_cookie_t AskWindowManager(xcb_window_t window, xcb_window_t root, bool on)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = netWmState_;
        event.data.data32[0] = on ? kNetWmStateAdd : kNetWmStateRemove;
        event.data.data32[1] = above_;
        event.data.data32[2] = 0;
        event.data.data32[3] = kSourceApplication;
        return xcb_send_event_checked(connection_, 0, root,
                                      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                      reinterpret_cast<const char*>(&event));
    }

    // Adds or removes ABOVE and keeps whatever else the property holds.
    xcb_void_cookie_t EditOwnProperty(xcb_window_t window, const xcb_get_property_reply_t* netWmState, bool on)
    {
        std::vector<std::uint32_t> atoms = Items(netWmState, XCB_ATOM_ATOM);
        std::erase(atoms, above_);
        if (on) {
            atoms.push_back(above_);
        }
        if (atoms.empty()) {
            return xcb_delete_property_checked(connection_, window, netWmState_);
        }
        return xcb_change_property_checked(connection_, XCB_PROP_MODE_REPLACE, window, netWmState_, XCB_ATOM_ATOM, 32,
                                           static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }

    ConnectionPtr owned_;
    xcb_connection_t* connection_;
    std::array<xcb_intern_atom_cookie_t, kAtomNames.size()> atomsAsked_{};
    bool atomsRead_ = false;
    xcb_atom_t netWmState_ = XCB_ATOM_NONE;
    xcb_atom_t above_ = XCB_ATOM_NONE;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
};

// Without an X server there is no stacking to change.
class NoStacking final : public WindowStacking {
public:
    void SetAlwaysOnTop(WindowId, bool) override {}
};

}  // namespace

std::unique_ptr<WindowStacking> MakeNetWmStacking(xcb_connection_t* shared)
{
    if (shared != nullptr) {
        return std::make_unique<NetWmStacking>(shared, nullptr);
    }
    std::string why;
    ConnectionPtr own = ConnectOwn(why);
    if (!own) {
        std::fprintf(stderr, "常に前面に表示する設定は使えません (%s)\n", why.c_str());
        return std::make_unique<NoStacking>();
    }
    xcb_connection_t* connection = own.get();
    return std::make_unique<NetWmStacking>(connection, std::move(own));
}

}  // namespace platform::x11
