// The floor of a Windows loop that wakes ten times a second: a plain window of
// her size, filled with one colour, and a 100 ms timer that does nothing; the
// reference beside her in the Wine measurements. A key pressed in it changes
// its colour at once, F12 to pink and any other key back to peach: the floor
// of a key press to pixels.
//
//   bare_win32_timer.exe        (ends when its window is closed)
#include <windows.h>

namespace {

bool pink = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        return 0;
    case WM_KEYDOWN:
        pink = wParam == VK_F12;
        ::InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        ::GetClientRect(window, &client);
        HBRUSH brush = ::CreateSolidBrush(pink ? RGB(0xFF, 0x80, 0xFF) : RGB(0xFF, 0xCA, 0x88));
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        ::DeleteObject(brush);
        return 1;
    }
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"BareTimerWindow";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, L"BareTimerWindow", L"bare_win32_timer", WS_POPUP | WS_VISIBLE, 100, 100, 217,
                                    201, nullptr, nullptr, instance, nullptr);
    ::ShowWindow(window, show);
    ::SetTimer(window, 1, 100, nullptr);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageW(&message);
    }
    return 0;
}
