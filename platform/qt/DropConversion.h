// What a drop carried, in the toolkit's terms.
#pragma once

#include <QMimeData>

#include "toolkit/Controls.h"

namespace platform::qt {

// Local files (text/uri-list) give hasFiles and the paths in the order of the
// drag, each as the bytes of its name (UTF-8 for every name that is UTF-8);
// remote addresses among them are left out. Anything else has no files.
DropData DropDataFromMime(const QMimeData& mime);

}  // namespace platform::qt
