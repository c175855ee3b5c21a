// Finding the native windows inside a form, as the user's tools would see them.
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

// The windows under `parent` (at any depth) of the class and, when given, the text.
inline std::vector<HWND> Descendants(HWND parent, const std::wstring& className, const std::wstring& text = {})
{
    struct Search {
        std::wstring className;
        std::wstring text;
        std::vector<HWND> found;
    } search{className, text, {}};
    ::EnumChildWindows(
        parent,
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            wchar_t name[64] = {};
            wchar_t caption[256] = {};
            ::GetClassNameW(window, name, 64);
            ::GetWindowTextW(window, caption, 256);
            if (_wcsicmp(name, s.className.c_str()) == 0 && (s.text.empty() || s.text == caption)) {
                s.found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first of them, or null.
inline HWND FindDescendant(HWND parent, const std::wstring& className, const std::wstring& text = {})
{
    const std::vector<HWND> found = Descendants(parent, className, text);
    return found.empty() ? nullptr : found.front();
}
