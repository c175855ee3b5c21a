/*
 * Ties Win32 messages to the C++ objects behind the toolkit's windows, and gives hosts their tab
 * order and child colours. The GWLP_USERDATA slot holds a plain pointer that owns nothing: the
 * shared procedure fills it at WM_NCCREATE, looks it up for later messages, and it is emptied when
 * either the window or the object goes. RegisterWindowClasses has to run before a window of these
 * classes is created. Control notifications reach the host's window first, and HandleChildMessage
 * finds their object through the same slot.
 */
#include "win32/Win32Window.h"

#include <algorithm>

#include "win32/AppResources.h"

namespace platform::win32 {
namespace {

LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // The creation parameter must already be a WindowObject*: a cast from void* cannot adjust
        // the address of an object with several bases.
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        WindowObject::Attach(window, static_cast<WindowObject*>(create->lpCreateParams));
    }
    WindowObject* object = WindowObject::Of(window);
    // Some messages, WM_GETMINMAXINFO for one, come before WM_NCCREATE, and others after
    // DestroyIfOwned has emptied the slot.
    if (object == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // The slot is emptied first, so nothing reaches the object through this window after it
        // has let go of the handle.
        object->WindowGone();
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return object->Handle(window, message, wParam, lParam);
}

}  // namespace

WindowObject* WindowObject::Of(HWND window)
{
    return window != nullptr ? reinterpret_cast<WindowObject*>(::GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

void WindowObject::Attach(HWND window, WindowObject* object)
{
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

void WindowObject::DestroyIfOwned(HWND window, const WindowObject* object)
{
    // Windows reuses handle values, so a live window is not proof enough: its slot must still name
    // this object.
    if (window != nullptr && ::IsWindow(window) && Of(window) == object) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // no handler reaches the object being destroyed
        ::DestroyWindow(window);
    }
}

void RegisterWindowClasses(HINSTANCE instance)
{
    struct ClassDesign {
        const wchar_t* name;
        UINT style;
        HCURSOR cursor;
        bool appIcon;  // her icon on the title bar (top-level windows)
    };
    const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    const ClassDesign classes[] = {
        {kFormClass, CS_DBLCLKS, arrow, true},
        {kPictureClass, 0, arrow, false},
        {kFrameClass, 0, arrow, false},
        {kShapeClass, 0, arrow, false},
        {kNoticeClass, 0, arrow, true},
    };
    // The program's icon resource at the system's two icon sizes; none in a
    // program without it (the test programs), which then get the system's.
    const auto appIcon = [instance](int widthMetric, int heightMetric) {
        // LR_SHARED leaves the icons to the system, so nobody calls DestroyIcon on them.
        return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(MASCOT_APP_ICON), IMAGE_ICON,
                                               ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric),
                                               LR_DEFAULTCOLOR | LR_SHARED));
    };
    const HICON bigIcon = appIcon(SM_CXICON, SM_CYICON);
    const HICON smallIcon = appIcon(SM_CXSMICON, SM_CYSMICON);
    for (const ClassDesign& design : classes) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = design.style;
        wc.lpfnWndProc = SharedWindowProc;
        wc.hInstance = instance;
        wc.hCursor = design.cursor;
        wc.hIcon = design.appIcon ? bigIcon : nullptr;
        wc.hIconSm = design.appIcon ? smallIcon : nullptr;
        wc.lpszClassName = design.name;
        ::RegisterClassExW(&wc);  // fails harmlessly when a second toolkit registers again
    }
}

void ControlHost::PlaceInTabOrder(HWND child, int tabIndex)
{
    if (child == nullptr) {
        return;
    }
    // Destroyed children are dropped only here, before one could serve as the predecessor below.
    std::erase_if(tabOrder_, [](const Placed& p) { return !::IsWindow(p.window); });
    // Negative indexes sort last, and equal ones keep creation order: with keys 0, 2, 2 a new 2
    // goes to the end, a new 1 right after the 0.
    const int key = tabIndex < 0 ? 1 << 30 : tabIndex;
    auto at = std::upper_bound(tabOrder_.begin(), tabOrder_.end(), key,
                               [](int k, const Placed& p) { return k < p.tabIndex; });
    at = tabOrder_.insert(at, Placed{key, child});
    // The focus keys follow the order of the siblings: put the child just after its predecessor.
    const HWND after = at == tabOrder_.begin() ? HWND_TOP : std::prev(at)->window;
    if (::GetWindow(child, GW_HWNDPREV) != (after == HWND_TOP ? nullptr : after)) {  // not there already
        ::SetWindowPos(child, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

bool ControlHost::HandleChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        // A zero lParam means a menu or accelerator, which is left to the caller.
        if (lParam != 0) {
            if (WindowObject* child = WindowObject::Of(reinterpret_cast<HWND>(lParam))) {
                child->Command(HIWORD(wParam));
            }
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Labels, check boxes and frames take their container's background.
        if (!backBrush_) {
            backBrush_.Reset(::CreateSolidBrush(ToColorRef(HostBackColour())));
        }
        const auto dc = reinterpret_cast<HDC>(wParam);
        ::SetBkColor(dc, ToColorRef(HostBackColour()));
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        // Windows does not delete the returned brush; the host keeps it for later requests.
        result = reinterpret_cast<LRESULT>(backBrush_.Get());
        return true;
    }
    default:
        return false;
    }
}

}  // namespace platform::win32
