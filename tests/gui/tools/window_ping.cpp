// Waits until a client has handled every event the server sent it so far:
// sends _NET_WM_PING to one of its windows and waits for the answer, which
// the client sends back to the root window when it reads the ping. Events are
// read in order, so whatever came before the ping (a pointer motion, a key)
// has been taken in by then; Qt reads motion events that are queued together
// as one, and motions sent one at a time with a ping between them stay apart.
// Exits 0 on the answer, 1 when the time is up (seconds, default 5) or the
// window does not take pings.
//
//   window_ping WINDOW [SECONDS]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Whether the window lists _NET_WM_PING among its WM_PROTOCOLS.
bool TakesPings(Display* display, Window window, Atom ping)
{
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        for (int i = 0; i < count; ++i) found = found || protocols[i] == ping;
        XFree(protocols);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: window_ping WINDOW [SECONDS]\n");
        return 2;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_ping: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Atom protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    if (!TakesPings(display, window, ping)) {
        std::fprintf(stderr, "window_ping: window 0x%lx does not take _NET_WM_PING\n", window);
        XCloseDisplay(display);
        return 1;
    }
    // The answer comes as a client message to the root window, which any
    // client may watch for: Qt sends it to the root's structure listeners,
    // the EWMH text asks for its substructure ones, so both are watched. The
    // window manager's own pings are told apart by their stamp.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const long stamp = static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 1;
    while (status != 0 && std::chrono::steady_clock::now() < end) {
        while (status != 0 && XPending(display) > 0) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocolsAtom &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp &&
                static_cast<Window>(answer.xclient.data.l[2]) == window) {
                status = 0;
            }
        }
        if (status != 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XCloseDisplay(display);
    if (status != 0) std::fprintf(stderr, "window_ping: window 0x%lx did not answer in %d s\n", window, seconds);
    return status;
}
