// Prints the layout of the one visible form of the toolkit (another program's
// window), in its client area's screen pixels, for the scale test of
// scripts/test-windows.sh:
//
//   win32_window_layout         client WIDTH HEIGHT
//                               CLASS<TAB>TEXT<TAB>LEFT TOP RIGHT BOTTOM   (each control, text in UTF-8)
//
// Exits 1 when no such window is shown.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty()) {
        return {};
    }
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

BOOL CALLBACK FindShownForm(HWND window, LPARAM found)
{
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (::IsWindowVisible(window) && std::wstring(name) == L"MascotForm") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND gForm = nullptr;

BOOL CALLBACK PrintControl(HWND control, LPARAM)
{
    wchar_t name[64] = {};
    wchar_t text[256] = {};
    ::GetClassNameW(control, name, 64);
    ::GetWindowTextW(control, text, 256);
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, gForm, reinterpret_cast<POINT*>(&r), 2);
    std::printf("%s\t%s\t%ld %ld %ld %ld\n", Utf8(name).c_str(), Utf8(text).c_str(), r.left, r.top, r.right, r.bottom);
    return TRUE;
}

}  // namespace

int main()
{
    ::EnumWindows(FindShownForm, reinterpret_cast<LPARAM>(&gForm));
    if (gForm == nullptr) {
        return 1;
    }
    RECT client{};
    ::GetClientRect(gForm, &client);
    std::printf("client %ld %ld\n", client.right, client.bottom);
    ::EnumChildWindows(gForm, PrintControl, 0);
    return 0;
}
