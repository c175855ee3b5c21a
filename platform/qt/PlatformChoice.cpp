#include "PlatformChoice.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform::qt {

void PreferXcbUnderWayland()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
}

}  // namespace platform::qt
