// Waits until the window manager of the display takes in new windows: maps a
// small probe window, and another every 200 ms (a window mapped while the
// manager is still starting can be missed), until one gets WM_STATE. Exits 0
// then, or 1 after the time limit (seconds, default 10). Before it exits the
// manager has let the probes go again: the server hands their window ids to the
// next client, and a manager still busy with a probe would take a window of
// that client for it (and strip its _NET_WM_STATE when it lets the probe go).
//
//   wm_ready [SECONDS]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

bool HasWmState(Display* display, Window window, Atom wmState)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count,
                                          &after, &data) == Success &&
                       type == wmState && count > 0;
    if (data) XFree(data);
    return found;
}

// Whether any of the windows is in the manager's list of the windows it manages.
bool AnyManaged(Display* display, const std::vector<Window>& windows, Atom clientList)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && data) {
        const long* managed = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            for (Window window : windows) found = found || static_cast<Window>(managed[i]) == window;
        }
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "wm_ready: cannot open the display\n");
        return 1;
    }
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<Window> probes;
    auto nextProbe = std::chrono::steady_clock::now();
    int status = 1;
    while (status != 0 && std::chrono::steady_clock::now() < end) {
        if (std::chrono::steady_clock::now() >= nextProbe) {
            probes.push_back(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0));
            XStoreName(display, probes.back(), "wm-ready-probe");
            XMapWindow(display, probes.back());
            nextProbe += std::chrono::milliseconds(200);
        }
        XSync(display, False);
        for (Window probe : probes) {
            if (HasWmState(display, probe, wmState)) status = 0;
        }
        if (status != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (Window probe : probes) XDestroyWindow(display, probe);
    XSync(display, False);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    while (status == 0 && AnyManaged(display, probes, clientList)) {
        if (std::chrono::steady_clock::now() > end) {
            std::fprintf(stderr, "wm_ready: the window manager did not let the probe windows go\n");
            status = 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    if (status != 0) std::fprintf(stderr, "wm_ready: no window manager took in a window\n");
    return status;
}
