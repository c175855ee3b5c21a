// The launcher's keys as typed into the program's own windows, seen by an
// application-wide event filter.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "KeyState.h"

namespace platform::qt {

class OwnWindowKeys final : public QObject {
public:
    // Watches every key event of the application from now on.
    OwnWindowKeys();

    // 0x8000 when the key is down now, | 1 when it was pressed since the previous
    // query of the same key; 0 otherwise.
    std::int16_t Query(VirtualKey key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct KeySeen {
        bool down = false;
        bool pressedSince = false;
    };
    static constexpr std::size_t kKeys = 4;
    std::array<KeySeen, kKeys> keys_{};
};

}  // namespace platform::qt
