// A context menu on QMenu, popped up at the pointer without blocking. The
// QMenu is made at the first popup: a menu among the window's children would
// be laid out, and the fonts loaded, whenever the window's shape is made.
#pragma once

#include <QMenu>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "FormContext.h"
#include "toolkit/Controls.h"

namespace platform::qt {

class QtPopupMenu final : public PopupMenu {
public:
    QtPopupMenu(QWidget& owner, std::shared_ptr<FormContext> form, const std::string& caption, std::vector<MenuItem> items);
    ~QtPopupMenu() override;
    QtPopupMenu(const QtPopupMenu&) = delete;
    QtPopupMenu& operator=(const QtPopupMenu&) = delete;

    // Shows the menu at the pointer and returns at once; a chosen item's handler runs later.
    void Popup() override;

    // The menu, or null before its first popup and once its form destroyed it.
    [[nodiscard]] QMenu* NativeMenu() const { return menu_; }

private:
    void MakeMenu();

    QPointer<QWidget> owner_;
    std::string caption_;
    QPointer<QMenu> menu_;
    std::shared_ptr<FormContext> form_;
    std::vector<MenuItem> items_;
};

}  // namespace platform::qt
