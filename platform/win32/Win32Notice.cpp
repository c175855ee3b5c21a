#include "win32/Win32Notice.h"

#include "win32/AboveOwner.h"
#include "win32/WideText.h"
#include "win32/Win32Toolkit.h"

namespace platform::win32 {
namespace {
constexpr UINT_PTR kCloseTimer = 1;
constexpr int kOkButton = 1;
constexpr int kWidth = 320;
constexpr int kTextHeight = 60;
}  // namespace

Notice::Notice(Win32Toolkit& toolkit, const std::string& title, const std::string& message, HWND owner)
    : back_(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)))
{
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
    const Scale& scale = toolkit.Scaling();  // the sizes below are design pixels
    const auto s = [&scale](int design) { return scale.ToScreen(design); };
    RECT frame{0, 0, s(kWidth), s(kTextHeight + 44)};
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const std::wstring caption = Widen(title);
    window_ = ::CreateWindowExW(exStyle, kNoticeClass, caption.c_str(), style, work.right - width - s(16),
                                work.bottom - height - s(16), width, height, nullptr, nullptr, toolkit.Instance(),
                                static_cast<WindowObject*>(this));
    if (window_ == nullptr) {
        return;
    }
    const HFONT font = toolkit.GuiFont();
    HWND text = ::CreateWindowExW(0, L"STATIC", Widen(message).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                  s(12), s(10), s(kWidth - 24), s(kTextHeight - 10), window_, nullptr,
                                  toolkit.Instance(), nullptr);
    HWND ok = ::CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                s(kWidth - 92), s(kTextHeight + 8), s(80), s(26), window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkButton)), toolkit.Instance(), nullptr);
    ::SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SetTimer(window_, kCloseTimer, kShownMilliseconds, nullptr);
    if (owner == nullptr) {
        ::ShowWindow(window_, SW_SHOWNOACTIVATE);  // the user's window keeps the focus
        return;
    }
    CentreOnOwner(window_, owner);  // topmost already, so above her
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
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
        if (LOWORD(wParam) == kOkButton || LOWORD(wParam) == IDCANCEL) {
            ::DestroyWindow(window);
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(back_.Get());
    case WM_ERASEBKGND: {
        RECT all;
        ::GetClientRect(window, &all);
        ::FillRect(reinterpret_cast<HDC>(wParam), &all, back_.Get());
        return 1;
    }
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace platform::win32
