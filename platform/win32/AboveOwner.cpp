/*
 * Places a window over its owner: PutAbove() first settles the stacking, then CentreOnOwner()
 * moves the window. Neither resizes or activates it.
 */
#include "win32/AboveOwner.h"

#include <algorithm>

namespace platform::win32 {

void CentreOnOwner(HWND window, HWND owner)
{
    RECT around{};
    RECT own{};
    if (!::GetWindowRect(owner, &around) || !::GetWindowRect(window, &own)) {
        return;
    }
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    LONG left = (around.left + around.right) / 2 - width / 2;
    LONG top = (around.top + around.bottom) / 2 - height / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // For a window wider than the work area the upper bound would fall below the lower, which
        // std::clamp does not allow; max() pins it to the left edge instead. With a work area from
        // 0 to 1920 and a width of 2000, both bounds are 0.
        left = std::clamp(left, work.left, std::max(work.left, work.right - width));
        top = std::clamp(top, work.top, std::max(work.top, work.bottom - height));
    }
    ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PutAbove(HWND window, HWND owner)
{
    const bool ownerOnTop = (::GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    ::SetWindowPos(window, ownerOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CentreOnOwner(window, owner);
}

}  // namespace platform::win32
