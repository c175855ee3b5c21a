// Reads pixels of the X screen for the GUI tests: exact colour counts in a
// rectangle of the root window, now or sampled over time.
//
//   screen_probe count X Y W H RRGGBB          pixels of exactly that colour
//   screen_probe count-other X Y W H RRGGBB    pixels of any other colour
//   screen_probe count-dark X Y W H            pixels darker than 96 in every channel
//   screen_probe sample X Y W H RRGGBB N MS    N counts of the colour, one every MS ms
//   screen_probe pixel X Y                     the colour at that point, as RRGGBB
//
// Rectangles are clipped to the screen. Prints one number (or colour) a line.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Colour {
    unsigned r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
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

class ScreenReader {
public:
    explicit ScreenReader(Display* display) : display_(display) {}

    // Calls `visit` with every pixel of the rectangle (clipped to the screen).
    void ForEachPixel(Rect rect, const std::function<void(Colour)>& visit) const
    {
        const int screenW = DisplayWidth(display_, DefaultScreen(display_));
        const int screenH = DisplayHeight(display_, DefaultScreen(display_));
        const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
        const int x1 = std::min(rect.x + rect.w, screenW), y1 = std::min(rect.y + rect.h, screenH);
        if (x1 <= x0 || y1 <= y0) return;
        std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(display_, DefaultRootWindow(display_), x0, y0,
                                                                static_cast<unsigned>(x1 - x0),
                                                                static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap));
        if (!image) {
            std::fprintf(stderr, "screen_probe: cannot read the screen\n");
            std::exit(2);
        }
        const unsigned rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
        for (int y = 0; y < y1 - y0; ++y) {
            for (int x = 0; x < x1 - x0; ++x) {
                const unsigned long p = XGetPixel(image.get(), x, y);
                visit({static_cast<unsigned>((p & image->red_mask) >> rs),
                       static_cast<unsigned>((p & image->green_mask) >> gs),
                       static_cast<unsigned>((p & image->blue_mask) >> bs)});
            }
        }
    }

    long Count(Rect rect, const std::function<bool(Colour)>& wanted) const
    {
        long n = 0;
        ForEachPixel(rect, [&](Colour c) { n += wanted(c) ? 1 : 0; });
        return n;
    }

private:
    Display* display_;
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: screen_probe count|count-other X Y W H RRGGBB\n"
                 "       screen_probe count-dark X Y W H\n"
                 "       screen_probe sample X Y W H RRGGBB COUNT INTERVAL_MS\n"
                 "       screen_probe pixel X Y\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "screen_probe: cannot open the display\n");
        return 2;
    }
    const ScreenReader screen(display.get());
    const std::string& command = args[0];
    try {
        if (command == "pixel" && args.size() == 3) {
            Colour c;
            screen.ForEachPixel({std::stoi(args[1]), std::stoi(args[2]), 1, 1}, [&](Colour p) { c = p; });
            std::printf("%02X%02X%02X\n", c.r, c.g, c.b);
            return 0;
        }
        if (args.size() < 5) return Usage();
        const Rect rect{std::stoi(args[1]), std::stoi(args[2]), std::stoi(args[3]), std::stoi(args[4])};
        if (command == "count-dark" && args.size() == 5) {
            std::printf("%ld\n", screen.Count(rect, [](Colour c) { return c.r < 96 && c.g < 96 && c.b < 96; }));
            return 0;
        }
        if (args.size() < 6) return Usage();
        const Colour colour = ParseColour(args[5]);
        if (command == "count" && args.size() == 6) {
            std::printf("%ld\n", screen.Count(rect, [&](Colour c) { return c == colour; }));
            return 0;
        }
        if (command == "count-other" && args.size() == 6) {
            std::printf("%ld\n", screen.Count(rect, [&](Colour c) { return !(c == colour); }));
            return 0;
        }
        if (command == "sample" && args.size() == 8) {
            const int samples = std::stoi(args[6]);
            const auto interval = std::chrono::milliseconds(std::stoi(args[7]));
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < samples; ++i) {
                std::printf("%ld\n", screen.Count(rect, [&](Colour c) { return c == colour; }));
                std::fflush(stdout);
                next += interval;
                std::this_thread::sleep_until(next);
            }
            return 0;
        }
    } catch (const std::exception&) {
        return Usage();
    }
    return Usage();
}
