#include <malloc.h>

#include "FreedMemory.h"

namespace platform {

// glibc keeps what start-up freed inside its heap and gives back only a free
// top of it; malloc_trim also returns the free pages between used blocks.
void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace platform
