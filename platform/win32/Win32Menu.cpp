/*
 * Builds a native pop-up menu once and shows it at the mouse pointer from a task posted to the
 * toolkit. Popup gives the task only a weak reference, so a menu destroyed before the task runs
 * does not open, while Track works on a locked one that stays alive until the chosen handler
 * returns.
 */
#include "win32/Win32Menu.h"

#include "win32/WideText.h"
#include "win32/Win32Toolkit.h"

namespace platform::win32 {

Win32Menu::Win32Menu(Win32Toolkit& toolkit, HWND owner, std::vector<MenuItem> items)
    : toolkit_(toolkit), state_(std::make_shared<State>(State{owner, UniqueMenu(::CreatePopupMenu()), std::move(items)}))
{
    UINT id = 1;  // 0 is "nothing chosen"
    for (const MenuItem& item : state_->items) {
        ::AppendMenuW(state_->menu.Get(), MF_STRING, id++, Widen(item.caption).c_str());
    }
}

void Win32Menu::Popup()
{
    std::weak_ptr<State> weak = state_;
    Win32Toolkit& toolkit = toolkit_;
    toolkit_.Post([weak, &toolkit] {
        if (const std::shared_ptr<State> state = weak.lock()) {
            Track(toolkit, *state);
        }
    });
}

void Win32Menu::Track(Win32Toolkit& toolkit, const State& state)
{
    // The owner window may have been destroyed between the post and this task.
    if (!state.menu || !::IsWindow(state.owner)) {
        return;
    }
    POINT at{};
    ::GetCursorPos(&at);
    // A picture box keeps the mouse captured from a press on, so a menu asked for in its mouse
    // handler could find the capture still held.
    if (::GetCapture() != nullptr) {
        ::ReleaseCapture();
    }
    // The owner must be in front, or the menu does not close when the user clicks elsewhere.
    ::SetForegroundWindow(state.owner);
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(state.menu.Get(),
                                                           TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON |
                                                               TPM_LEFTALIGN | TPM_TOPALIGN,
                                                           at.x, at.y, 0, state.owner, nullptr));
    ::PostMessageW(state.owner, WM_NULL, 0, 0);
    // Item ids are one above their index: id 3 runs items[2], and 0 means the menu was dismissed.
    if (chosen >= 1 && chosen <= state.items.size()) {
        // Copied: the handler may destroy the menu.
        const std::function<void()> handler = state.items[chosen - 1].chosen;
        toolkit.RunHandler(handler);
    }
}

}  // namespace platform::win32
