// What every window of the Qt toolkit shares with the toolkit itself.
#pragma once

#include <cstdint>

namespace platform::qt {

struct RunState {
    bool ended = false;             // EndProgram was called: no handler runs any more
    int exitStatus = 0;
    std::uint64_t maskRebuilds = 0;  // how often a window's shape was recomputed
};

}  // namespace platform::qt
