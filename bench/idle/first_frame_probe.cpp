// Start-up time of a program with a window, seen from the X server: starts the
// command, notices the first top-level window that maps, and polls that
// window's area of the screen every millisecond until enough pixels of one of
// the given colours show. Leaves the program running.
//
//   first_frame_probe RRGGBB[,RRGGBB...] MIN_PIXELS COMMAND [ARGS...]
//
// Prints one line: "pid=P mapped_ms=M frame_ms=F", both times counted from
// just before the command is started (fork and exec included). Exits 1 when
// nothing shows within 10 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
    void operator()(XImage* i) const { XDestroyImage(i); }
};

std::vector<unsigned long> ParseColours(const std::string& list)
{
    std::vector<unsigned long> colours;
    std::stringstream in(list);
    std::string hex;
    while (std::getline(in, hex, ',')) {
        colours.push_back(std::stoul(hex, nullptr, 16));
    }
    return colours;
}

unsigned Shift(unsigned long mask)
{
    unsigned shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The largest number of pixels of any one wanted colour in the rectangle of the
// root window (clipped to the screen).
long MostOfOneColour(Display* display, int x, int y, int w, int h, const std::vector<unsigned long>& colours)
{
    const int screen = DefaultScreen(display);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, DisplayWidth(display, screen));
    const int y1 = std::min(y + h, DisplayHeight(display, screen));
    if (x1 <= x0 || y1 <= y0) {
        return 0;
    }
    const std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display, DefaultRootWindow(display), x0, y0, static_cast<unsigned>(x1 - x0),
                  static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap));
    if (!image) {
        return 0;
    }
    const unsigned rs = Shift(image->red_mask), gs = Shift(image->green_mask), bs = Shift(image->blue_mask);
    std::vector<long> counts(colours.size(), 0);
    for (int row = 0; row < y1 - y0; ++row) {
        for (int column = 0; column < x1 - x0; ++column) {
            const unsigned long p = XGetPixel(image.get(), column, row);
            const unsigned long rgb = (((p & image->red_mask) >> rs) << 16) | (((p & image->green_mask) >> gs) << 8) |
                                      ((p & image->blue_mask) >> bs);
            for (std::size_t i = 0; i < colours.size(); ++i) {
                counts[i] += rgb == colours[i] ? 1 : 0;
            }
        }
    }
    return *std::max_element(counts.begin(), counts.end());
}

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: first_frame_probe RRGGBB[,RRGGBB...] MIN_PIXELS COMMAND [ARGS...]\n");
        return 2;
    }
    const std::vector<unsigned long> colours = ParseColours(argv[1]);
    const long minPixels = std::atol(argv[2]);
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "first_frame_probe: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display.get());
    XSelectInput(display.get(), root, SubstructureNotifyMask);
    XSync(display.get(), False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        std::perror("first_frame_probe: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("first_frame_probe: fork");
        return 2;
    }

    double mappedMs = -1;
    Window mapped = 0;
    while (MillisecondsSince(start) < 10000) {
        while (XPending(display.get()) > 0) {
            XEvent event;
            XNextEvent(display.get(), &event);
            if (event.type == MapNotify && mapped == 0) {
                mapped = event.xmap.window;
                mappedMs = MillisecondsSince(start);
            }
        }
        if (mapped != 0) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display.get(), mapped, &attributes) != 0 &&
                MostOfOneColour(display.get(), attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                                attributes.height + 2 * attributes.border_width, colours) >= minPixels) {
                std::printf("pid=%d mapped_ms=%.1f frame_ms=%.1f\n", static_cast<int>(child), mappedMs,
                            MillisecondsSince(start));
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("pid=%d mapped_ms=%.1f frame_ms=none\n", static_cast<int>(child), mappedMs);
    return 1;
}
