// Two ways for a small Qt window to wait 100 ms at a time, until it is killed,
// to compare with what an idle pass of the mascot costs:
//
//   event_pump_spin          the busy way: processEvents over and over until
//                            100 ms have passed, then the next 100 ms
//   event_pump_spin --sleep  the floor of a 100 ms loop: sleep in the event
//                            dispatcher until a 100 ms timer fires, nothing else
//   ... --text               with one line of Japanese text in the window, to
//                            tell what showing text costs (fonts and all)
//
// Needs DISPLAY; prints "ready" once its window shows.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

bool HasOption(int argc, char** argv, const char* option)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("event_pump_spin"));
    window.resize(217, 201);
    // One plain colour (her balloon's), so a probe can see its first frame.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xCA, 0x88));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    QLabel text(QStringLiteral("お選びください"), &window);
    text.move(25, 12);
    text.setVisible(HasOption(argc, argv, "--text"));
    window.show();
    QApplication::processEvents();
    std::puts("ready");
    std::fflush(stdout);
    if (HasOption(argc, argv, "--sleep")) {
        QTimer tick;
        tick.start(100);
        return QApplication::exec();
    }
    for (;;) {
        QElapsedTimer pause;
        pause.start();
        do {
            QApplication::processEvents();
        } while (pause.elapsed() <= 100);
    }
}
