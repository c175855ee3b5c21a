// The file-name part of a path.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Position of the file-name part of a narrow path: the first byte after the last
// '\' or '/', or 0 when there is none. A path ending in a separator has an empty
// file-name part (the position is its length).
std::size_t PathFindFileName(std::string_view path);

}  // namespace platform
