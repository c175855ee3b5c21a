#include "FreedMemory.h"

namespace platform {

// The process heap of Windows decommits large free blocks itself.
void ReturnFreedMemory() {}

}  // namespace platform
