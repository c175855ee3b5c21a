/*
 * Keeps the menu's caption and items until the first popup, then builds one QMenu from them and
 * reuses it. The owner window is the menu's parent, so once the owner is destroyed the menu is
 * gone too and Popup does nothing.
 */
#include "QtPopupMenu.h"

#include <QAction>
#include <QCursor>

#include "QtText.h"

namespace platform::qt {

QtPopupMenu::QtPopupMenu(QWidget& owner, std::shared_ptr<FormContext> form, const std::string& caption,
                         std::vector<MenuItem> items)
    : owner_(&owner), caption_(caption), form_(std::move(form)), items_(std::move(items))
{
}

// The menu may outlive the wrapper until its deferred deletion: its actions
// must not reach the handlers then.
QtPopupMenu::~QtPopupMenu()
{
    if (menu_) {
        for (QAction* action : menu_->actions()) {
            action->disconnect(menu_.data());
        }
        menu_->hide();
        menu_->deleteLater();
    }
}

void QtPopupMenu::Popup()
{
    if (!form_->HandlersMayRun()) {
        return;
    }
    if (!menu_ && owner_) {
        MakeMenu();
    }
    if (menu_) {
        menu_->popup(QCursor::pos());
    }
}

void QtPopupMenu::MakeMenu()
{
    menu_ = new QMenu(ToQString(caption_), owner_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        QAction* action = menu_->addAction(ToQString(items_[i].caption));
        action->setObjectName(ToQString(items_[i].name));
        // Captures the index, so the third action reads items_[2]; the list is not changed after
        // construction. HandlersMayRun is asked again because popup() returns at once and the
        // answer may differ by the time an item is chosen.
        QObject::connect(action, &QAction::triggered, menu_, [this, i] {
            if (items_[i].chosen && form_->HandlersMayRun()) {
                items_[i].chosen();
            }
        });
    }
}

}  // namespace platform::qt
