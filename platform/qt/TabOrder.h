// The focus order of one form's controls.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace platform::qt {

class TabOrder {
public:
    // Adds a control that takes the focus. Lower indexes come first; controls
    // without an index (negative) come after all others, in the order added.
    void Add(QWidget& control, int tabIndex);
    // The first control of the order that can take the focus now, or null.
    [[nodiscard]] QWidget* First() const;

private:
    void Chain();

    struct Entry {
        int tabIndex;
        int sequence;
        QPointer<QWidget> widget;
    };
    std::vector<Entry> entries_;
    int added_ = 0;
};

}  // namespace platform::qt
