/*
 * Builds two message boxes: a heap-allocated notice that returns at once and deletes itself when
 * closed, and a stack-allocated error box that runs its own event loop until dismissed. Either is
 * tied to its owner before it is shown.
 */
#include "QtMessages.h"

#include "AboveMainWindow.h"

#include <QMessageBox>
#include <QTimer>

namespace platform::qt {

// The caption of the error box.
constexpr const char* kFatalCaption = "エラー";

void ShowNotice(const QString& title, const QString& message, QWidget* owner)
{
    auto* box = new QMessageBox(QMessageBox::Information, title, message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setModal(false);
    // The box is the timer's context, so if OK has already deleted it, the call is dropped.
    QTimer::singleShot(kNoticeMilliseconds, box, [box] { box->close(); });
    if (owner != nullptr) {
        MakeTransientFor(*box, *owner);
    }
    box->show();
    box->raise();
    box->activateWindow();
}

void ShowFatal(const QString& message, QWidget* owner)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kFatalCaption), message, QMessageBox::Ok);
    if (owner != nullptr) {
        MakeTransientFor(box, *owner);
    }
    box.exec();
}

}  // namespace platform::qt
