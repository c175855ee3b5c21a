// The system's interface font: the message font of the desktop settings.
#pragma once

#include <windows.h>

#include "win32/Handles.h"

namespace platform::win32 {

// The face and default size the system uses for messages and dialogs.
LOGFONTW MessageFontDesign();
// A font of that face, at its default size for a screen of `dpi` dots per inch.
UniqueFont CreateMessageFontForDpi(int dpi);
// A font of that face at `points` points on a screen of `dpi` dots per inch
// (the system's when 0).
UniqueFont CreateMessageFont(double points, int dpi = 0);

}  // namespace platform::win32
