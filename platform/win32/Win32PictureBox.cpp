// Picture boxes: child windows of our own class that show a DrawingSurface,
// report the mouse and take dropped files. The surface has the screen's pixels:
// pictures and icons are enlarged pixel by pixel, text is drawn at the screen's
// resolution, and the mouse is reported in design pixels.
#include <windows.h>
// The headers below need windows.h first.
#include <shellapi.h>
#include <windowsx.h>

#include <optional>

#include "win32/DrawingSurface.h"
#include "win32/GuiFont.h"
#include "win32/WideText.h"
#include "win32/Win32Toolkit.h"
#include "win32/Win32Window.h"

namespace platform::win32 {
namespace {

// Releases the memory of a drop when the handling is done.
class DropHandle {
public:
    explicit DropHandle(HDROP drop) : drop_(drop) {}
    ~DropHandle() { ::DragFinish(drop_); }
    DropHandle(const DropHandle&) = delete;
    DropHandle& operator=(const DropHandle&) = delete;
    [[nodiscard]] HDROP Get() const { return drop_; }

private:
    HDROP drop_;
};

DropData FilesOf(HDROP drop)
{
    DropData data;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
        ::DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        data.files.push_back(NarrowExact(path));  // a name that is not Unicode is refused later, not changed
    }
    data.hasFiles = !data.files.empty();
    return data;
}

int HeldButtons(WPARAM keys)
{
    return ((keys & MK_LBUTTON) != 0 ? kLeftButton : 0) | ((keys & MK_RBUTTON) != 0 ? kRightButton : 0) |
           ((keys & MK_MBUTTON) != 0 ? kMiddleButton : 0);
}

class NativePictureBox final : public HostingContainer<ChildWindow<PictureBox>> {
public:
    NativePictureBox(ControlHost& host, const PictureBoxDesign& d)
        : HostingContainer(d.rect),
          toolkit_(host.HostToolkit()),
          back_(d.backColor),
          autoSize_(d.autoSize),
          border_(d.border ? 2 : 0),
          surface_(Screen().ToScreen(d.rect.width) - 2 * border_, Screen().ToScreen(d.rect.height) - 2 * border_,
                   d.backColor)
    {
        const std::wstring none;
        const RECT r = Screen().ToScreen(d.rect);
        HWND window = ::CreateWindowExW(d.border ? WS_EX_CLIENTEDGE : 0, kPictureClass, none.c_str(),
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r.left, r.top,
                                        r.right - r.left, r.bottom - r.top, host.HostWindow(), nullptr,
                                        toolkit_.Instance(), static_cast<WindowObject*>(this));
        Adopt(window, Screen());
        host.PlaceInTabOrder(window_, d.tabIndex);
        if (d.acceptsDrops && window_ != nullptr) {
            ::DragAcceptFiles(window_, TRUE);
        }
        if (d.picture != nullptr) {
            SetPicture(*d.picture);
        }
    }

    [[nodiscard]] HWND HostWindow() const override { return window_; }
    [[nodiscard]] image::Rgb HostBackColour() const override { return back_; }
    [[nodiscard]] Win32Toolkit& HostToolkit() const override { return toolkit_; }

    void SetPicture(const image::Image& picture) override
    {
        const image::Image shown = ScaledNearest(picture, Screen());
        int width = surface_.Width();
        int height = surface_.Height();
        if (autoSize_) {
            width = shown.width;
            height = shown.height;
            Resize(picture.width + 2 * border_, picture.height + 2 * border_);
        }
        surface_.SetPicture(shown, width, height);
        Repaint();
    }
    void Cls() override
    {
        surface_.Clear();
        Repaint();
    }
    void PrintText(int x, int y, const std::string& text) override
    {
        surface_.DrawText(Screen().ToScreen(x), Screen().ToScreen(y), Widen(text), CurrentFont(), RGB(0, 0, 0));
        Repaint();
    }
    void SetFontSize(double points) override { font_ = CreateMessageFont(points); }
    void DrawIcon(int x, int y, const image::Image& icon) override
    {
        surface_.DrawImage(Screen().ToScreen(x), Screen().ToScreen(y), ScaledNearest(icon, Screen()));
        Repaint();
    }
    void OnMouseDown(std::function<void(int, double, double)> handler) override { mouseDown_ = std::move(handler); }
    void OnMouseMove(std::function<void(int, double, double)> handler) override { mouseMove_ = std::move(handler); }
    void OnDrop(std::function<void(const DropData&)> handler) override { dropped_ = std::move(handler); }

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (HandleChildMessage(message, wParam, lParam, result)) {
            return result;
        }
        switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the surface covers everything
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            surface_.PaintTo(dc, paint.rcPaint);
            ::EndPaint(window, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
            return Pressed(window, kLeftButton, lParam);
        case WM_RBUTTONDOWN:
            return Pressed(window, kRightButton, lParam);
        case WM_MBUTTONDOWN:
            return Pressed(window, kMiddleButton, lParam);
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (HeldButtons(wParam) == 0 && ::GetCapture() == window) {
                ::ReleaseCapture();
            }
            return 0;
        case WM_MOUSEMOVE:
            toolkit_.RunHandler(mouseMove_, HeldButtons(wParam), Screen().ToDesign(GET_X_LPARAM(lParam)),
                                Screen().ToDesign(GET_Y_LPARAM(lParam)));
            return 0;
        case WM_DROPFILES: {
            const DropHandle drop(reinterpret_cast<HDROP>(wParam));
            const DropData data = FilesOf(drop.Get());
            toolkit_.RunHandler(dropped_, data);
            return 0;
        }
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
    }

private:
    LRESULT Pressed(HWND window, int button, LPARAM lParam)
    {
        // Keep the mouse while a button is held, so a drag goes on outside the box.
        ::SetCapture(window);
        toolkit_.RunHandler(mouseDown_, button, Screen().ToDesign(GET_X_LPARAM(lParam)),
                            Screen().ToDesign(GET_Y_LPARAM(lParam)));
        return 0;
    }
    [[nodiscard]] const Scale& Screen() const { return toolkit_.Scaling(); }
    HFONT CurrentFont() const { return font_ ? font_.Get() : toolkit_.GuiFont(); }
    void Repaint()
    {
        if (window_ != nullptr) {
            ::InvalidateRect(window_, nullptr, FALSE);
        }
    }

    Win32Toolkit& toolkit_;
    image::Rgb back_;
    bool autoSize_;
    int border_;
    DrawingSurface surface_;
    UniqueFont font_;  // none until SetFontSize: the toolkit's interface font
    std::function<void(int, double, double)> mouseDown_;
    std::function<void(int, double, double)> mouseMove_;
    std::function<void(const DropData&)> dropped_;
};

}  // namespace

std::unique_ptr<PictureBox> MakePictureBox(ControlHost& host, const PictureBoxDesign& d)
{
    return std::make_unique<NativePictureBox>(host, d);
}

}  // namespace platform::win32
