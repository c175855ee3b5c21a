// Memory the program has freed, given back to the system.
#pragma once

namespace platform {

// Hands the system back the pages that the allocator holds free, without
// changing anything the program holds; for a moment after which memory stays
// as it is for long (start-up done). Cheap: it walks the allocator's free
// blocks once. Does nothing where the allocator gives freed pages back itself.
void ReturnFreedMemory();

}  // namespace platform
