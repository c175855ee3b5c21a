#include <windows.h>
// The headers below need windows.h first.
#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

class PerformanceCounterClock final : public Clock {
public:
    PerformanceCounterClock() { ::QueryPerformanceFrequency(&frequency_); }
    std::uint32_t TimeGetTime() override
    {
        LARGE_INTEGER counter;
        ::QueryPerformanceCounter(&counter);
        return CounterMilliseconds(counter.QuadPart, frequency_.QuadPart);
    }

private:
    LARGE_INTEGER frequency_{};
};

}  // namespace

std::uint32_t CounterMilliseconds(std::int64_t counter, std::int64_t frequency)
{
    // In two parts, so that counter * 1000 cannot overflow however long the system runs.
    const auto whole = static_cast<std::uint64_t>(counter / frequency) * 1000u;
    const auto part = static_cast<std::uint64_t>(counter % frequency * 1000 / frequency);
    return static_cast<std::uint32_t>(whole + part);
}

std::unique_ptr<Clock> MakePerformanceCounterClock() { return std::make_unique<PerformanceCounterClock>(); }

}  // namespace platform::win32
