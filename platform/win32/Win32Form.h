// A top-level window of the toolkit.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/Form.h"
#include "win32/Win32Window.h"

namespace platform::win32 {

class Win32Form final : public HostingContainer<Form>, public WindowObject {
public:
    Win32Form(Win32Toolkit& toolkit, const FormDesign& design);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    void Show() override;
    void Hide() override;
    [[nodiscard]] bool Shown() const override;
    [[nodiscard]] int Left() const override;
    [[nodiscard]] int Top() const override;
    void Move(int left, int top) override;
    [[nodiscard]] int ClientWidth() const override;
    [[nodiscard]] int ClientHeight() const override;
    void OnCloseRequest(std::function<void()> handler) override { closeRequested_ = std::move(handler); }
    void SetTransparentColour(image::Rgb key) override;
    void KeepOnlyClientRect(const PixelRect& visible) override;
    std::unique_ptr<PopupMenu> AddPopupMenu(const std::string& caption, std::vector<MenuItem> items) override;
    // SetWindowPos with HWND_TOPMOST / HWND_NOTOPMOST.
    void SetAlwaysOnTop(bool on) override;
    void TakeKeyboardFocus() override;
    void ReturnKeyboardFocus() override;

    [[nodiscard]] HWND HostWindow() const override { return window_; }
    [[nodiscard]] image::Rgb HostBackColour() const override { return back_; }
    [[nodiscard]] Win32Toolkit& HostToolkit() const override { return toolkit_; }
    [[nodiscard]] const Scale& HostScale() const override { return scale_; }
    // Design pixels to the screen's for this window: the toolkit's start scale
    // until the system moves it to a screen of another (WM_DPICHANGED).
    [[nodiscard]] const Scale& Scaling() const { return scale_; }

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void WindowGone() override { window_ = nullptr; }
    // Destroys the window now (the end of the program).
    void DestroyWindowNow();
    // What waits until the window has been sent to the screen after Show: its
    // icon, the main window's activation, the drawings its picture boxes hold
    // back. The toolkit calls it after each wait for events; it does nothing
    // when nothing waits.
    void AfterShown();

private:
    // Where the client area's top-left lies inside the whole window.
    [[nodiscard]] POINT ClientOffset() const;
    // The client area's top-left corner in screen pixels.
    [[nodiscard]] POINT ClientOrigin() const;
    void PaintOutsideInKeyColour(HWND window) const;
    // Gives the client area exactly this size in screen pixels, whatever the frame.
    void FitClientArea(int width, int height);
    // The cut-out of KeepOnlyClientRect, the window made as big as its client area.
    void CutToClientRect(POINT origin);
    // The window and everything in it on the new scale, its top-left corner where
    // the system suggests.
    void Rescale(const Scale& scale, const RECT& suggested);
    // Makes the window's icon from its design and gives it to the window.
    void GiveIcon();
    // Every child window draws what it held back for its next painting.
    void DrawPendingOfChildren();

    Win32Toolkit& toolkit_;
    Scale scale_;
    int designWidth_;   // the client area in design pixels
    int designHeight_;
    std::optional<PixelRect> keptRect_;  // what KeepOnlyClientRect keeps, in design pixels
    HWND window_ = nullptr;
    HWND previousFocus_ = nullptr;  // the foreground window before TakeKeyboardFocus
    bool mainWindow_;
    bool activateWhenShown_ = false;  // the main window, shown and not yet activated
    bool shownWorkDue_ = false;       // shown, AfterShown not run yet
    image::Rgb back_;
    UniqueBrush backBrush_;
    image::Image iconDesign_;  // until the window has its icon
    UniqueIcon icon_;
    std::optional<image::Rgb> keyColour_;
    std::function<void()> closeRequested_;
    HWND lastFocus_ = nullptr;
};

}  // namespace platform::win32
