// What every window of the Qt toolkit shares with the toolkit itself.
#pragma once

#include <cstdint>

#include "StayOnTop.h"

namespace platform::qt {

struct RunState {
    bool ended = false;             // EndProgram was called: no handler runs any more
    int exitStatus = 0;
    std::uint64_t maskRebuilds = 0;  // how often a window's shape was recomputed
    StayOnTop stayOnTop;
};

}  // namespace platform::qt
