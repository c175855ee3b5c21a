// A small message window that does not block: it closes itself after a few
// seconds, or when the user presses its button or closes it.
#pragma once

#include <string>

#include "win32/Scale.h"
#include "win32/Win32Window.h"

namespace platform::win32 {

class Notice final : public WindowObject {
public:
    static constexpr UINT kShownMilliseconds = 6000;

    // With an owner (her window) it opens centred on it, above it (the notice is
    // topmost), and takes the focus;
    // without one, in the corner of the work area, leaving the focus where it is.
    Notice(Win32Toolkit& toolkit, const std::string& title, const std::string& message, HWND owner);
    ~Notice() override;
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    // Still on screen.
    [[nodiscard]] bool Open() const { return window_ != nullptr; }
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void WindowGone() override { window_ = nullptr; }

private:
    // The text and button at their design places on the scale, in its font;
    // the window's client area as big as they need.
    void Layout(const Scale& scale, const POINT& topLeft);

    Win32Toolkit& toolkit_;
    HWND window_ = nullptr;
    HWND text_ = nullptr;
    HWND ok_ = nullptr;
    UniqueBrush back_;
};

}  // namespace platform::win32
