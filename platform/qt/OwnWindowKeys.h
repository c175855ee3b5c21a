// The launcher's keys as typed into the program's own windows, seen by an
// application-wide event filter: the key state where the system's cannot be read.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "KeyState.h"

namespace platform::qt {

class OwnWindowKeys final : public QObject, public KeyState {
public:
    // Watches every key event of the application from now on (the application
    // must exist).
    OwnWindowKeys();

    // 0x8000 when the key is down now, | 1 when it was pressed since the previous
    // query of the same key; 0 otherwise.
    std::int16_t GetAsyncKeyState(VirtualKey key) override;
    // Key presses in the program's windows are window events.
    [[nodiscard]] bool WakesTheLoop() const override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct KeySeen {
        bool down = false;
        bool pressedSince = false;
    };
    static constexpr std::size_t kKeys = 5;
    std::array<KeySeen, kKeys> keys_{};
};

}  // namespace platform::qt
