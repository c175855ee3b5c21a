// Starting a program as a process of its own that outlives ours.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Runs `program` (a path, not searched for) with `arguments` (arguments[0] is the
// name the program sees) in a new session, with `workingFolder` as its working
// folder (the root folder when that cannot be entered), standard input from
// /dev/null, default signal handling and only the standard streams inherited.
// The intermediate process is waited for, so no zombie is left. Returns 0 once
// the program runs, or the errno of the step that failed (exec's error
// included). Nothing of our address space is copied, so the time it takes does
// not grow with the memory she holds.
int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingFolder);

}  // namespace platform
