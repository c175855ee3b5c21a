// Where the program's other windows open: above its main window.
#pragma once

#include <QWidget>

namespace platform::qt {

// Makes `window` (a top-level widget, not yet shown) transient for `owner`, so
// the window manager keeps it above the owner, and moves it to the middle of
// the owner, kept inside the available area of the owner's screen.
void PlaceAbove(QWidget& window, QWidget& owner);

// Only the transient parent, for a window that places itself (a dialog box
// centres itself on its transient parent when shown).
void MakeTransientFor(QWidget& window, QWidget& owner);

}  // namespace platform::qt
