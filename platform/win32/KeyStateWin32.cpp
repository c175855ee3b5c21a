#include "win32/Win32Services.h"

namespace platform::win32 {
namespace {

class AsyncKeyState final : public KeyState {
public:
    std::int16_t GetAsyncKeyState(VirtualKey key) override
    {
        // Bit 15: down now; bit 0: pressed since the previous query.
        return static_cast<std::int16_t>(::GetAsyncKeyState(static_cast<int>(key)));
    }
    // Polled: nothing tells the message loop that a key went down.
    bool WakesTheLoop() const override { return false; }
};

}  // namespace

std::unique_ptr<KeyState> MakeAsyncKeyState() { return std::make_unique<AsyncKeyState>(); }

}  // namespace platform::win32
