/*
 * Keeps a form's controls sorted by index, then by order of adding, and hands that order to Qt
 * pair by pair. Add() sorts and chains again at once, so Qt's order follows each addition.
 */
#include "TabOrder.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace platform::qt {
namespace {

int SortKey(int tabIndex) { return tabIndex < 0 ? INT_MAX : tabIndex; }

}  // namespace

void TabOrder::Add(QWidget& control, int tabIndex)
{
    entries_.push_back({tabIndex, added_++, &control});
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return std::tuple(SortKey(a.tabIndex), a.sequence) < std::tuple(SortKey(b.tabIndex), b.sequence);
    });
    Chain();
}

void TabOrder::Chain()
{
    std::erase_if(entries_, [](const Entry& e) { return e.widget.isNull(); });
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        QWidget::setTabOrder(entries_[i - 1].widget, entries_[i].widget);
    }
}

QWidget* TabOrder::First() const
{
    for (const Entry& e : entries_) {
        QWidget* w = e.widget;
        // isVisibleTo() asks whether the control would show along with its window, so a form still
        // hidden has a first control too.
        if (w != nullptr && w->isEnabled() && w->isVisibleTo(w->window())) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace platform::qt
