#include "OwnWindowKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <optional>

namespace platform::qt {
namespace {

std::optional<std::size_t> SlotOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0;
    case Qt::Key_Up:
        return 1;
    case Qt::Key_Down:
        return 2;
    case Qt::Key_F12:
        return 3;
    case Qt::Key_Escape:
        return 4;
    default:
        return std::nullopt;
    }
}

std::size_t SlotOf(VirtualKey key)
{
    switch (key) {
    case VirtualKey::Return:
        return 0;
    case VirtualKey::Up:
        return 1;
    case VirtualKey::Down:
        return 2;
    case VirtualKey::F12:
        return 3;
    case VirtualKey::Escape:
        return 4;
    }
    return 0;
}

}  // namespace

OwnWindowKeys::OwnWindowKeys()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

std::int16_t OwnWindowKeys::GetAsyncKeyState(VirtualKey key)
{
    KeySeen& seen = keys_[SlotOf(key)];
    const int state = (seen.down ? 0x8000 : 0) | (seen.pressedSince ? 1 : 0);
    seen.pressedSince = false;
    return static_cast<std::int16_t>(state);
}

bool OwnWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A key event reaches the window, then the focus widget and maybe its
    // parents; seeing it several times changes nothing.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (const auto slot = SlotOf(keyEvent->key())) {
            KeySeen& seen = keys_[*slot];
            if (event->type() == QEvent::KeyPress) {
                // Auto-repeat sends more presses of a key that is still down; they are no new press.
                seen.pressedSince = seen.pressedSince || !seen.down;
                seen.down = true;
            } else if (!keyEvent->isAutoRepeat()) {
                seen.down = false;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform::qt
