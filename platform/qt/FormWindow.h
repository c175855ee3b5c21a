// The top-level widget of a form: its background colour, and close requests
// handed to the program instead of closing.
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
};

}  // namespace platform::qt
