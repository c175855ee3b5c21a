// Qt writes its own _NET_WM_STATE when it maps a window; the ABOVE state set
// before the first show must survive that, so the mascot starts on top.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include "HeadlessToolkit.h"
#include "x11/X11Services.h"

// Xlib last: its macros (None, Bool, Above...) clash with other headers.
#include "XTestHelpers.h"
#include <X11/Xlib.h>

namespace {

TEST(QtMapping, KeepsAboveSetBeforeTheFirstShow)
{
    int argc = 1;
    char name[] = "qt-mapping-test";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    x11test::DisplayPtr display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);

    QWidget widget;
    widget.setWindowTitle("Form1");
    widget.resize(217, 201);
    platform::headless::HeadlessToolkit toolkit;
    auto form = toolkit.CreateForm({"Form1", 217, 201});
    const auto window = static_cast<Window>(widget.winId());
    static_cast<platform::headless::HeadlessForm&>(*form).handle = window;

    platform::MakeX11WindowStacking()->SetAlwaysOnTop(*form, true);
    EXPECT_TRUE(x11test::Contains(x11test::NetWmState(display.get(), window), "_NET_WM_STATE_ABOVE"))
        << "the new window was known to the server";

    widget.show();
    EXPECT_TRUE(x11test::WaitUntil([&] {
        QApplication::processEvents();
        return x11test::Managed(display.get(), window);
    }));
    QApplication::processEvents();
    EXPECT_TRUE(x11test::Contains(x11test::NetWmState(display.get(), window), "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(static_cast<Window>(widget.winId()), window);
}

}  // namespace
