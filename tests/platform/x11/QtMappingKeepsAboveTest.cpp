// Qt writes its own _NET_WM_STATE when it maps a window; the ABOVE state a form
// is given before its first show must survive that, so the mascot starts on top.
#include <QApplication>
#include <gtest/gtest.h>

#include "QtForm.h"
#include "QtToolkit.h"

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
    platform::qt::QtToolkit toolkit(argc, argv);
    x11test::DisplayPtr display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);

    auto form = toolkit.CreateForm({"Form1", 217, 201});
    form->SetAlwaysOnTop(true);
    QWidget& widget = *dynamic_cast<platform::qt::QtForm&>(*form).NativeWindow();
    const auto window = static_cast<Window>(widget.winId());
    EXPECT_TRUE(x11test::Contains(x11test::NetWmState(display.get(), window), "_NET_WM_STATE_ABOVE"))
        << "the new window was known to the server";

    form->Show();
    EXPECT_TRUE(x11test::WaitUntil([&] {
        toolkit.ProcessEvents();
        return x11test::Managed(display.get(), window);
    }));
    toolkit.ProcessEvents();
    EXPECT_TRUE(x11test::Contains(x11test::NetWmState(display.get(), window), "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(static_cast<Window>(widget.winId()), window) << "the window was not re-created";
}

}  // namespace
