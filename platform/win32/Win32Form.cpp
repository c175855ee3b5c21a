#include "win32/Win32Form.h"

#include <utility>

#include "win32/AboveOwner.h"
#include "win32/WideText.h"
#include "win32/Win32Menu.h"
#include "win32/Win32Toolkit.h"

namespace platform::win32 {
namespace {

DWORD StyleOf(const FormDesign& design)
{
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    style |= design.border == BorderStyle::Sizable ? WS_THICKFRAME : WS_BORDER;
    style |= design.minButton ? WS_MINIMIZEBOX : 0;
    style |= design.maxButton ? WS_MAXIMIZEBOX : 0;
    return style;
}

// An icon from an image: its colours with its alpha, and a mask from the alpha.
UniqueIcon IconFrom(const image::Image& image)
{
    if (image.Empty()) {
        return {};
    }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.width;
    header.bV5Height = -image.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    const WindowDc screen(nullptr);
    UniqueBitmap colour(::CreateDIBSection(screen.Get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                           nullptr, 0));
    UniqueBitmap mask(::CreateBitmap(image.width, image.height, 1, 1, nullptr));
    if (!colour || !mask || bits == nullptr) {
        return {};
    }
    std::copy(image.argb.begin(), image.argb.end(), static_cast<std::uint32_t*>(bits));
    ICONINFO parts{};
    parts.fIcon = TRUE;
    parts.hbmColor = colour.Get();
    parts.hbmMask = mask.Get();
    return UniqueIcon(::CreateIconIndirect(&parts));  // copies both bitmaps
}

}  // namespace

Win32Form::Win32Form(Win32Toolkit& toolkit, const FormDesign& design)
    : toolkit_(toolkit),
      scale_(toolkit.Scaling()),
      designWidth_(design.clientWidth),
      designHeight_(design.clientHeight),
      mainWindow_(design.mainWindow),
      back_(design.backColor),
      backBrush_(::CreateSolidBrush(ToColorRef(design.backColor)))
{
    const DWORD style = StyleOf(design);
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    const int clientWidth = scale_.ToScreen(design.clientWidth);
    const int clientHeight = scale_.ToScreen(design.clientHeight);
    RECT frame{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const std::wstring caption = Widen(design.caption);
    window_ = ::CreateWindowExW(exStyle, kFormClass, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                toolkit_.Instance(), static_cast<WindowObject*>(this));
    if (window_ == nullptr) {
        return;
    }
    // Made on a screen of another scale than the start's (per-monitor scales), it
    // takes that screen's; a frame whose real size differs from the computed one
    // (themes) still gets the exact client size.
    scale_ = ScaleOfWindow(window_, scale_);
    FitClientArea(scale_.ToScreen(designWidth_), scale_.ToScreen(designHeight_));
    if (design.icon != nullptr) {
        iconDesign_ = *design.icon;  // given to the window once it is on the screen (Show)
    }
    toolkit_.FormCreated(this, design.mainWindow);
}

Win32Form::~Win32Form()
{
    toolkit_.FormDestroyed(this);
    WindowObject::DestroyIfOwned(window_, this);
}

void Win32Form::FitClientArea(int width, int height)
{
    RECT client;
    ::GetClientRect(window_, &client);
    if (client.right != width || client.bottom != height) {
        RECT outer;
        ::GetWindowRect(window_, &outer);
        ::SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left + width - client.right,
                       outer.bottom - outer.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Form::DestroyWindowNow() { WindowObject::DestroyIfOwned(window_, this); }

void Win32Form::Show()
{
    if (window_ == nullptr) {
        return;
    }
    if (::IsWindowVisible(window_)) {
        ::SetForegroundWindow(window_);
        ::BringWindowToTop(window_);
        return;
    }
    // Above the main window, in its band when it is topmost, centred on it. Not
    // owned by it: under Wine a window owned by her layered, cut-out window
    // costs her the topmost place while hidden and may not show at all.
    HWND owner = toolkit_.OwnerFor(window_);
    if (owner != nullptr) {
        PutAbove(window_, owner);
    }
    // Painted when the queue has run dry, after whatever the caller changes next
    // (the first pass lays her out anew), not once now and again then. The main
    // window is activated just after it is on the screen: she has no caption to
    // show it, and under Wine the activation starts COM for the input method,
    // some milliseconds that would otherwise come before her first frame.
    ::ShowWindow(window_, mainWindow_ ? SW_SHOWNA : SW_SHOW);
    activateWhenShown_ = mainWindow_;
    if (owner != nullptr) {
        ::SetForegroundWindow(window_);
    }
    // The icon shows only where the window is listed (the taskbar, the task
    // switcher), so it is given once the window is on the screen: under Wine
    // giving it sends both sizes to the X server, some milliseconds that would
    // otherwise come before the first frame. Wine sends a window's drawing to
    // the X server when the program waits for events, so the toolkit runs this
    // once it has waited (AfterShown).
    shownWorkDue_ = true;
}

void Win32Form::AfterShown()
{
    if (!std::exchange(shownWorkDue_, false) || window_ == nullptr) {
        return;
    }
    if (!iconDesign_.Empty()) {
        GiveIcon();
    }
    if (std::exchange(activateWhenShown_, false) && ::IsWindowVisible(window_)) {
        ::SetForegroundWindow(window_);
    }
    DrawPendingOfChildren();
}

void Win32Form::DrawPendingOfChildren()
{
    ::EnumChildWindows(
        window_,
        [](HWND child, LPARAM) -> BOOL {
            if (WindowObject* object = WindowObject::Of(child)) {
                object->DrawPending();
            }
            return TRUE;
        },
        0);
}

void Win32Form::GiveIcon()
{
    icon_ = IconFrom(iconDesign_);
    iconDesign_ = {};
    if (icon_) {
        ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
        ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.Get()));
    }
}

void Win32Form::Hide()
{
    activateWhenShown_ = false;
    if (window_ != nullptr) {
        ::ShowWindow(window_, SW_HIDE);
    }
}

bool Win32Form::Shown() const { return window_ != nullptr && ::IsWindowVisible(window_) != FALSE; }

POINT Win32Form::ClientOffset() const
{
    RECT outer{};
    POINT origin{0, 0};
    if (window_ != nullptr) {
        ::GetWindowRect(window_, &outer);
        ::ClientToScreen(window_, &origin);
    }
    return {origin.x - outer.left, origin.y - outer.top};
}

POINT Win32Form::ClientOrigin() const
{
    POINT origin{0, 0};
    if (window_ != nullptr) {
        ::ClientToScreen(window_, &origin);
    }
    return origin;
}

int Win32Form::Left() const { return scale_.ToDesignRounded(ClientOrigin().x); }

int Win32Form::Top() const { return scale_.ToDesignRounded(ClientOrigin().y); }

void Win32Form::Move(int left, int top)
{
    if (window_ == nullptr || (left == Left() && top == Top())) {
        return;  // where it is already: a rounded position must not creep
    }
    const POINT offset = ClientOffset();
    ::SetWindowPos(window_, nullptr, scale_.ToScreen(left) - offset.x, scale_.ToScreen(top) - offset.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Win32Form::ClientWidth() const
{
    RECT client{};
    if (window_ != nullptr) {
        ::GetClientRect(window_, &client);
    }
    return scale_.ToDesignRounded(client.right);
}

int Win32Form::ClientHeight() const
{
    RECT client{};
    if (window_ != nullptr) {
        ::GetClientRect(window_, &client);
    }
    return scale_.ToDesignRounded(client.bottom);
}

void Win32Form::SetTransparentColour(image::Rgb key)
{
    if (window_ == nullptr) {
        return;
    }
    keyColour_ = key;
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window_, GWL_EXSTYLE);
    ::SetWindowLongPtrW(window_, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(window_, ToColorRef(key), 0, LWA_COLORKEY);
    if (::IsWindowVisible(window_)) {  // a hidden one is drawn whole when shown
        ::RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

void Win32Form::SetAlwaysOnTop(bool on)
{
    ::SetWindowPos(window_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Form::TakeKeyboardFocus()
{
    const HWND active = ::GetForegroundWindow();
    previousFocus_ = active == window_ ? nullptr : active;
    ::SetForegroundWindow(window_);
}

void Win32Form::ReturnKeyboardFocus()
{
    const HWND previous = previousFocus_;
    previousFocus_ = nullptr;
    if (previous != nullptr && ::IsWindow(previous) && ::GetForegroundWindow() == window_) {
        ::SetForegroundWindow(previous);
    }
}

void Win32Form::KeepOnlyClientRect(const PixelRect& visible)
{
    if (window_ == nullptr) {
        return;
    }
    // Drop the frame and caption altogether: the client area becomes the whole
    // window, where it stood, ending where the visible part ends, so nothing
    // outside the region is left to show in any colour (with a region alone,
    // some systems draw what it cuts away black).
    const POINT origin = ClientOrigin();  // before the frame goes
    keptRect_ = visible;
    designWidth_ = visible.left + visible.width;
    designHeight_ = visible.top + visible.height;
    LONG_PTR style = ::GetWindowLongPtrW(window_, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                    WS_BORDER | WS_DLGFRAME);
    style |= WS_POPUP;
    ::SetWindowLongPtrW(window_, GWL_STYLE, style);
    CutToClientRect(origin);
}

void Win32Form::CutToClientRect(POINT origin)
{
    const RECT shown = scale_.ToScreen(*keptRect_);
    ::SetWindowPos(window_, nullptr, origin.x, origin.y, shown.right, shown.bottom,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    UniqueRegion region(::CreateRectRgn(shown.left, shown.top, shown.right, shown.bottom));
    if (region && ::SetWindowRgn(window_, region.Get(), ::IsWindowVisible(window_)) != 0) {
        region.Release();  // the window owns the region now
    }
}

void Win32Form::Rescale(const Scale& scale, const RECT& suggested)
{
    scale_ = scale;
    const HFONT font = toolkit_.GuiFont(scale_);
    // Every control at any depth; a parent is placed before its children.
    struct Change {
        const Scale& scale;
        HFONT font;
    } change{scale_, font};
    ::EnumChildWindows(
        window_,
        [](HWND child, LPARAM data) -> BOOL {
            const auto& c = *reinterpret_cast<const Change*>(data);
            if (WindowObject* object = WindowObject::Of(child)) {
                object->ScaleTo(c.scale, c.font);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&change));
    if (keptRect_) {
        CutToClientRect({suggested.left, suggested.top});
    } else {
        ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                       suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        FitClientArea(scale_.ToScreen(designWidth_), scale_.ToScreen(designHeight_));
    }
    ::RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

std::unique_ptr<PopupMenu> Win32Form::AddPopupMenu(const std::string&, std::vector<MenuItem> items)
{
    return std::make_unique<Win32Menu>(toolkit_, window_, std::move(items));
}

void Win32Form::PaintOutsideInKeyColour(HWND window) const
{
    // With a colour key and a region, some systems show the cut-away frame black:
    // paint it in the key colour so that it is see-through whatever they do.
    const WindowDc dc(window, true);
    RECT outer;
    ::GetWindowRect(window, &outer);
    const RECT all{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    const UniqueBrush brush(::CreateSolidBrush(ToColorRef(*keyColour_)));
    ::FillRect(dc.Get(), &all, brush.Get());
}

LRESULT Win32Form::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandleChildMessage(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        ::GetClientRect(window, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, backBrush_.Get());
        return 1;
    }
    case WM_NCPAINT:
        if (keyColour_) {
            if (!keptRect_) {
                PaintOutsideInKeyColour(window);  // once cut to its client area, it has no frame left
            }
            return 0;
        }
        break;
    case WM_NCACTIVATE:
        if (keyColour_) {
            return TRUE;  // no caption to redraw in active colours
        }
        break;
    case WM_DPICHANGED:
        Rescale(Scale(LOWORD(wParam)), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DISPLAYCHANGE:
        toolkit_.ScreensChanged();
        break;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA) {
            toolkit_.ScreensChanged();
        }
        break;
    case WM_CLOSE:
        if (closeRequested_) {
            toolkit_.RunHandler(closeRequested_);
        } else {
            Hide();
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            lastFocus_ = focus != nullptr && ::IsChild(window, focus) ? focus : nullptr;
        } else {
            // Give the focus back to the control that had it, or to the first in the focus order.
            HWND target = lastFocus_ != nullptr && ::IsWindow(lastFocus_) && ::IsChild(window, lastFocus_)
                              ? lastFocus_
                              : ::GetNextDlgTabItem(window, nullptr, FALSE);
            if (target != nullptr) {
                ::SetFocus(target);
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::win32
