// Picture boxes: child windows of our own class that show a DrawingSurface,
// report the mouse and take dropped files. The surface has the screen's pixels:
// pictures and icons are enlarged pixel by pixel, text is drawn at the screen's
// resolution, and the mouse is reported in design pixels.
#include <windows.h>
// The headers below need windows.h first.
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <vector>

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
          surface_(host.HostScale().ToScreen(d.rect.width) - 2 * border_,
                   host.HostScale().ToScreen(d.rect.height) - 2 * border_, d.backColor)
    {
        const std::wstring none;
        const RECT r = host.HostScale().ToScreen(d.rect);
        // WS_EX_ACCEPTFILES is what DragAcceptFiles sets, without loading the shell for it.
        const DWORD extended = (d.border ? WS_EX_CLIENTEDGE : 0) | (d.acceptsDrops ? WS_EX_ACCEPTFILES : 0);
        HWND window = ::CreateWindowExW(extended, kPictureClass, none.c_str(),
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r.left, r.top,
                                        r.right - r.left, r.bottom - r.top, host.HostWindow(), nullptr,
                                        toolkit_.Instance(), static_cast<WindowObject*>(this));
        Adopt(window, host.HostScale());
        host.PlaceInTabOrder(window_, d.tabIndex);
        if (d.picture != nullptr) {
            SetPicture(*d.picture);
        }
    }

    [[nodiscard]] HWND HostWindow() const override { return window_; }
    [[nodiscard]] image::Rgb HostBackColour() const override { return back_; }
    [[nodiscard]] Win32Toolkit& HostToolkit() const override { return toolkit_; }
    [[nodiscard]] const Scale& HostScale() const override { return scale_; }

    void SetPicture(const image::Image& picture) override
    {
        DrawPending();  // what was drawn stays over the new picture, as drawn over the old one
        picture_ = picture;
        pictureSet_ = true;
        ShowPicture();
        Repaint();
    }
    void Cls() override
    {
        drawn_.clear();
        pending_.clear();
        surface_.Clear();
        Repaint();
    }
    void PrintText(int x, int y, const std::string& text) override
    {
        Record({x, y, Widen(text), fontPoints_, {}});
        Repaint();
    }
    void SetFontSize(double points) override
    {
        fontPoints_ = points;
        font_ = {};  // made at the first text drawn in it
    }
    void DrawIcon(int x, int y, const image::Image& icon) override
    {
        Record({x, y, {}, {}, icon});
        Repaint();
    }
    // The picture and every drawing since the last Cls drawn anew on the new
    // scale: pixels enlarged from the design, text set in a font of that size.
    void ScaleTo(const Scale& scale, HFONT font) override
    {
        ChildWindow::ScaleTo(scale, font);
        font_ = {};
        pending_.clear();  // all of it is in what was drawn
        ShowPicture();
        surface_.Clear();
        for (const Drawing& drawing : drawn_) {
            Draw(drawing);
        }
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
        case WM_NCPAINT:
            if (border_ == 0) {
                return 0;  // no frame to draw: spares the system a window DC at every show
            }
            return ::DefWindowProcW(window, message, wParam, lParam);
        case WM_ERASEBKGND:
            return 1;  // the surface covers everything
        case WM_PAINT: {
            DrawPending();
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            surface_.PaintTo(dc, paint.rcPaint);
            ::EndPaint(window, &paint);
            return 0;
        }
        case WM_PRINTCLIENT: {
            DrawPending();
            RECT all;
            ::GetClientRect(window, &all);
            surface_.PaintTo(reinterpret_cast<HDC>(wParam), all);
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
    [[nodiscard]] const Scale& Screen() const { return scale_; }
    // Text or an icon, in design pixels, as the program drew it.
    struct Drawing {
        int x;
        int y;
        std::wstring text;
        std::optional<double> points;  // the font size it was printed in; none: the interface font
        image::Image icon;             // when there is no text

        [[nodiscard]] bool Same(const Drawing& o) const
        {
            return x == o.x && y == o.y && text == o.text && points == o.points && icon.width == o.icon.width &&
                   icon.height == o.icon.height && icon.argb == o.icon.argb;
        }
    };
    // Keeps it to be drawn when the box is next painted or its form has just
    // come on the screen (her balloon's text, hidden at start, is drawn after
    // her first frame), and for a change of scale; the same drawing again adds
    // nothing to the latter (a prompt printed at every pass must not pile up).
    void Record(Drawing drawing)
    {
        pending_.push_back(drawing);
        if (std::none_of(drawn_.begin(), drawn_.end(), [&](const Drawing& d) { return d.Same(drawing); })) {
            drawn_.push_back(std::move(drawing));
        }
    }
    // Draws what was recorded since the surface was last brought up to date, in order.
    void DrawPending() override
    {
        for (const Drawing& drawing : pending_) {
            Draw(drawing);
        }
        pending_.clear();
    }
    void Draw(const Drawing& drawing)
    {
        const int x = Screen().ToScreen(drawing.x);
        const int y = Screen().ToScreen(drawing.y);
        if (drawing.text.empty()) {
            if (drawing.icon.Empty()) {
                return;
            }
            surface_.DrawImage(x, y, ScaledNearest(drawing.icon, Screen()));
            return;
        }
        UniqueFont other;
        HFONT font = nullptr;
        if (drawing.points == fontPoints_) {
            font = CurrentFont();
        } else {
            other = drawing.points ? CreateMessageFont(toolkit_.MessageFont(), *drawing.points, Screen().Dpi()) : UniqueFont();
            font = other ? other.Get() : toolkit_.GuiFont(Screen());
        }
        surface_.DrawText(x, y, drawing.text, font, RGB(0, 0, 0));
    }
    // The picture at this scale; an autosized box takes its size.
    void ShowPicture()
    {
        const image::Image shown = ScaledNearest(picture_, Screen());
        int width = Screen().ToScreen(rect_.width) - 2 * border_;
        int height = Screen().ToScreen(rect_.height) - 2 * border_;
        if (autoSize_ && pictureSet_) {
            width = shown.width;
            height = shown.height;
            Resize(picture_.width + 2 * border_, picture_.height + 2 * border_);
        }
        surface_.SetPicture(shown, width, height);
    }
    HFONT CurrentFont()
    {
        if (fontPoints_ && !font_) {
            font_ = CreateMessageFont(toolkit_.MessageFont(), *fontPoints_, scale_.Dpi());
        }
        return font_ ? font_.Get() : toolkit_.GuiFont(Screen());
    }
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
    UniqueFont font_;  // of fontPoints_, made when first drawn with; none without them: the toolkit's interface font
    std::optional<double> fontPoints_;
    image::Image picture_;  // in design pixels
    bool pictureSet_ = false;
    std::vector<Drawing> drawn_;    // since the last Cls
    std::vector<Drawing> pending_;  // recorded, not yet on the surface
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
