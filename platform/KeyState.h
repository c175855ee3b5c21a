// System-wide key state, whatever window has the focus.
#pragma once

#include <cstdint>

namespace platform {

// Key codes of the keys the launcher reads.
enum class VirtualKey : int { Return = 13, Escape = 27, Up = 38, Down = 40, F12 = 123 };

// The bits of a key query.
inline constexpr std::int16_t kKeyDownNow = static_cast<std::int16_t>(0x8000);
inline constexpr std::int16_t kKeyPressedSince = 0x0001;

class KeyState {
public:
    virtual ~KeyState() = default;
    // The state of the key as two bits, the other bits zero:
    // - kKeyDownNow: the key is held down at the moment of the query;
    // - kKeyPressedSince: the key went down (from up) at least once since the
    //   previous query of the same key, even if it is up again by now. A key
    //   that stays held does not set it again: the system's auto-repeat is not
    //   a new press. Every query starts a new "since" for that key only.
    // Zero when the key is up and was not pressed since the previous query.
    virtual std::int16_t GetAsyncKeyState(VirtualKey key) = 0;
    // True when every press and release of these keys wakes the toolkit's
    // WaitForEvents (an event of the toolkit or a source it watches), so the
    // main loop may wait without a timeout while no key is down. False where the
    // state is only polled: the loop then keeps querying about ten times a second.
    [[nodiscard]] virtual bool WakesTheLoop() const = 0;
};

}  // namespace platform
