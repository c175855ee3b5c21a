// Finding programs by bare name in the folders of a search path (PATH).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// $PATH, or "/usr/local/bin:/usr/bin:/bin" when it is not set.
std::string SearchPathFromEnvironment();

// The first "folder/name" along `searchPath` (colon-separated; empty parts are
// skipped, so the current folder is never searched implicitly) that is a regular
// file we may execute; failing that, the first one that is a regular file at all
// (so starting it reports the missing permission); else empty.
std::string FindOnSearchPath(std::string_view name, std::string_view searchPath);

}  // namespace platform
