// Message boxes of the toolkit.
#pragma once

#include <QString>

namespace platform::qt {

// How long a notice stays on screen when nobody dismisses it.
inline constexpr int kNoticeMilliseconds = 8000;

// A modeless information box that closes itself after a while or on OK; returns at once.
void ShowNotice(const QString& title, const QString& message);
// A critical error box; returns when the user has closed it.
void ShowFatal(const QString& message);

}  // namespace platform::qt
