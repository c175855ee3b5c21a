// The top-level widget of a form: its background colour, close requests
// handed to the program instead of closing, and the text its picture boxes
// were given unseen drawn once its first frame is on the screen.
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QColor background_;
    bool painted_ = false;  // on the screen at least once
};

}  // namespace platform::qt
