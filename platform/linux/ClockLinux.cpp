/*
 * Gives the program a millisecond clock that setting the system time does not move.
 */
#include <ctime>

#include "linux/LinuxServices.h"

namespace platform {
namespace {

class MonotonicClock final : public Clock {
public:
    std::uint32_t TimeGetTime() override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The sum is made in 64 bits and cut afterwards: 4294968 s gives 4294968000 ms, returned
        // as 704.
        const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
        return static_cast<std::uint32_t>(ms);  // wraps at 2^32 like the Windows clock
    }
};

}  // namespace

std::unique_ptr<Clock> MakeMonotonicClock() { return std::make_unique<MonotonicClock>(); }

}  // namespace platform
