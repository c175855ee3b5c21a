// A form on a top-level Qt widget.
#pragma once

#include <QPointer>
#include <memory>

#include "FormContext.h"
#include "FormWindow.h"
#include "FocusTaking.h"
#include "QtContainer.h"
#include "toolkit/Form.h"

namespace platform::qt {

class QtForm final : public QtContainer<Form> {
public:
    // The form's context is shared with its controls; `run` must outlive the form.
    QtForm(RunState& run, const FormDesign& design);
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

    // Shows the form. The main window's first show takes effect when the
    // toolkit next looks at events (ProcessEvents, WaitForEvents, a notice, the
    // form taking the focus), so that it is mapped with the one shape of what
    // was laid out until then; Shown() is true from the call.
    void Show() override;
    void Hide() override;
    [[nodiscard]] bool Shown() const override;
    [[nodiscard]] int Left() const override;
    [[nodiscard]] int Top() const override;
    // Places the client area's top-left corner; moving to where it is does nothing.
    void Move(int left, int top) override;
    [[nodiscard]] int ClientWidth() const override;
    [[nodiscard]] int ClientHeight() const override;
    void OnCloseRequest(std::function<void()> handler) override;
    void SetTransparentColour(image::Rgb key) override;
    // Drops the frame and caption (without re-creating the native window when it
    // exists already) and shows only the rectangle.
    void KeepOnlyClientRect(const PixelRect& visible) override;
    std::unique_ptr<PopupMenu> AddPopupMenu(const std::string& caption, std::vector<MenuItem> items) override;
    void SetAlwaysOnTop(bool on) override;
    void TakeKeyboardFocus() override;
    void ReturnKeyboardFocus() override;

    // The window, or null once it is gone; the context its controls share.
    [[nodiscard]] FormWindow* NativeWindow() const { return window_; }
    [[nodiscard]] const std::shared_ptr<FormContext>& Context() const { return context_; }

protected:
    [[nodiscard]] QWidget& ChildParent() const override { return *window_; }
    [[nodiscard]] const std::shared_ptr<FormContext>& ChildForm() const override { return context_; }

private:
    void ShowNow(QWidget* owner);
    void CloseRequested();

    QPointer<FormWindow> window_;
    std::shared_ptr<FormContext> context_;
    std::function<void()> closeHandler_;
    FocusTaking focus_;
    bool shownBefore_ = false;
    bool mainWindow_ = false;
};

}  // namespace platform::qt
