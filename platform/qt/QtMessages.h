// Message boxes of the toolkit.
#pragma once

#include <QString>
#include <QWidget>

namespace platform::qt {

// How long a notice stays on screen when nobody dismisses it.
inline constexpr int kNoticeMilliseconds = 8000;

// A modeless information box that closes itself after a while or on OK; returns
// at once. With an owner it opens above it, centred on it, and takes the focus.
void ShowNotice(const QString& title, const QString& message, QWidget* owner);
// A critical error box, above the owner when there is one; returns when the
// user has closed it.
void ShowFatal(const QString& message, QWidget* owner);

}  // namespace platform::qt
