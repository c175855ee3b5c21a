#include <windows.h>
// The headers below need windows.h first.
#include "win32/Win32Services.h"

#include <mmsystem.h>

namespace platform::win32 {
namespace {

class MultimediaClock final : public Clock {
public:
    std::uint32_t TimeGetTime() override { return ::timeGetTime(); }
};

}  // namespace

std::unique_ptr<Clock> MakeMultimediaClock() { return std::make_unique<MultimediaClock>(); }

}  // namespace platform::win32
