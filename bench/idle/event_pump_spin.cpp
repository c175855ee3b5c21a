// Two ways for a small Qt window to wait 100 ms at a time, until it is killed,
// to compare with what an idle pass of the mascot costs:
//
//   event_pump_spin          the busy way: processEvents over and over until
//                            100 ms have passed, then the next 100 ms
//   event_pump_spin --sleep  the floor of a 100 ms loop: sleep in the event
//                            dispatcher until a 100 ms timer fires, nothing else
//
// Needs DISPLAY; prints "ready" once its window shows.
#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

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
    window.show();
    QApplication::processEvents();
    std::puts("ready");
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "--sleep") == 0) {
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
