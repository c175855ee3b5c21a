// Shared by the Qt toolkit tests: one application on the offscreen platform for
// the whole test program, a fresh toolkit per test, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "QtToolkit.h"
#include "Image.h"

namespace qt_test {

// Qt allows one application per process; the tests share it and never destroy it.
inline QApplication& Application()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qt_toolkit_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// For tests that need only the application (pixels, bitmaps), not a toolkit.
class QtApplicationTest : public ::testing::Test {
protected:
    QtApplicationTest() { Application(); }
};

class QtToolkitTest : public ::testing::Test {
protected:
    QtToolkitTest()
    {
        Application();
        static int argc = 1;
        static char name[] = "qt_toolkit_tests";
        static char* argv[] = {name, nullptr};
        toolkit = std::make_unique<platform::qt::QtToolkit>(argc, argv);
    }
    ~QtToolkitTest() override
    {
        toolkit.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<platform::qt::QtToolkit> toolkit;
};

// What the widget and its children show, as an image of its own size.
inline QImage Rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// A fully opaque image of one colour.
inline image::Image Filled(int width, int height, image::Rgb colour)
{
    image::Image image{width, height, {}};
    image.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), image::OpaquePixel(colour));
    return image;
}

// Pixels in the rectangle that differ from `colour`.
inline int PixelsOtherThan(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace qt_test
