/*
 * Turns a parsed shell link into the shortcut reader's result: the kind is mapped case by case,
 * and the target and error are moved across whichever kind it is.
 */
#include "LinkShortcut.h"

#include <utility>

namespace platform {

ShortcutResult ShortcutFromLink(formats::ShellLinkTarget link)
{
    ShortcutResult result;
    switch (link.kind) {
    case formats::ShellLinkTarget::Kind::Target: result.kind = ShortcutResult::Kind::Target; break;
    case formats::ShellLinkTarget::Kind::NotLink: result.kind = ShortcutResult::Kind::NotShortcut; break;
    case formats::ShellLinkTarget::Kind::Damaged: result.kind = ShortcutResult::Kind::Damaged; break;
    }
    result.target = std::move(link.target);
    result.error = std::move(link.error);
    return result;
}

}  // namespace platform
