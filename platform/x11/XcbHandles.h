// Ownership of what libxcb hands out: a connection of our own, closed when it
// goes out of scope, and replies, which xcb allocates with malloc.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace platform::x11 {

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using ConnectionPtr = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// Why the X server named by $DISPLAY could not be reached, in a few words.
inline std::string NoDisplayReason()
{
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && *name != '\0' ? "cannot open display " + std::string(name) : "DISPLAY is not set";
}

// Opens a new connection to the X server named by $DISPLAY. Returns null and
// sets `why` to a short reason when there is none to reach.
inline ConnectionPtr ConnectOwn(std::string& why)
{
    ConnectionPtr connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        why = NoDisplayReason();
        connection.reset();  // xcb hands out a connection in error, to be freed all the same
    }
    return connection;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

}  // namespace platform::x11
