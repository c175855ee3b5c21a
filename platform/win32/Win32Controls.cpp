// Labels, text boxes, buttons, check boxes, list boxes, frames and shapes as
// native child windows (STATIC, EDIT, BUTTON, LISTBOX and two classes of ours).
#include <utility>

#include "win32/WideText.h"
#include "win32/Win32Toolkit.h"
#include "win32/Win32Window.h"

namespace platform::win32 {
namespace {

// Creates a visible child of the host's window from a rectangle in design pixels. The style passed
// in is added to the bits every child gets. The result is null when Windows refuses the window.
HWND CreateChild(ControlHost& host, const wchar_t* className, const std::string& text, DWORD style,
                 DWORD exStyle, const PixelRect& rect, WindowObject* object = nullptr)
{
    const std::wstring caption = Widen(text);
    const RECT r = host.HostScale().ToScreen(rect);
    // The size is the difference of the scaled edges. The last argument reaches the window
    // procedure with the creation messages, so an object can be tied to its window from the start.
    HWND window = ::CreateWindowExW(exStyle, className, caption.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                    r.left, r.top, r.right - r.left, r.bottom - r.top, host.HostWindow(), nullptr,
                                    host.HostToolkit().Instance(), object);
    // The system's controls draw their text in the font they are given. The
    // toolkit's own windows (those with an object: shapes, frames) draw none, and
    // making the font for them would look the font up before her first frame.
    if (window != nullptr && object == nullptr) {
        ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(host.HostToolkit().GuiFont(host.HostScale())),
                       FALSE);
    }
    return window;
}

std::string WindowText(HWND window)
{
    if (window == nullptr) {
        return {};
    }
    // One more than the length, for the terminating null: "abc" needs a buffer of 4, and the call
    // then returns 3. The reported length may be larger than the real one, so the count actually
    // copied sets the final size.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return Narrow(text);
}

void SetWindowText(HWND window, const std::string& text)
{
    if (window != nullptr) {
        ::SetWindowTextW(window, Widen(text).c_str());
    }
}

// A static text. With autoSize_ it is measured again after each thing that changes its extent:
// creation, a new caption, a new scale. SS_NOPREFIX shows an ampersand as itself instead of
// underlining the next letter.
class NativeLabel final : public ChildWindow<Label> {
public:
    NativeLabel(ControlHost& host, const LabelDesign& d) : ChildWindow(d.rect), autoSize_(d.autoSize)
    {
        Adopt(CreateChild(host, L"STATIC", d.caption, SS_LEFT | SS_NOPREFIX, 0, d.rect), host.HostScale());
        FitText();
    }
    void SetCaption(const std::string& text) override
    {
        SetWindowText(window_, text);
        FitText();
    }
    void ScaleTo(const Scale& scale, HFONT font) override
    {
        // Comes first, because FitText reads scale_ and the font the window holds at that moment.
        ChildWindow::ScaleTo(scale, font);
        FitText();
    }

private:
    void FitText()
    {
        if (!autoSize_ || window_ == nullptr) {
            return;
        }
        const std::wstring text = Widen(WindowText(window_));
        const WindowDc dc(window_);
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(window_, WM_GETFONT, 0, 0));
        // A window's device context starts with the system font, not the control's, so measuring
        // without this would give the wrong size.
        const SelectedObject selected(dc.Get(), font);
        SIZE size{};
        ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
        // In design pixels, rounded up so that the text fits whole at this scale.
        const int dpi = scale_.Dpi();
        // Adding dpi - 1 before the division rounds up. With a design dpi of 96 and a screen of
        // 144, a text 100 pixels wide gives (9600 + 143) / 144 = 67, where plain division would
        // give 66.
        Resize((size.cx * kDesignDpi + dpi - 1) / dpi, (size.cy * kDesignDpi + dpi - 1) / dpi);
    }
    bool autoSize_;
};

class NativeTextBox final : public ChildWindow<TextBox> {
public:
    NativeTextBox(ControlHost& host, const TextBoxDesign& d) : ChildWindow(d.rect)
    {
        // ES_AUTOHSCROLL lets the text grow beyond the width of the box and scroll sideways.
        Adopt(CreateChild(host, L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, d.rect), host.HostScale());
        // After Adopt, since window_ has no window to place before it.
        host.PlaceInTabOrder(window_, d.tabIndex);
    }
    void SetText(const std::string& text) override { SetWindowText(window_, text); }
    // Read from the window at each call, so it includes what the user has typed.
    [[nodiscard]] std::string Text() const override { return WindowText(window_); }
    void SetFocus() override
    {
        if (window_ != nullptr) {
            ::SetFocus(window_);
        }
    }
};

class NativeButton final : public ChildWindow<Button> {
public:
    NativeButton(ControlHost& host, const ButtonDesign& d) : ChildWindow(d.rect), toolkit_(host.HostToolkit())
    {
        Adopt(CreateChild(host, L"BUTTON", d.caption, WS_TABSTOP | BS_PUSHBUTTON, 0, d.rect), host.HostScale());
        host.PlaceInTabOrder(window_, d.tabIndex);
    }
    // A later handler replaces the earlier one.
    void OnClick(std::function<void()> handler) override { clicked_ = std::move(handler); }
    void SetEnabled(bool enabled) override
    {
        if (window_ != nullptr) {
            ::EnableWindow(window_, enabled ? TRUE : FALSE);
        }
    }
    // Windows reports a button's events to its parent as WM_COMMAND; the notification code arrives
    // here, and codes other than a click are ignored.
    void Command(WORD code) override
    {
        if (code == BN_CLICKED) {
            toolkit_.RunHandler(clicked_);
        }
    }

private:
    // Held by reference, so the toolkit must outlive the button.
    Win32Toolkit& toolkit_;
    std::function<void()> clicked_;
};

class NativeCheckBox final : public ChildWindow<CheckBox> {
public:
    NativeCheckBox(ControlHost& host, const CheckBoxDesign& d) : ChildWindow(d.rect)
    {
        // BS_AUTOCHECKBOX makes Windows switch the mark itself at a click, so no click handler is
        // needed and the window alone holds the state.
        Adopt(CreateChild(host, L"BUTTON", d.caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0, d.rect), host.HostScale());
        host.PlaceInTabOrder(window_, d.tabIndex);
        ::SendMessageW(window_, BM_SETCHECK, d.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    [[nodiscard]] bool Checked() const override
    {
        return window_ != nullptr && ::SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
};

class NativeListBox final : public ChildWindow<ListBox> {
public:
    NativeListBox(ControlHost& host, const ListBoxDesign& d) : ChildWindow(d.rect)
    {
        // Without LBS_SORT the items stay in the order they were added. LBS_MULTIPLESEL lets a
        // click switch one item without clearing the others, and LBS_NOINTEGRALHEIGHT keeps the
        // designed height instead of shrinking it to whole rows.
        Adopt(CreateChild(host, L"LISTBOX", "",
                          WS_TABSTOP | WS_VSCROLL | LBS_MULTIPLESEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                          WS_EX_CLIENTEDGE, d.rect), host.HostScale());
        host.PlaceInTabOrder(window_, d.tabIndex);
    }
    void AddItem(const std::string& text) override
    {
        if (window_ != nullptr) {
            ::SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
        }
    }
    // Items behind the removed one move up: after removing 1, the former item 2 is item 1. To
    // remove several by index, go from the highest down.
    void RemoveItem(int index) override
    {
        if (window_ != nullptr) {
            ::SendMessageW(window_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        }
    }
    [[nodiscard]] int ItemCount() const override
    {
        return window_ != nullptr ? static_cast<int>(::SendMessageW(window_, LB_GETCOUNT, 0, 0)) : 0;
    }
    [[nodiscard]] bool Selected(int index) const override
    {
        // The answer is positive for a selected item, 0 for an unselected one and LB_ERR (-1) for
        // an index out of range, which therefore counts as not selected.
        return window_ != nullptr && ::SendMessageW(window_, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
    }
};

// A filled rectangle; clicks go through it to whatever lies below.
class NativeShape final : public ChildWindow<Shape> {
public:
    // The brush is made before the window, since Handle can be called while the window is still
    // being created.
    NativeShape(ControlHost& host, const ShapeDesign& d) : ChildWindow(d.rect), fill_(::CreateSolidBrush(ToColorRef(d.fill)))
    {
        Adopt(CreateChild(host, kShapeClass, "", 0, 0, d.rect, this), host.HostScale());
    }
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCHITTEST:
            // Sends the hit test on to the windows below that belong to the same thread.
            return HTTRANSPARENT;
        case WM_NCPAINT:
            return 0;  // no frame
        case WM_ERASEBKGND:
            // Claims the background is erased: WM_PAINT fills the whole area anyway, and erasing
            // first would flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint also marks the area as painted; without it Windows would keep sending
            // WM_PAINT.
            HDC dc = ::BeginPaint(window, &paint);
            RECT all;
            ::GetClientRect(window, &all);
            ::FillRect(dc, &all, fill_.Get());
            ::EndPaint(window, &paint);
            return 0;
        }
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    UniqueBrush fill_;
};

// A frame: a container window of ours holding a group box and the frame's controls.
class NativeFrame final : public HostingContainer<ChildWindow<Frame>> {
public:
    // The order matters. back_ is set before the window exists because Handle erases with it, and
    // the group box comes after Adopt because CreateChild asks this frame for its window and
    // scale.
    NativeFrame(ControlHost& host, const FrameDesign& d)
        : HostingContainer(d.rect), toolkit_(host.HostToolkit()), back_(host.HostBackColour())
    {
        // WS_EX_CONTROLPARENT lets the Tab key go into the controls inside the frame.
        Adopt(CreateChild(host, kFrameClass, "", 0, WS_EX_CONTROLPARENT, d.rect, this), host.HostScale());
        host.PlaceInTabOrder(window_, d.tabIndex);
        // Made without an object, so it gets the GUI font for its caption. Its position is
        // relative to the frame, hence 0, 0.
        box_ = CreateChild(*this, L"BUTTON", d.caption, BS_GROUPBOX, 0, {0, 0, d.rect.width, d.rect.height});
    }
    [[nodiscard]] HWND HostWindow() const override { return window_; }
    [[nodiscard]] image::Rgb HostBackColour() const override { return back_; }
    [[nodiscard]] Win32Toolkit& HostToolkit() const override { return toolkit_; }
    [[nodiscard]] const Scale& HostScale() const override { return scale_; }
    void ScaleTo(const Scale& scale, HFONT font) override
    {
        ChildWindow::ScaleTo(scale, font);
        // The group box has no object of its own that could be told of the new scale, so the frame
        // sizes it and gives it the font.
        if (box_ != nullptr) {
            const RECT r = scale_.ToScreen(PixelRect{0, 0, rect_.width, rect_.height});
            ::SetWindowPos(box_, nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        // Messages concerning the child controls are tried first; when one is taken, result holds
        // the answer for Windows.
        if (HandleChildMessage(message, wParam, lParam, result)) {
            return result;
        }
        if (message == WM_ERASEBKGND) {
            RECT all;
            ::GetClientRect(window, &all);
            const UniqueBrush brush(::CreateSolidBrush(ToColorRef(back_)));
            ::FillRect(reinterpret_cast<HDC>(wParam), &all, brush.Get());
            // Nonzero tells Windows that the background is done, so it does not erase again.
            return 1;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

private:
    Win32Toolkit& toolkit_;
    image::Rgb back_;
    HWND box_ = nullptr;  // destroyed with the frame's window
};

}  // namespace

// The makers return an object even when Windows made no window for it; window_ is then null, which
// is why the controls test it.
std::unique_ptr<Label> MakeLabel(ControlHost& host, const LabelDesign& d) { return std::make_unique<NativeLabel>(host, d); }
std::unique_ptr<TextBox> MakeTextBox(ControlHost& host, const TextBoxDesign& d)
{
    return std::make_unique<NativeTextBox>(host, d);
}
std::unique_ptr<Button> MakeButton(ControlHost& host, const ButtonDesign& d) { return std::make_unique<NativeButton>(host, d); }
std::unique_ptr<CheckBox> MakeCheckBox(ControlHost& host, const CheckBoxDesign& d)
{
    return std::make_unique<NativeCheckBox>(host, d);
}
std::unique_ptr<ListBox> MakeListBox(ControlHost& host, const ListBoxDesign& d)
{
    return std::make_unique<NativeListBox>(host, d);
}
std::unique_ptr<Frame> MakeFrame(ControlHost& host, const FrameDesign& d) { return std::make_unique<NativeFrame>(host, d); }
std::unique_ptr<Shape> MakeShape(ControlHost& host, const ShapeDesign& d) { return std::make_unique<NativeShape>(host, d); }

}  // namespace platform::win32
