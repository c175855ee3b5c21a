// The top-level widget of a form: its background colour, close requests
// handed to the program instead of closing, and word of its first frame.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace platform::qt {

class FormWindow final : public QWidget {
public:
    FormWindow(QColor background, Qt::WindowFlags flags);

    // Called instead of closing when the user or the system asks the window to close.
    std::function<void()> closeRequested;
    // Called once, when the window has painted its first frame on the screen.
    std::function<void()> firstFramePainted;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QColor background_;
    bool painted_ = false;  // on the screen at least once
};

}  // namespace platform::qt
