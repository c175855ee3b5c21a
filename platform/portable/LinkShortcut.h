// A shell link's target as the answer of a shortcut reader.
#pragma once

#include "ShellLink.h"
#include "ShortcutReader.h"

namespace platform {

// The same answer in the shortcut reader's terms: a target, not a shortcut, or damaged with its message.
ShortcutResult ShortcutFromLink(formats::ShellLinkTarget link);

}  // namespace platform
