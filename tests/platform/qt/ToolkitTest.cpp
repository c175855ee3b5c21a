// The toolkit: the event pump, posted tasks, the end of the program, keys typed
// into own windows, messages, menus and the choice of platform.
#include <QMenu>
#include <QMessageBox>
#include <QtTest/QTest>
#include <chrono>

#include "OwnWindowKeys.h"
#include "PlatformChoice.h"
#include "QtControls.h"
#include "QtForm.h"
#include "QtPictureBox.h"
#include "QtPopupMenu.h"
#include "QtTestSupport.h"

namespace {

using namespace platform;
using qt_test::QtToolkitTest;

// Drives the toolkit step by step: a test clicks, sends an event or posts a task, then calls
// ProcessEvents and checks what ran. Handlers leave their traces in local counters and lists
// captured by reference. Native Qt objects are reached by casting the platform interface to its Qt
// class, and a reference cast to the wrong class throws. The PlatformChoice tests at the end use
// no toolkit, only environment variables, which their fixture puts back.
QPushButton& ButtonWidget(Button& button) { return *dynamic_cast<qt::QtButton&>(button).NativeWidget(); }

TEST_F(QtToolkitTest, PostedTasksRunInOrderAfterTheRunningHandler)
{
    std::vector<std::string> order;
    auto form = toolkit->CreateForm({"ファイルの追加", 371, 89});
    auto button = form->AddButton({{0, 0, 80, 24}, "決定"});
    button->OnClick([&] {
        toolkit->Post([&] { order.push_back("first"); });
        toolkit->Post([&] {
            order.push_back("second");
            // Posted while the queue is being worked off, this task goes to the end and still runs
            // within the same ProcessEvents call.
            toolkit->Post([&] { order.push_back("posted by a task"); });
        });
        order.push_back("handler");
    });
    form->Show();
    // click() calls the handler before it returns, so the list holds "handler" alone until events
    // are processed.
    ButtonWidget(*button).click();
    EXPECT_EQ(order, (std::vector<std::string>{"handler"}));
    toolkit->ProcessEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"handler", "first", "second", "posted by a task"}));
}

TEST_F(QtToolkitTest, AFormMayBeDestroyedByATaskPostedFromItsOwnButton)
{
    std::unique_ptr<Form> form = toolkit->CreateForm({"設定", 320, 111});
    std::unique_ptr<Button> button = form->AddButton({{0, 0, 80, 24}, "キャンセル"});
    // A QPointer turns null when its widget is deleted, so it can still be asked after the form is
    // gone.
    QPointer<QWidget> window = dynamic_cast<qt::QtForm&>(*form).NativeWindow();
    button->OnClick([&] {
        form->Hide();
        // The native button is still inside its click while this handler runs. Posting puts the
        // destruction off until that call has returned.
        toolkit->Post([&] {
            button.reset();
            form.reset();
        });
    });
    form->Show();
    ButtonWidget(*button).click();
    toolkit->ProcessEvents();
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(window.isNull()) << "deferred deletions are handled by ProcessEvents";
}

TEST_F(QtToolkitTest, AfterEndProgramNoHandlerRunsAndEveryWindowIsGone)
{
    auto form = toolkit->CreateForm({"Form1", 227, 205});
    auto button = form->AddButton({{0, 0, 80, 24}, "決定"});
    auto box = form->AddPictureBox({{0, 30, 50, 50}});
    int clicks = 0;
    int presses = 0;
    int tasks = 0;
    button->OnClick([&] { ++clicks; });
    box->OnMouseDown([&](int, double, double) { ++presses; });
    form->Show();
    // This adds a second top-level window, so the loop below checks more than the form.
    toolkit->Notify("通知", "メッセージ");
    // Still waiting when the program ends, this task must be dropped, just as the one posted
    // afterwards must be.
    toolkit->Post([&] { ++tasks; });

    toolkit->EndProgram(3);
    EXPECT_TRUE(toolkit->Ended());
    EXPECT_EQ(toolkit->ExitStatus(), 3);
    EXPECT_FALSE(form->Shown());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
    }

    // The native widgets outlive EndProgram and still receive clicks and events. The counters stay
    // at zero because the handlers are no longer called.
    ButtonWidget(*button).click();
    QWidget& boxWidget = *dynamic_cast<qt::QtPictureBox&>(*box).NativeWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), boxWidget.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(&boxWidget, &press);
    toolkit->Post([&] { ++tasks; });
    toolkit->ProcessEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(tasks, 0);
}

TEST_F(QtToolkitTest, WaitingReturnsAtOnceWhenATaskIsPendingAndAfterTheTimeOtherwise)
{
    using Clock = std::chrono::steady_clock;
    // Empties the queue first, so that the timed wait starts with nothing pending.
    toolkit->ProcessEvents();
    const auto idleStart = Clock::now();
    toolkit->WaitForEvents(30);
    EXPECT_LT(Clock::now() - idleStart, std::chrono::seconds(10)) << "the wait ends when the time is up";

    bool ran = false;
    toolkit->Post([&] { ran = true; });
    const auto start = Clock::now();
    // A wait of 60 seconds that returns within 10 can only have been cut short by the pending
    // task. The wide margin keeps slow machines from failing the test.
    toolkit->WaitForEvents(60'000);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    // The task may run during the wait or here, so its effect is checked only afterwards.
    toolkit->ProcessEvents();
    EXPECT_TRUE(ran);
}

TEST_F(QtToolkitTest, KeysTypedIntoOwnWindowsCountUntilQueried)
{
    qt::OwnWindowKeys keys;
    auto form = toolkit->CreateForm({"ファイルの追加", 371, 89});
    auto text = form->AddTextBox({{0, 0, 100, 20}, 0});
    form->Show();
    QWidget& target = *dynamic_cast<qt::QtTextBox&>(*text).NativeWidget();

    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::F12), 0);
    QTest::keyPress(&target, Qt::Key_F12);
    EXPECT_NE(keys.GetAsyncKeyState(VirtualKey::F12), 0) << "down";
    EXPECT_NE(keys.GetAsyncKeyState(VirtualKey::F12), 0) << "still down";
    QTest::keyRelease(&target, Qt::Key_F12);
    // The queries made while the key was down have already reported the press, so nothing is left
    // after the release.
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::F12), 0);

    QTest::keyClick(&target, Qt::Key_Down);  // a tap between two queries
    // Asking for one key leaves the mark of another: Down still reports its tap on the next line.
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::Up), 0);
    // Exactly 1 means pressed since the last query but no longer down. A key held down is only
    // required to give something other than 0.
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::Down), 1);
    EXPECT_EQ(keys.GetAsyncKeyState(VirtualKey::Down), 0) << "every query starts a new since";

    QTest::keyClick(&target, Qt::Key_Enter);  // the keypad's Enter counts as Return
    EXPECT_NE(keys.GetAsyncKeyState(VirtualKey::Return), 0);
}

TEST_F(QtToolkitTest, NotifyShowsAModelessBoxAndReturns)
{
    toolkit->Notify("起動できません", "xterm を起動できませんでした");
    QMessageBox* box = nullptr;
    // Notify hands back no box, so it is looked for among the visible top-level windows.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QMessageBox*>(window); candidate != nullptr && candidate->isVisible()) {
            box = candidate;
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("起動できません"));
    EXPECT_EQ(box->text(), QStringLiteral("xterm を起動できませんでした"));
    EXPECT_FALSE(box->isModal());
    // After the click the plain pointer may dangle once events are processed, so only this one is
    // used from there on.
    QPointer<QMessageBox> alive = box;
    box->button(QMessageBox::Ok)->click();
    toolkit->ProcessEvents();
    EXPECT_TRUE(alive.isNull()) << "OK closes and frees it";
}

TEST_F(QtToolkitTest, AMenuPopsUpWithoutBlockingAndAChoiceRunsItsHandler)
{
    auto form = toolkit->CreateForm({"Form1", 227, 205});
    std::vector<std::string> chosen;
    // Each entry gives a name, the text shown in the menu and the handler.
    auto menu = form->AddPopupMenu("見えない", {{"Settei", "設定", [&] { chosen.push_back("Settei"); }},
                                                 {"Quit", "終了", [&] { chosen.push_back("Quit"); }}});
    form->Show();
    EXPECT_EQ(dynamic_cast<qt::QtPopupMenu&>(*menu).NativeMenu(), nullptr) << "made at its first popup";
    menu->Popup();
    QMenu* native = dynamic_cast<qt::QtPopupMenu&>(*menu).NativeMenu();
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->isVisible());
    ASSERT_EQ(native->actions().size(), 2);
    EXPECT_EQ(native->actions()[0]->text(), QStringLiteral("設定"));
    EXPECT_EQ(native->actions()[1]->text(), QStringLiteral("終了"));
    native->actions()[1]->trigger();
    EXPECT_EQ(chosen, (std::vector<std::string>{"Quit"}));

    // The native menu stays alive after the end, so its action can still be triggered. "Settei"
    // has not run before, so a stray call would show up as a second entry.
    toolkit->EndProgram(0);
    native->actions()[0]->trigger();
    EXPECT_EQ(chosen, (std::vector<std::string>{"Quit"})) << "no handler after the end";
}

TEST_F(QtToolkitTest, AMenuDestroyedBeforeItsWidgetRunsNoHandler)
{
    auto form = toolkit->CreateForm({"Form1", 227, 205});
    int chosen = 0;
    auto menu = form->AddPopupMenu("見えない", {{"Quit", "終了", [&] { ++chosen; }}});
    form->Show();
    menu->Popup();
    QPointer<QMenu> native = dynamic_cast<qt::QtPopupMenu&>(*menu).NativeMenu();
    ASSERT_FALSE(native.isNull());
    // No events may be processed between this and the trigger below, or the deferred deletion
    // would take the native menu away and leave nothing to trigger.
    menu.reset();
    ASSERT_FALSE(native.isNull()) << "its deletion is deferred";
    native->actions()[0]->trigger();
    EXPECT_EQ(chosen, 0);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct PlatformCase {
    const char* name;
    const char* wayland;   // null: unset
    const char* platform;  // null: unset
    const char* expected;  // null: unset
};

// Saves three environment variables when the fixture is built and restores them in the destructor,
// which runs even after a failed assertion. Other tests in the same process thus find them
// unchanged.
class PlatformChoice : public ::testing::TestWithParam<PlatformCase> {
protected:
    ~PlatformChoice() override
    {
        Restore("WAYLAND_DISPLAY", wayland_);
        Restore("QT_QPA_PLATFORM", platform_);
        Restore("XDG_SESSION_TYPE", sessionType_);
    }
    // Null removes the variable, whereas an empty string would leave it set but empty.
    static void Set(const char* name, const char* value)
    {
        if (value != nullptr) {
            qputenv(name, QByteArray(value));
        } else {
            qunsetenv(name);
        }
    }

private:
    // An unset variable was read as a null array, one set to nothing as an empty array that is not
    // null. Testing isNull keeps the two apart when restoring.
    static void Restore(const char* name, const QByteArray& saved) { Set(name, saved.isNull() ? nullptr : saved.constData()); }
    QByteArray wayland_ = qgetenv("WAYLAND_DISPLAY");
    QByteArray platform_ = qgetenv("QT_QPA_PLATFORM");
    QByteArray sessionType_ = qgetenv("XDG_SESSION_TYPE");
};

TEST_P(PlatformChoice, WaylandSessionsUseXcbUnlessTheUserChose)
{
    const PlatformCase c = GetParam();
    Set("WAYLAND_DISPLAY", c.wayland);
    Set("QT_QPA_PLATFORM", c.platform);
    // Cleared so that the session the tests happen to run in cannot sway the result.
    Set("XDG_SESSION_TYPE", nullptr);
    qt::PreferXcbUnderWayland();
    // qgetenv gives an empty array for both an unset and an empty variable, so being unset needs
    // its own check.
    if (c.expected == nullptr) {
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    } else {
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
    }
}

// With a Wayland display, an unset platform, "wayland" and "wayland-egl" all become "xcb", while
// "offscreen" stays. Without one, the platform is left as it was, set or unset.
INSTANTIATE_TEST_SUITE_P(Sessions, PlatformChoice,
                         ::testing::Values(PlatformCase{"WaylandGoesToXcb", "wayland-0", nullptr, "xcb"},
                                           PlatformCase{"WaylandPlatformOfTheSessionReplaced", "wayland-0", "wayland", "xcb"},
                                           PlatformCase{"WaylandEglPlatformReplaced", "wayland-0", "wayland-egl", "xcb"},
                                           PlatformCase{"OffscreenKeptUnderWayland", "wayland-0", "offscreen", "offscreen"},
                                           PlatformCase{"X11LeftAlone", nullptr, nullptr, nullptr},
                                           PlatformCase{"UserChoiceKept", nullptr, "offscreen", "offscreen"}),
                         [](const ::testing::TestParamInfo<PlatformCase>& test) { return std::string(test.param.name); });

}  // namespace
