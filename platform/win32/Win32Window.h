// What the native windows of the toolkit share: the object behind each window,
// the window classes, and the hosts that controls are created in.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "toolkit/Controls.h"
#include "win32/Handles.h"
#include "win32/Scale.h"

namespace platform::win32 {

class Win32Toolkit;

// The object behind a window the toolkit made: its pointer is kept in the
// window's GWLP_USERDATA, so notifications find it.
class WindowObject {
public:
    virtual ~WindowObject() = default;
    // A notification (WM_COMMAND code) from this control.
    virtual void Command(WORD) {}
    // Messages to a window of one of the toolkit's own classes.
    virtual LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    // The window went away (destroyed by its parent or the end of the program).
    virtual void WindowGone() {}
    // Its form moved to a screen of another scale: the window takes its design
    // place and size on that scale, and `font` (the interface font there) when
    // it shows text.
    virtual void ScaleTo(const Scale&, HFONT) {}
    // Draws now what was drawn into the window and kept for its next painting
    // (its form is on the screen: what it holds back is best ready before it shows).
    virtual void DrawPending() {}

    // The object behind a window, or null for a window the toolkit did not make.
    static WindowObject* Of(HWND window);
    // Ties the window to the object.
    static void Attach(HWND window, WindowObject* object);
    // Destroys the window when it is still the object's own.
    static void DestroyIfOwned(HWND window, const WindowObject* object);
};

// Names of the toolkit's window classes, registered by the toolkit.
inline constexpr const wchar_t* kFormClass = L"MascotForm";
inline constexpr const wchar_t* kPictureClass = L"MascotPictureBox";
inline constexpr const wchar_t* kFrameClass = L"MascotFrame";
inline constexpr const wchar_t* kShapeClass = L"MascotShape";
inline constexpr const wchar_t* kNoticeClass = L"MascotNotice";

// Registers the classes above, all with the shared window procedure; forms and
// notices carry the program's icon resource (MASCOT_APP_ICON) when it has one.
void RegisterWindowClasses(HINSTANCE instance);

// Colours the way GDI wants them.
inline COLORREF ToColorRef(image::Rgb c) { return RGB(c.r, c.g, c.b); }

// Where controls are created: a form, a frame or a picture box.
class ControlHost {
public:
    virtual ~ControlHost() = default;
    [[nodiscard]] virtual HWND HostWindow() const = 0;
    [[nodiscard]] virtual image::Rgb HostBackColour() const = 0;
    [[nodiscard]] virtual Win32Toolkit& HostToolkit() const = 0;
    // The scale of the host's form: controls are made at their design place on it.
    [[nodiscard]] virtual const Scale& HostScale() const = 0;
    // Puts the new child in its place in the focus order (lowest tabIndex first).
    void PlaceInTabOrder(HWND child, int tabIndex);
    // Answers WM_COMMAND and the colour requests of child controls; true when handled.
    bool HandleChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    struct Placed {
        int tabIndex;
        HWND window;
    };
    std::vector<Placed> tabOrder_;
    UniqueBrush backBrush_;
};

// Creates controls in the host (implemented once for forms, frames and picture boxes).
std::unique_ptr<Label> MakeLabel(ControlHost& host, const LabelDesign& design);
std::unique_ptr<TextBox> MakeTextBox(ControlHost& host, const TextBoxDesign& design);
std::unique_ptr<Button> MakeButton(ControlHost& host, const ButtonDesign& design);
std::unique_ptr<CheckBox> MakeCheckBox(ControlHost& host, const CheckBoxDesign& design);
std::unique_ptr<ListBox> MakeListBox(ControlHost& host, const ListBoxDesign& design);
std::unique_ptr<Frame> MakeFrame(ControlHost& host, const FrameDesign& design);
std::unique_ptr<Shape> MakeShape(ControlHost& host, const ShapeDesign& design);
std::unique_ptr<PictureBox> MakePictureBox(ControlHost& host, const PictureBoxDesign& design);

// A Container whose Add... calls create native controls in this host.
template <class Base>
class HostingContainer : public Base, public ControlHost {
public:
    using Base::Base;
    std::unique_ptr<Label> AddLabel(const LabelDesign& d) override { return MakeLabel(*this, d); }
    std::unique_ptr<TextBox> AddTextBox(const TextBoxDesign& d) override { return MakeTextBox(*this, d); }
    std::unique_ptr<Button> AddButton(const ButtonDesign& d) override { return MakeButton(*this, d); }
    std::unique_ptr<CheckBox> AddCheckBox(const CheckBoxDesign& d) override { return MakeCheckBox(*this, d); }
    std::unique_ptr<ListBox> AddListBox(const ListBoxDesign& d) override { return MakeListBox(*this, d); }
    std::unique_ptr<Frame> AddFrame(const FrameDesign& d) override { return MakeFrame(*this, d); }
    std::unique_ptr<Shape> AddShape(const ShapeDesign& d) override { return MakeShape(*this, d); }
    std::unique_ptr<PictureBox> AddPictureBox(const PictureBoxDesign& d) override { return MakePictureBox(*this, d); }
};

// The Control part of every child window: visibility and place are kept here
// (a hidden container does not make its children report hidden).
template <class Interface>
class ChildWindow : public Interface, public WindowObject {
public:
    ~ChildWindow() override { WindowObject::DestroyIfOwned(window_, this); }

    void SetVisible(bool visible) override
    {
        visible_ = visible;
        if (window_ != nullptr) {
            ::ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
        }
    }
    [[nodiscard]] bool Visible() const override { return visible_; }
    void Move(int left, int top) override
    {
        if (rect_.left == left && rect_.top == top) {
            return;
        }
        rect_.left = left;
        rect_.top = top;
        if (window_ != nullptr) {
            ::SetWindowPos(window_, nullptr, scale_.ToScreen(left), scale_.ToScreen(top), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    [[nodiscard]] PixelRect Rect() const override { return rect_; }
    void WindowGone() override { window_ = nullptr; }
    void ScaleTo(const Scale& scale, HFONT font) override
    {
        scale_ = scale;
        if (window_ != nullptr) {
            const RECT r = scale_.ToScreen(rect_);
            ::SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }

    [[nodiscard]] HWND Window() const { return window_; }

protected:
    explicit ChildWindow(const PixelRect& rect) : rect_(rect) {}
    // Records the created window (null when creation failed), made at the rect
    // on this scale, and ties it to this object.
    void Adopt(HWND window, const Scale& scale)
    {
        window_ = window;
        scale_ = scale;
        if (window_ != nullptr) {
            WindowObject::Attach(window_, this);
        }
    }
    // A new size in design pixels.
    void Resize(int width, int height)
    {
        if (rect_.width == width && rect_.height == height) {
            return;  // a new picture of the size the box has already
        }
        rect_.width = width;
        rect_.height = height;
        if (window_ != nullptr) {
            const RECT r = scale_.ToScreen(rect_);
            ::SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    HWND window_ = nullptr;
    PixelRect rect_;  // in design pixels
    Scale scale_;
    bool visible_ = true;
};

}  // namespace platform::win32
