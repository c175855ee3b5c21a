// Starting the program when the user logs in.
#pragma once

#include <string>

namespace platform {

struct AutostartResult {
    bool ok = false;
    std::string message;  // for the user, Japanese, naming the file it wrote or removed
};

// With `on`, makes the system start this program (the running executable, by
// its full path) at the user's next log-in, replacing an older entry of it;
// without, removes that entry (nothing to remove counts as done).
AutostartResult SetAutostart(bool on);

}  // namespace platform
