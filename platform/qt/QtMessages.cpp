#include "QtMessages.h"

#include <QMessageBox>
#include <QTimer>

namespace platform::qt {

// The caption of the error box.
constexpr const char* kFatalCaption = "エラー";

void ShowNotice(const QString& title, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Information, title, message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->setModal(false);
    QTimer::singleShot(kNoticeMilliseconds, box, [box] { box->close(); });
    box->show();
}

void ShowFatal(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kFatalCaption), message, QMessageBox::Ok);
    box.exec();
}

}  // namespace platform::qt
