// The busy way to wait: a small Qt window whose loop calls processEvents over
// and over until 100 ms have passed, then starts the next 100 ms, until it is
// killed. Run beside the mascot to compare what an idle pass costs in a loop
// that sleeps in the event dispatcher with one that spins the pump.
//
//   event_pump_spin        (needs DISPLAY; prints "ready" once its window shows)
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("event_pump_spin"));
    window.resize(217, 201);
    window.show();
    QApplication::processEvents();
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        QElapsedTimer pause;
        pause.start();
        do {
            QApplication::processEvents();
        } while (pause.elapsed() <= 100);
    }
}
