// Keeping a top-level window above all others.
#pragma once

#include <QWidget>
#include <memory>

#include "x11/X11Services.h"

namespace platform::qt {

class StayOnTop {
public:
    // Puts the window above every normal window (on) or back into the normal
    // stacking (off), at once, also before it is first shown. On X11 this goes
    // through the window manager's _NET_WM_STATE_ABOVE, which neither hides nor
    // re-creates the window; on other platforms through Qt's stays-on-top flag
    // of the native window.
    void Apply(QWidget& window, bool on);
    // Gets ready for the first Apply: on X11 the stacking is made, which asks
    // the server for its atoms now, so that their answers have come by then.
    // Apply does it itself when it was not done.
    void Prepare();

private:
    std::unique_ptr<x11::WindowStacking> x11_;  // made at the first use on X11
};

}  // namespace platform::qt
