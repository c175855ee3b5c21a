/*
 * Shows a small message window with a text and an OK button, built and placed entirely in the
 * constructor. From then on Handle reacts to the timer, the button, closing and a change of scale.
 * The window and the object end separately: closing destroys only the window, and the toolkit
 * later deletes each Notice whose Open is false. Layout is the one place that sets sizes, both at
 * the start and on a new scale.
 */
#include "win32/Win32Notice.h"

#include "win32/AboveOwner.h"
#include "win32/WideText.h"
#include "win32/Win32Toolkit.h"

namespace platform::win32 {
namespace {
constexpr UINT_PTR kCloseTimer = 1;
// The same value as IDOK, which the dialog handling of the Enter key also sends.
constexpr int kOkButton = 1;
constexpr int kWidth = 320;
constexpr int kTextHeight = 60;
}  // namespace

Notice::Notice(Win32Toolkit& toolkit, const std::string& title, const std::string& message, HWND owner)
    : toolkit_(toolkit), back_(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)))
{
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
    const std::wstring caption = Widen(title);
    window_ = ::CreateWindowExW(exStyle, kNoticeClass, caption.c_str(), style, 0, 0, 0, 0, nullptr, nullptr,
                                toolkit.Instance(), static_cast<WindowObject*>(this));
    // window_ stays null, so Open is false and Notify drops the object.
    if (window_ == nullptr) {
        return;
    }
    text_ = ::CreateWindowExW(0, L"STATIC", Widen(message).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                              0, 0, 0, window_, nullptr, toolkit.Instance(), nullptr);
    ok_ = ::CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkButton)), toolkit.Instance(),
                            nullptr);
    const Scale scale = ScaleOfWindow(window_, toolkit.Scaling());
    // The position does not matter yet: this gives the window its size, which the corner placement
    // below measures.
    Layout(scale, {0, 0});
    // In the corner of the work area, 16 design pixels in.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer{};
    ::GetWindowRect(window_, &outer);
    ::SetWindowPos(window_, nullptr, work.right - (outer.right - outer.left) - scale.ToScreen(16),
                   work.bottom - (outer.bottom - outer.top) - scale.ToScreen(16), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetTimer(window_, kCloseTimer, kShownMilliseconds, nullptr);
    if (owner == nullptr) {
        ::ShowWindow(window_, SW_SHOWNOACTIVATE);  // the user's window keeps the focus
        return;
    }
    CentreOnOwner(window_, owner);  // topmost already, so above her
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
}

void Notice::Layout(const Scale& scale, const POINT& topLeft)
{
    // The client area is 320 by 104 design pixels. The button spans 228 to 308 across and 68 to 94
    // down, leaving 12 to its right and 10 below it. AdjustWindowRectEx then adds the caption and
    // frame, so they take nothing from the client area.
    const auto s = [&scale](int design) { return scale.ToScreen(design); };  // the sizes below are design pixels
    RECT frame{0, 0, s(kWidth), s(kTextHeight + 44)};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    ::SetWindowPos(window_, nullptr, topLeft.x, topLeft.y, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(text_, nullptr, s(12), s(10), s(kWidth - 24), s(kTextHeight - 10), SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(ok_, nullptr, s(kWidth - 92), s(kTextHeight + 8), s(80), s(26), SWP_NOZORDER | SWP_NOACTIVATE);
    const HFONT font = toolkit_.GuiFont(scale);
    ::SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ::SendMessageW(ok_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

Notice::~Notice() { WindowObject::DestroyIfOwned(window_, this); }

LRESULT Notice::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
    case WM_CLOSE:
        ::KillTimer(window, kCloseTimer);
        ::DestroyWindow(window);
        return 0;
    case WM_COMMAND:
        // IDCANCEL comes from the Escape key: DispatchPending passes a notice's messages through
        // IsDialogMessageW.
        if (LOWORD(wParam) == kOkButton || LOWORD(wParam) == IDCANCEL) {
            ::DestroyWindow(window);
        }
        return 0;
    case WM_DPICHANGED: {
        // Only the corner of the suggested rectangle is used; Layout works out the size itself
        // from the new dots per inch in wParam.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        Layout(Scale(LOWORD(wParam)), {suggested->left, suggested->top});
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        // The system paints with this brush after the return, so it must be a member that lives as
        // long as the window, not a local.
        return reinterpret_cast<LRESULT>(back_.Get());
    case WM_ERASEBKGND: {
        RECT all;
        ::GetClientRect(window, &all);
        ::FillRect(reinterpret_cast<HDC>(wParam), &all, back_.Get());
        // Nonzero tells the system that the background is already erased.
        return 1;
    }
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::win32
