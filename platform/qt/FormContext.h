// What the controls of one form share with it: the window, its focus order and
// its shape, and whether handlers may still run.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "PictureWidget.h"
#include "RunState.h"
#include "TabOrder.h"
#include "WindowShape.h"

namespace platform::qt {

class FormContext {
public:
    FormContext(RunState& run, QWidget& window) : run_(run), window_(&window) {}

    [[nodiscard]] bool HandlersMayRun() const { return !run_.ended; }
    [[nodiscard]] RunState& Run() const { return run_; }
    void SetAlwaysOnTop(bool on)
    {
        if (window_) {
            run_.stayOnTop.Apply(*window_, on);
        }
    }
    [[nodiscard]] QWidget* Window() const { return window_; }
    TabOrder& Focus() { return tabOrder_; }
    WindowShape& Shape() { return shape_; }

    // What the form shows has changed (a picture, drawing, a control shown, hidden or moved).
    void ContentChanged() { shape_.ContentChanged(); }
    // Brings the window's mask up to date if it is out of date and the window
    // is shown (or `evenIfHidden`, just before it is shown).
    void UpdateShape(bool evenIfHidden)
    {
        if (!window_ || !shape_.OutOfDate() || !(evenIfHidden || window_->isVisible())) {
            return;
        }
        // Just before the window shows, text nobody has seen is left out, so
        // that no font is loaded before the first frame; the shape is made
        // again at the next update, when what shows is laid out.
        const std::vector<PictureWidget*> held = window_->isVisible() ? std::vector<PictureWidget*>() : HoldPendingText(*window_);
        if (shape_.Update(*window_)) {
            ++run_.maskRebuilds;
        }
        bool heldTextShows = false;
        for (PictureWidget* box : held) {
            box->HoldText(false);
            heldTextShows = heldTextShows || box->isVisibleTo(window_);
        }
        if (heldTextShows) {
            shape_.ContentChanged();  // a hidden box is not in the shape, nor is its text
        }
    }

    // The main window's first show waits for the program's next look at
    // events (ShowIfAsked), so that what it lays out meanwhile is in the one
    // shape the window is first mapped with.
    void AskToShow(std::function<void()> show) { showAsked_ = std::move(show); }
    void CancelShow() { showAsked_ = nullptr; }
    [[nodiscard]] bool ShowAsked() const { return static_cast<bool>(showAsked_); }
    void ShowIfAsked()
    {
        if (std::function<void()> show = std::exchange(showAsked_, nullptr)) {
            show();
        }
    }

private:
    RunState& run_;
    QPointer<QWidget> window_;
    TabOrder tabOrder_;
    WindowShape shape_;
    std::function<void()> showAsked_;
};

}  // namespace platform::qt
