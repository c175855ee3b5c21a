// Taking the keyboard focus for a top-level window and handing it back.
#pragma once

#include <QWidget>
#include <memory>

#include "x11/X11Services.h"

namespace platform::qt {

class FocusTaking {
public:
    // Asks for the focus for the window. On X11 this goes to the window
    // manager as _NET_ACTIVE_WINDOW, remembering the window it had active; on
    // other platforms through Qt's window activation.
    void Take(QWidget& window);
    // Hands the focus back to the window remembered by Take, where the window
    // manager allows it (X11 only; elsewhere the platform decides).
    void GiveBack(QWidget& window);

private:
    std::unique_ptr<x11::KeyboardFocus> x11_;  // made at the first use on X11
};

}  // namespace platform::qt
