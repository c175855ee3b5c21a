// The pop-up menu of a form, shown with TrackPopupMenu.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/Controls.h"
#include "win32/Handles.h"

namespace platform::win32 {

class Win32Toolkit;

class Win32Menu final : public PopupMenu {
public:
    Win32Menu(Win32Toolkit& toolkit, HWND owner, std::vector<MenuItem> items);
    // Returns at once: the menu opens once the handler now running has returned.
    // While it is open the system's menu loop runs (the program's loop waits), and
    // the chosen item's handler runs when it closes.
    void Popup() override;

private:
    struct State {
        HWND owner;
        UniqueMenu menu;
        std::vector<MenuItem> items;
    };
    static void Track(Win32Toolkit& toolkit, const State& state);

    Win32Toolkit& toolkit_;
    std::shared_ptr<State> state_;
};

}  // namespace platform::win32
