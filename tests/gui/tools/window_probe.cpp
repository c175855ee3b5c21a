// Reads one window's own pixels and shape for the GUI tests, where the root
// window holds no picture of it (a rootless X server such as XWayland).
//
//   window_probe count WINDOW X Y W H RRGGBB   pixels of exactly that colour
//   window_probe count-dark WINDOW X Y W H     pixels darker than 96 in every channel
//   window_probe cut-out WINDOW RRGGBB         "SHOWN KEY_INSIDE DRAWN_OUTSIDE": pixels inside
//                                              the window's bounding shape, of them those of the
//                                              key colour, and pixels outside it not of the key
//   window_probe focus                         the X input focus: a window id, none or pointer-root
//
// Coordinates are the window's own; rectangles are clipped to it. WINDOW is
// an id as xdotool prints it (decimal or 0x hex).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Colour {
    unsigned r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
    void operator()(XImage* i) const { XDestroyImage(i); }
};

Colour ParseColour(const std::string& hex)
{
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return {static_cast<unsigned>((v >> 16) & 0xff), static_cast<unsigned>((v >> 8) & 0xff),
            static_cast<unsigned>(v & 0xff)};
}

unsigned Shift(unsigned long mask)
{
    unsigned shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int Fail(const char* what)
{
    std::fprintf(stderr, "window_probe: %s\n", what);
    return 2;
}

int OnXError(Display*, XErrorEvent*)
{
    std::fprintf(stderr, "window_probe: the window cannot be read\n");
    std::exit(2);
}

// The window's pixels, row by row, and its size.
struct Pixels {
    int w = 0, h = 0;
    std::vector<Colour> colours;
    [[nodiscard]] Colour At(int x, int y) const { return colours[static_cast<std::size_t>(y * w + x)]; }
};

Pixels ReadWindow(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    Pixels pixels{attributes.width, attributes.height, {}};
    std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(display, window, 0, 0, static_cast<unsigned>(pixels.w),
                                                            static_cast<unsigned>(pixels.h), AllPlanes, ZPixmap));
    if (!image) std::exit(Fail("cannot read the window"));
    const unsigned rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
    pixels.colours.reserve(static_cast<std::size_t>(pixels.w * pixels.h));
    for (int y = 0; y < pixels.h; ++y) {
        for (int x = 0; x < pixels.w; ++x) {
            const unsigned long p = XGetPixel(image.get(), x, y);
            pixels.colours.push_back({static_cast<unsigned>((p & image->red_mask) >> rs),
                                      static_cast<unsigned>((p & image->green_mask) >> gs),
                                      static_cast<unsigned>((p & image->blue_mask) >> bs)});
        }
    }
    return pixels;
}

long Count(const Pixels& pixels, int x, int y, int w, int h, const std::function<bool(Colour)>& wanted)
{
    long n = 0;
    for (int row = std::max(y, 0); row < std::min(y + h, pixels.h); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + w, pixels.w); ++column) {
            n += wanted(pixels.At(column, row)) ? 1 : 0;
        }
    }
    return n;
}

// Which pixels of the window its bounding shape keeps.
std::vector<bool> ShapeMask(Display* display, Window window, int w, int h)
{
    std::vector<bool> inside(static_cast<std::size_t>(w * h), false);
    int count = 0;
    int ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i) {
        const XRectangle& r = rects[i];
        for (int y = std::max<int>(r.y, 0); y < std::min(r.y + r.height, h); ++y) {
            for (int x = std::max<int>(r.x, 0); x < std::min(r.x + r.width, w); ++x) {
                inside[static_cast<std::size_t>(y * w + x)] = true;
            }
        }
    }
    if (rects) XFree(rects);
    return inside;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: window_probe count WINDOW X Y W H RRGGBB\n"
                 "       window_probe count-dark WINDOW X Y W H\n"
                 "       window_probe cut-out WINDOW RRGGBB\n"
                 "       window_probe focus\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) return Fail("cannot open the display");
    XSetErrorHandler(OnXError);
    try {
        if (args[0] == "focus" && args.size() == 1) {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(display.get(), &focus, &revert);
            if (focus == None) {
                std::printf("none\n");
            } else if (focus == PointerRoot) {
                std::printf("pointer-root\n");
            } else {
                std::printf("0x%lx\n", focus);
            }
            return 0;
        }
        if (args.size() < 3) return Usage();
        const auto window = static_cast<Window>(std::stoul(args[1], nullptr, 0));
        const Pixels pixels = ReadWindow(display.get(), window);
        if (args[0] == "cut-out" && args.size() == 3) {
            const Colour key = ParseColour(args[2]);
            const std::vector<bool> inside = ShapeMask(display.get(), window, pixels.w, pixels.h);
            long shown = 0, keyInside = 0, drawnOutside = 0;
            for (std::size_t i = 0; i < inside.size(); ++i) {
                const bool isKey = pixels.colours[i] == key;
                if (inside[i]) {
                    ++shown;
                    keyInside += isKey ? 1 : 0;
                } else {
                    drawnOutside += isKey ? 0 : 1;
                }
            }
            std::printf("%ld %ld %ld\n", shown, keyInside, drawnOutside);
            return 0;
        }
        if (args.size() < 6) return Usage();
        const int x = std::stoi(args[2]), y = std::stoi(args[3]), w = std::stoi(args[4]), h = std::stoi(args[5]);
        if (args[0] == "count-dark" && args.size() == 6) {
            std::printf("%ld\n", Count(pixels, x, y, w, h, [](Colour c) { return c.r < 96 && c.g < 96 && c.b < 96; }));
            return 0;
        }
        if (args[0] == "count" && args.size() == 7) {
            const Colour colour = ParseColour(args[6]);
            std::printf("%ld\n", Count(pixels, x, y, w, h, [&](Colour c) { return c == colour; }));
            return 0;
        }
    } catch (const std::exception&) {
        return Usage();
    }
    return Usage();
}
