/*
 * Moves a form's native window into or out of the topmost band with SetWindowPos, keeping its
 * position and size; no state is held between calls.
 */
#include "toolkit/Form.h"
#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

class WindowPosStacking final : public WindowStacking {
public:
    void SetAlwaysOnTop(Form& form, bool on) override
    {
        const auto window = reinterpret_cast<HWND>(form.NativeHandle());
        ::SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
};

}  // namespace

std::unique_ptr<WindowStacking> MakeWindowPosStacking() { return std::make_unique<WindowPosStacking>(); }

}  // namespace platform::win32
