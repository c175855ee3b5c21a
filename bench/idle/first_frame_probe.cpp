// Start-up time of a program with a window, seen from the X server: starts the
// command, notices the first top-level window that maps, and polls that
// window's area of the screen every millisecond until enough pixels of one of
// the given colours show. Leaves the program running.
//
// A poll costs the X server as little as it can, so that the probe does not
// hold up what it measures: the area is read into shared memory (MIT-SHM)
// where the server offers it, and counting stops at the first colour that has
// enough pixels.
//
//   first_frame_probe RRGGBB[,RRGGBB...] MIN_PIXELS COMMAND [ARGS...]
//
// Prints one line: "pid=P mapped_ms=M frame_ms=F", both times counted from
// just before the command is started (fork and exec included). Exits 1 when
// nothing shows within 10 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// The 0xRRGGBB colour of a pixel value of the image.
struct ColourOf {
    explicit ColourOf(const XImage& image)
        : redMask(image.red_mask), greenMask(image.green_mask), blueMask(image.blue_mask), rs(Shift(image.red_mask)),
          gs(Shift(image.green_mask)), bs(Shift(image.blue_mask))
    {
    }
    unsigned long operator()(unsigned long p) const
    {
        return (((p & redMask) >> rs) << 16) | (((p & greenMask) >> gs) << 8) | ((p & blueMask) >> bs);
    }
    unsigned long redMask, greenMask, blueMask;
    unsigned rs, gs, bs;
};

// Whether some wanted colour has `enough` pixels in the image; stops counting
// as soon as one has.
bool EnoughOfOneColour(XImage& image, const std::vector<unsigned long>& colours, long enough)
{
    const ColourOf colourOf(image);
    std::vector<long> counts(colours.size(), 0);
    const bool direct = image.bits_per_pixel == 32 && image.byte_order == LSBFirst;
    for (int row = 0; row < image.height; ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.data + static_cast<long>(row) * image.bytes_per_line);
        for (int column = 0; column < image.width; ++column) {
            const unsigned long rgb = colourOf(direct ? line[column] : XGetPixel(&image, column, row));
            for (std::size_t i = 0; i < colours.size(); ++i) {
                if (rgb == colours[i] && ++counts[i] >= enough) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Reads rectangles of the root window, into shared memory where the server
// offers MIT-SHM (no copy through the socket), else with XGetImage.
class ScreenReader {
public:
    explicit ScreenReader(Display* display) : display_(display), shm_(XShmQueryExtension(display) == True) {}
    ~ScreenReader() { Release(); }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Whether some wanted colour has `enough` pixels in the rectangle (clipped to the screen).
    bool Enough(int x, int y, int w, int h, const std::vector<unsigned long>& colours, long enough)
    {
        const int screen = DefaultScreen(display_);
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + w, DisplayWidth(display_, screen));
        const int y1 = std::min(y + h, DisplayHeight(display_, screen));
        if (x1 <= x0 || y1 <= y0) {
            return false;
        }
        const auto width = static_cast<unsigned>(x1 - x0), height = static_cast<unsigned>(y1 - y0);
        if (shm_ && Fit(width, height) &&
            XShmGetImage(display_, DefaultRootWindow(display_), shared_, x0, y0, AllPlanes) == True) {
            return EnoughOfOneColour(*shared_, colours, enough);
        }
        const std::unique_ptr<XImage, ImageDestroyer> image(
            XGetImage(display_, DefaultRootWindow(display_), x0, y0, width, height, AllPlanes, ZPixmap));
        return image && EnoughOfOneColour(*image, colours, enough);
    }

private:
    // A shared image of this size, made on the first read of it.
    bool Fit(unsigned width, unsigned height)
    {
        if (shared_ != nullptr && shared_->width == static_cast<int>(width) && shared_->height == static_cast<int>(height)) {
            return true;
        }
        Release();
        const int screen = DefaultScreen(display_);
        shared_ = XShmCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                                  ZPixmap, nullptr, &segment_, width, height);
        if (shared_ == nullptr) {
            shm_ = false;
            return false;
        }
        segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shared_->bytes_per_line) * height, IPC_CREAT | 0600);
        void* memory = segment_.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment_.shmid, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            Release();
            shm_ = false;
            return false;
        }
        segment_.shmaddr = shared_->data = static_cast<char*>(memory);
        segment_.readOnly = False;
        attached_ = XShmAttach(display_, &segment_) == True;
        XSync(display_, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);  // goes once both sides have let go
        if (!attached_) {
            Release();
            shm_ = false;
        }
        return attached_;
    }

    void Release()
    {
        if (shared_ == nullptr) {
            return;
        }
        if (attached_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
        }
        if (shared_->data != nullptr) {
            shmdt(shared_->data);
        }
        shared_->data = nullptr;
        XDestroyImage(shared_);
        shared_ = nullptr;
        attached_ = false;
    }

    Display* display_;
    bool shm_;
    XImage* shared_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
};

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
    ScreenReader screen(display.get());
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
                screen.Enough(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                              attributes.height + 2 * attributes.border_width, colours, minPixels)) {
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
