// The system's interface font: the message font of the desktop settings.
#pragma once

#include <windows.h>

#include "win32/Handles.h"

namespace platform::win32 {

// The face and default size the system uses for messages and dialogs (asking
// costs a read of the desktop settings, and on a system set up for another
// language a look through the installed fonts: the toolkit asks once).
LOGFONTW MessageFontDesign();
// A font of that design, at its default size for a screen of `dpi` dots per inch.
UniqueFont CreateMessageFontForDpi(const LOGFONTW& design, int dpi);
// A font of that design's face at `points` points on a screen of `dpi` dots per
// inch (the system's when 0).
UniqueFont CreateMessageFont(const LOGFONTW& design, double points, int dpi = 0);

}  // namespace platform::win32
