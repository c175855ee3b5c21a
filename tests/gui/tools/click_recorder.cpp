// A plain window for the GUI tests that takes the focus and writes what it
// receives to a file, one line each, flushed at once:
//
//   ready WINDOW_ID          mapped and holding the focus
//   press X Y BUTTON         a mouse button pressed, in screen coordinates
//   key KEYSYM_NAME          a key pressed while it has the focus
//
//   click_recorder OUTPUT_FILE [X Y W H [RRGGBB]]
//
// Without geometry it covers the screen but for an 8-pixel strip at the right
// and the bottom: a window manager takes an undecorated window of the screen's
// size for a full-screen one and puts it above every other, which a window
// below the mascot must not be. The default colour is a blue that the
// mascot's pictures do not use. Runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void AskForFocus(Display* display, Window window)
{
    // Asked as a pager would, which window managers obey without hesitation.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: click_recorder OUTPUT_FILE [X Y W H [RRGGBB]]\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "click_recorder: cannot open the display\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    int x = 0, y = 0;
    auto w = static_cast<unsigned>(DisplayWidth(display, screen) - 8);
    auto h = static_cast<unsigned>(DisplayHeight(display, screen) - 8);
    unsigned long colour = 0x2040C0;
    if (argc >= 6) {
        x = std::atoi(argv[2]);
        y = std::atoi(argv[3]);
        w = static_cast<unsigned>(std::atoi(argv[4]));
        h = static_cast<unsigned>(std::atoi(argv[5]));
    }
    if (argc == 7) colour = std::strtoul(argv[6], nullptr, 16);

    XSetWindowAttributes attributes{};
    attributes.background_pixel = colour;  // TrueColor 24-bit: 0xRRGGBB is the pixel
    attributes.event_mask = ButtonPressMask | KeyPressMask | FocusChangeMask | StructureNotifyMask | ExposureMask;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, w, h, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "click-recorder");
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // Placed exactly where asked, without decorations moving the client area.
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = x;
    hints.y = y;
    hints.width = static_cast<int>(w);
    hints.height = static_cast<int>(h);
    XSetWMNormalHints(display, window, &hints);
    struct MotifHints {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } motif{2, 0, 0, 0, 0};
    const Atom motifAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&motif), 5);
    XMapWindow(display, window);

    bool mapped = false;
    bool ready = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapNotify:
            if (!mapped) {
                mapped = true;
                XMoveWindow(display, window, x, y);
                AskForFocus(display, window);
            }
            break;
        case FocusIn:
            if (!ready) {
                ready = true;
                std::fprintf(out, "ready 0x%lx\n", window);
            }
            break;
        case ButtonPress:
            std::fprintf(out, "press %d %d %u\n", event.xbutton.x_root, event.xbutton.y_root, event.xbutton.button);
            break;
        case KeyPress: {
            const KeySym keysym = XLookupKeysym(&event.xkey, 0);
            const char* name = XKeysymToString(keysym);
            std::fprintf(out, "key %s\n", name ? name : "?");
            break;
        }
        default:
            break;
        }
        std::fflush(out);
    }
}
