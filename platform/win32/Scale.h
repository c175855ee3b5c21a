// The toolkit works in design pixels (96 to the inch); the screen may have more.
// A Scale turns one into the other, so every form shows at the size the
// desktop's scaling asks for while sizes, drags and positions keep their
// design values.
#pragma once

#include <windows.h>

#include "Image.h"
#include "toolkit/Controls.h"

namespace platform::win32 {

inline constexpr int kDesignDpi = 96;

class Scale {
public:
    explicit Scale(int dpi = kDesignDpi) : dpi_(dpi > 0 ? dpi : kDesignDpi) {}

    [[nodiscard]] int Dpi() const { return dpi_; }
    [[nodiscard]] bool Unscaled() const { return dpi_ == kDesignDpi; }
    // A design length or coordinate on the screen, rounded to the nearest pixel.
    [[nodiscard]] int ToScreen(int design) const { return ::MulDiv(design, dpi_, kDesignDpi); }
    // A screen coordinate in design pixels, unrounded (the mouse between two design pixels).
    [[nodiscard]] double ToDesign(double screen) const { return screen * kDesignDpi / dpi_; }
    // A screen position in design pixels, rounded to the nearest.
    [[nodiscard]] int ToDesignRounded(int screen) const { return ::MulDiv(screen, kDesignDpi, dpi_); }
    // A design rectangle on the screen: its edges scaled, so rectangles that
    // touch in the design still touch.
    [[nodiscard]] RECT ToScreen(const PixelRect& design) const
    {
        return {ToScreen(design.left), ToScreen(design.top), ToScreen(design.left + design.width),
                ToScreen(design.top + design.height)};
    }

private:
    int dpi_;
};

// The image enlarged by the scale, each pixel repeated (nearest neighbour):
// no colour is blended, so a colour key stays exact at every scale.
image::Image ScaledNearest(const image::Image& design, const Scale& scale);

// The scale of the screen the window stands on (GetDpiForWindow, from Windows 10
// on), or `otherwise` where the system cannot tell.
Scale ScaleOfWindow(HWND window, const Scale& otherwise);

// Makes the process aware of each monitor's scale (when the program's manifest
// has not) and returns the scale of the primary monitor.
Scale StartDpiAwareness();

}  // namespace platform::win32
