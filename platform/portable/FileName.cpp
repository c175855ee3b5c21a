/*
 * Finds where the file name starts: in "a/b\c.txt" that is 4.
 */
#include "FileName.h"

namespace platform {

std::size_t PathFindFileName(std::string_view path)
{
    const std::size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace platform
