// What every window of the Qt toolkit shares with the toolkit itself.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "StayOnTop.h"

namespace platform::qt {

struct RunState {
    bool ended = false;             // EndProgram was called: no handler runs any more
    int exitStatus = 0;
    std::uint64_t maskRebuilds = 0;  // how often a window's shape was recomputed
    StayOnTop stayOnTop;
    QPointer<QWidget> mainWindow;  // the form designed as the main window, while it exists
    // Work a window's first frame leaves for later: run when the program is
    // next idle (a wait for events runs its course), so that the X server and
    // whatever shows the screen have taken the frame in without it.
    std::vector<std::function<void()>> whenIdle;

    // The main window when it is on screen and is not `window` itself, else null.
    [[nodiscard]] QWidget* OwnerFor(const QWidget* window) const
    {
        QWidget* main = mainWindow.data();
        return main != nullptr && main != window && main->isVisible() ? main : nullptr;
    }
};

}  // namespace platform::qt
