// The millisecond clock of the main loop's pause.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed moment, as an unsigned 32-bit count that wraps at 2^32.
    virtual std::uint32_t TimeGetTime() = 0;
};

}  // namespace platform
