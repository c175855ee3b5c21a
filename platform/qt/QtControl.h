// What every control wrapper of the Qt toolkit shares: its widget, which may be
// destroyed first together with its container, its visibility and position,
// and telling the form when what it shows has changed.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "FormContext.h"
#include "toolkit/Controls.h"

namespace platform::qt {

template <class Interface, class WidgetType>
class QtControl : public Interface {
public:
    // Takes the widget, already a child of its container, and places it at the design rectangle.
    QtControl(WidgetType* widget, std::shared_ptr<FormContext> form, const PixelRect& rect)
        : widget_(widget), form_(std::move(form))
    {
        widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
        widget->show();
    }
    ~QtControl() override
    {
        if (widget_) {
            if (!widget_->isHidden()) {
                widget_->hide();
                form_->ContentChanged();
            }
            widget_->deleteLater();
        }
    }
    QtControl(const QtControl&) = delete;
    QtControl& operator=(const QtControl&) = delete;

    // Showing or hiding with the state it has already does nothing.
    void SetVisible(bool visible) override
    {
        if (widget_ && widget_->isHidden() == visible) {
            widget_->setVisible(visible);
            form_->ContentChanged();
        }
    }
    // Whether the control is meant to show; true also while its form is hidden.
    [[nodiscard]] bool Visible() const override { return widget_ && !widget_->isHidden(); }
    // Moving to where it is already does nothing.
    void Move(int left, int top) override
    {
        if (widget_ && widget_->pos() != QPoint(left, top)) {
            widget_->move(left, top);
            form_->ContentChanged();
        }
    }
    [[nodiscard]] PixelRect Rect() const override
    {
        if (!widget_) {
            return {};
        }
        const QRect r = widget_->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }

    // The control's widget, or null once its container destroyed it.
    [[nodiscard]] WidgetType* NativeWidget() const { return widget_; }

protected:
    [[nodiscard]] FormContext& Form() const { return *form_; }
    [[nodiscard]] const std::shared_ptr<FormContext>& SharedForm() const { return form_; }

    QPointer<WidgetType> widget_;

private:
    std::shared_ptr<FormContext> form_;
};

}  // namespace platform::qt
