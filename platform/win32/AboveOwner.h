// Where the program's other windows open: above its main window.
#pragma once

#include <windows.h>

namespace platform::win32 {

// Moves the top-level window to the middle of `owner`, kept inside the work
// area of the owner's monitor. The size and the stacking stay.
void CentreOnOwner(HWND window, HWND owner);

// Centres the window on `owner` and stacks it above: topmost when the owner is.
void PutAbove(HWND window, HWND owner);

}  // namespace platform::win32
