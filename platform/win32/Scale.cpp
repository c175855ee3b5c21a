/*
 * Enlarges images from design pixels to screen pixels and finds out which scale applies.
 * StartDpiAwareness sets up the process and gives a first scale; ScaleOfWindow asks again for a
 * particular window, keeping the caller's scale when there is no answer.
 */
#include "win32/Scale.h"

#include <algorithm>

namespace platform::win32 {

image::Image ScaledNearest(const image::Image& design, const Scale& scale)
{
    if (scale.Unscaled() || design.Empty()) {
        return design;
    }
    image::Image scaled;
    scaled.width = scale.ToScreen(design.width);
    scaled.height = scale.ToScreen(design.height);
    scaled.argb.resize(static_cast<std::size_t>(scaled.width) * static_cast<std::size_t>(scaled.height));
    for (int y = 0; y < scaled.height; ++y) {
        // Maps each screen row back to a design row, rounding down: at 144 dpi a height of 3
        // becomes 5, and rows 0 to 4 read design rows 0, 0, 1, 2, 2.
        const int fromY = std::min(design.height - 1, y * kDesignDpi / scale.Dpi());
        for (int x = 0; x < scaled.width; ++x) {
            const int fromX = std::min(design.width - 1, x * kDesignDpi / scale.Dpi());
            scaled.argb[scaled.Index(x, y)] = design.argb[design.Index(fromX, fromY)];
        }
    }
    return scaled;
}

Scale ScaleOfWindow(HWND window, const Scale& otherwise)
{
    using WindowDpi = UINT(WINAPI*)(HWND);
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const auto dpi = user32 != nullptr ? reinterpret_cast<WindowDpi>(reinterpret_cast<void*>(
                                             ::GetProcAddress(user32, "GetDpiForWindow")))
                                       : nullptr;
    // Zero stands for no function, no window or a failed call, and all three lead to `otherwise`.
    const UINT value = dpi != nullptr && window != nullptr ? dpi(window) : 0;
    return value > 0 ? Scale(static_cast<int>(value)) : otherwise;
}

Scale StartDpiAwareness()
{
    // Looked up at run time: these came with Windows 10, and the program also runs on older systems.
    using SetContext = BOOL(WINAPI*)(HANDLE);
    using SystemDpi = UINT(WINAPI*)();
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    // Awareness comes before the query, since a process that is not DPI-aware is told 96 whatever
    // the real scale. The result of setting it is ignored: if it was already set, that setting
    // stands.
    if (user32 != nullptr) {
        if (auto set = reinterpret_cast<SetContext>(
                reinterpret_cast<void*>(::GetProcAddress(user32, "SetProcessDpiAwarenessContext")))) {
            set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
        }
        if (auto dpi = reinterpret_cast<SystemDpi>(reinterpret_cast<void*>(::GetProcAddress(user32, "GetDpiForSystem")))) {
            return Scale(static_cast<int>(dpi()));
        }
    }
    // Without GetDpiForSystem, the screen's device context gives the dpi, or 96 if there is none.
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen != nullptr) {
        ::ReleaseDC(nullptr, screen);
    }
    return Scale(dpi);
}

}  // namespace platform::win32
