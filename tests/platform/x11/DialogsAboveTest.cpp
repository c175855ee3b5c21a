// Under openbox: another form and every message box of the program open above
// her always-on-top main window (transient for it, stacked over it), inside the
// screen she stands on, and take the focus.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "QtForm.h"
#include "QtToolkit.h"

// Xlib last: its macros (None, Bool, Above...) clash with other headers.
#include "XTestHelpers.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using x11test::WaitUntil;

constexpr int kScreenWidth = 1024;  // the X session's screen
constexpr int kScreenHeight = 768;

// Root-window pixels: the position of a window's own area, without the window manager's frame, and
// its size.
struct ScreenRect {
    int x, y, width, height;
};

class DialogsAbove : public ::testing::Test {
protected:
    // One toolkit serves every test of the suite. The argument variables are static because
    // QApplication needs argc and argv to stay valid for as long as it lives.
    static void SetUpTestSuite()
    {
        // Qt picks its platform plugin when the application object is built, so this has to come
        // before the toolkit.
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "dialogs-above-test";
        static char* argv[] = {name, nullptr};
        toolkit_ = new platform::qt::QtToolkit(argc, argv);
    }

    void SetUp() override
    {
        // A connection of the test's own, apart from Qt's: the checks read what the X server and
        // the window manager hold, not what Qt believes.
        display_.reset(XOpenDisplay(nullptr));
        ASSERT_TRUE(display_) << "no X server: run this under the X session script";
    }

    // Her window: always on top, near the screen's bottom-right corner, managed.
    std::unique_ptr<platform::Form> ShowMainWindow(int left, int top)
    {
        auto main = toolkit_->CreateForm({.caption = "Form1", .clientWidth = 227, .clientHeight = 205, .mainWindow = true});
        main->Move(left, top);
        main->SetAlwaysOnTop(true);
        main->Show();
        EXPECT_TRUE(Settled(IdOf(*main)));
        return main;
    }

    static Window IdOf(platform::Form& form) { return IdOf(*dynamic_cast<platform::qt::QtForm&>(form).NativeWindow()); }
    // winId() creates the native window if the widget has none yet, so the id is valid even before
    // showing.
    static Window IdOf(QWidget& widget) { return static_cast<Window>(widget.winId()); }

    // Pumps events until the window manager has taken the window in.
    bool Settled(Window window)
    {
        // Events are pumped on each try, as Qt has to answer the window manager while the test
        // waits.
        return WaitUntil([&] {
            toolkit_->ProcessEvents();
            return x11test::Managed(display_.get(), window);
        });
    }

    Window TransientFor(Window window)
    {
        Window owner = 0;
        // 0 stands for a window without the hint, so it never equals a real owner.
        return XGetTransientForHint(display_.get(), window, &owner) ? owner : 0;
    }

    // Whether `upper` lies above `lower` in the window manager's stacking.
    bool StackedAbove(Window upper, Window lower)
    {
        const std::vector<Window> stack = x11test::Stacking(display_.get());
        const auto up = std::find(stack.begin(), stack.end(), upper);
        const auto low = std::find(stack.begin(), stack.end(), lower);
        // The list runs from bottom to top, so a later place means higher up. A window missing
        // from the list makes this false instead of comparing with the end.
        return up != stack.end() && low != stack.end() && up > low;
    }

    Window Active()
    {
        const std::vector<long> active =
            x11test::ReadItems(display_.get(), DefaultRootWindow(display_.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return active.empty() ? 0 : static_cast<Window>(active[0]);
    }

    ScreenRect RectOf(Window window)
    {
        // The attributes give x and y relative to the parent, which is a frame once the window
        // manager has reparented the window. Only the size is taken from them; the origin is
        // translated to the root.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_.get(), window, &attributes);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(display_.get(), window, DefaultRootWindow(display_.get()), 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    // Everything a window opened over her must be: transient for her, above her,
    // focused and wholly on the screen.
    void ExpectAboveHer(Window window, Window her)
    {
        // The hint is read once, without waiting, so callers let the window settle first.
        EXPECT_EQ(TransientFor(window), her);
        EXPECT_TRUE(WaitUntil([&] { return StackedAbove(window, her); })) << "stacked over her";
        EXPECT_TRUE(WaitUntil([&] {
            toolkit_->ProcessEvents();
            return Active() == window;
        })) << "it has the focus";
        const ScreenRect r = RectOf(window);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, kScreenWidth);
        EXPECT_LE(r.y + r.height, kScreenHeight);
    }

    static QMessageBox* ShownBox()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }

    static platform::qt::QtToolkit* toolkit_;
    x11test::DisplayPtr display_;
};

platform::qt::QtToolkit* DialogsAbove::toolkit_ = nullptr;

TEST_F(DialogsAbove, ADialogOpensOverHerCentredOnHerAndInsideTheScreen)
{
    struct Case {
        const char* where;
        int left, top;
    };
    // The first case leaves room all round. In the second her client area ends at 790 + 227 = 1017
    // and 555 + 205 = 760, just inside 1024 by 768.
    for (const Case& c : {Case{"in the middle", 400, 280}, Case{"in the bottom-right corner", 790, 555}}) {
        SCOPED_TRACE(c.where);
        auto main = ShowMainWindow(c.left, c.top);
        auto dialog = toolkit_->CreateForm({"ファイルの追加", 371, 89});
        dialog->Show();
        const Window window = IdOf(*dialog);
        ASSERT_TRUE(Settled(window));
        ExpectAboveHer(window, IdOf(*main));

        const ScreenRect her = RectOf(IdOf(*main));
        const ScreenRect r = RectOf(window);
        // The right edge of a dialog centred on her, frames ignored: 400 + 113 + 185 = 698 fits,
        // while 790 + 113 + 185 = 1088 passes 1024, so the dialog must be pushed left.
        const bool clamped = c.left + 227 / 2 + 371 / 2 > kScreenWidth;
        if (!clamped) {
            EXPECT_NEAR(r.x + r.width / 2, her.x + her.width / 2, 20) << "centred on her";
        } else {
            // With the limit checked in ExpectAboveHer, the right edge must lie from 985 to 1024.
            EXPECT_GT(r.x + r.width, kScreenWidth - 40) << "as near her as the screen allows";
        }
    }
}

TEST_F(DialogsAbove, ANoticeOpensOverHer)
{
    auto main = ShowMainWindow(790, 555);
    toolkit_->Notify("起動できませんでした", "/usr/bin/nothing-here\nファイルが見つかりません");
    // Notify returns while its box is still open, so the box can be looked up straight away.
    QMessageBox* box = ShownBox();
    ASSERT_NE(box, nullptr);
    const Window window = IdOf(*box);
    ASSERT_TRUE(Settled(window));
    ExpectAboveHer(window, IdOf(*main));
    box->close();
}

TEST_F(DialogsAbove, TheFatalBoxOpensOverHerAndWaitsForTheUser)
{
    auto main = ShowMainWindow(790, 555);
    bool checked = false;
    // Queued before ReportFatal blocks, this runs inside the box's own event loop. Accepting the
    // box there lets ReportFatal return.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = ShownBox();
        if (box == nullptr) {
            ADD_FAILURE() << "no box while ReportFatal waits";
            return;
        }
        const Window window = IdOf(*box);
        EXPECT_TRUE(Settled(window));
        ExpectAboveHer(window, IdOf(*main));
        EXPECT_NE(box->text().toStdString().find("T_1.bmp"), std::string::npos);
        checked = true;
        box->accept();
    });
    testing::internal::CaptureStderr();
    toolkit_->ReportFatal("画像ファイルを読み込めません: /home/user/Data/T_1.bmp");
    testing::internal::GetCapturedStderr();
    // Stays false if the timer never fired or found no box.
    EXPECT_TRUE(checked);
}

}  // namespace
