// System-wide key state, whatever window has the focus.
#pragma once

#include <cstdint>

namespace platform {

// Key codes of the keys the launcher reads.
enum class VirtualKey : int { Return = 13, Up = 38, Down = 40, F12 = 123 };

class KeyState {
public:
    virtual ~KeyState() = default;
    // Non-zero when the key is down now or was pressed since the previous query
    // of the same key; zero otherwise. Every query starts a new "since".
    virtual std::int16_t GetAsyncKeyState(VirtualKey key) = 0;
};

}  // namespace platform
