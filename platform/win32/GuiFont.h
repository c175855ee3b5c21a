// The system's interface font: the message font of the desktop settings.
#pragma once

#include <windows.h>

#include "win32/Handles.h"

namespace platform::win32 {

// The face and default size the system uses for messages and dialogs.
LOGFONTW MessageFontDesign();
// A font of that face, at its default size.
UniqueFont CreateMessageFont();
// A font of that face at `points` points on the screen's resolution.
UniqueFont CreateMessageFont(double points);

}  // namespace platform::win32
