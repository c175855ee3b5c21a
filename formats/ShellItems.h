// The path spelled by the shell item IDs of a link's target (its LinkTargetIDList).
#pragma once

#include <optional>

#include "ByteReader.h"
#include "ShellLink.h"

namespace formats::shelllink {

// The items of an ID list (the bytes after its size field, terminal item
// included) joined into a path, when they start at a drive item ("C:\", after
// an optional computer root), at a network share, or at a folder of the user
// that the locator finds (the Desktop, for files directly on it; the user's
// files; a folder the computer shows, such as Downloads), and every later item
// is a file or folder item. A folder item's long Unicode name is taken from its
// 0xBEEF0004 extension block, or from the block Wine writes in its place
// without version and signature; without one its primary name is used and the
// path is marked as narrow. Throws FormatError when the items do not fit the
// list; items of unknown kinds only make the path unknown.
std::optional<LinkText> ShellItemsPath(const ByteReader& list, const AnsiDecoder& decodeAnsi,
                                       const FolderLocator& locateFolder);

}  // namespace formats::shelllink
