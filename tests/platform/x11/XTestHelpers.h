// Small helpers for tests that talk to a real X server.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace x11test {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Polls every 10 ms until the condition holds or the time is up; says which.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(3))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

inline Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

// The 32-bit items of a window property of that type; empty when absent.
inline std::vector<long> ReadItems(Display* display, Window window, const char* property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, Intern(display, property), 0, 4096, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        actualType == type && format == 32 && data) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

// The names of the atoms in the window's _NET_WM_STATE.
inline std::vector<std::string> NetWmState(Display* display, Window window)
{
    std::vector<std::string> names;
    for (long atom : ReadItems(display, window, "_NET_WM_STATE", XA_ATOM)) {
        char* name = XGetAtomName(display, static_cast<Atom>(atom));
        names.emplace_back(name ? name : "");
        if (name) XFree(name);
    }
    return names;
}

inline bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    for (const auto& n : names) {
        if (n == name) return true;
    }
    return false;
}

// The window manager has taken the window in (it set WM_STATE to normal).
inline bool Managed(Display* display, Window window)
{
    const Atom wmState = Intern(display, "WM_STATE");
    std::vector<long> state = ReadItems(display, window, "WM_STATE", wmState);
    return !state.empty() && state[0] == NormalState;
}

// The windows the window manager stacks, bottom first.
inline std::vector<Window> Stacking(Display* display)
{
    std::vector<Window> windows;
    for (long w : ReadItems(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
        windows.push_back(static_cast<Window>(w));
    }
    return windows;
}

inline Window CreatePlainWindow(Display* display, int x, int y, unsigned w, unsigned h, long eventMask = 0)
{
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.event_mask = eventMask;
    Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, w, h, 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XSync(display, False);
    return window;
}

}  // namespace x11test
