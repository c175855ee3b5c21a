// The time from a key press to her answer on the screen: sends one key press
// and release through XTest, then reads a rectangle of the root window until
// it holds at least MIN pixels of the colour (or, with a negative MIN, at most
// -MIN of them).
//
//   key_to_pixels KEYSYM X Y W H RRGGBB MIN [TIMEOUT_MS]
//
// Prints the milliseconds from the press reaching the X server to the pixels
// changing, with a tenth of a millisecond; exits 1 on a timeout (default 2 s).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

long CountColour(Display* display, int x, int y, int w, int h, unsigned long rgb)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    long count = 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            if ((XGetPixel(image, i, j) & 0xFFFFFF) == rgb) ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: key_to_pixels KEYSYM X Y W H RRGGBB MIN [TIMEOUT_MS]\n");
        return 2;
    }
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "key_to_pixels: no X server\n");
        return 2;
    }
    const KeyCode code = XKeysymToKeycode(display.get(), XStringToKeysym(argv[1]));
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    const unsigned long rgb = std::strtoul(argv[6], nullptr, 16);
    const long min = std::atol(argv[7]);
    const long timeoutMs = argc > 8 ? std::atol(argv[8]) : 2000;
    auto reached = [&](long count) { return min >= 0 ? count >= min : count >= 0 && count <= -min; };

    XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
    XSync(display.get(), False);
    const auto pressed = std::chrono::steady_clock::now();
    XTestFakeKeyEvent(display.get(), code, False, CurrentTime);
    XFlush(display.get());
    for (;;) {
        const long count = CountColour(display.get(), x, y, w, h, rgb);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
        if (reached(count)) {
            std::printf("%.1f\n", ms);
            return 0;
        }
        if (ms > static_cast<double>(timeoutMs)) {
            std::printf("timeout\n");
            return 1;
        }
    }
}
