// Both dialogs built on the Qt toolkit (offscreen): the real client size, where
// the visible controls sit, that their Japanese texts fit, and which control
// has the focus when the dialog shows.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "Form2.h"
#include "Form3.h"
#include "Module1.h"
#include "QtControls.h"
#include "QtForm.h"
#include "QtPictureBox.h"
#include "QtTestSupport.h"
#include "TempDir.h"

namespace {

using platform::qt::QtButton;
using platform::qt::QtCheckBox;
using platform::qt::QtForm;
using platform::qt::QtFrame;
using platform::qt::QtLabel;
using platform::qt::QtPictureBox;
using platform::qt::QtTextBox;

class DialogsOnQt : public qt_test::QtToolkitTest, protected platform::headless::FakeSystem {
protected:
    DialogsOnQt()
    {
        testsupport::WriteFile(dir.Path() / "Data" / "Data00.ini", "C:\\Apps\\app0.exe\r\n/usr/bin/xterm\r\n");
        module = std::make_unique<launcher::Module1>(
            launcher::LauncherServices{*toolkit, keys, clock, narrow, icons, starter, dir.Str()});
    }
    ~DialogsOnQt() override { module.reset(); }

    static QWidget& WindowOf(platform::Form& form) { return *dynamic_cast<QtForm&>(form).NativeWindow(); }
    // Shows the window and lets Qt lay it out and hand out the focus.
    void ShowAndSettle(platform::Form& form)
    {
        form.Show();
        toolkit->ProcessEvents();
    }

    struct Visible {
        const char* name;
        QWidget* widget;
        QRect rect;          // in the container's pixels
        QString text;        // what must fit
        bool sizesToText;    // an auto-sized label: only its top-left is designed
    };
    // Each visible control sits at its designed place and shows all of its text.
    static void ExpectPlacedAndReadable(const std::vector<Visible>& controls)
    {
        for (const Visible& c : controls) {
            ASSERT_NE(c.widget, nullptr) << c.name;
            EXPECT_FALSE(c.widget->isHidden()) << c.name;
            if (c.sizesToText) {
                EXPECT_EQ(c.widget->pos(), c.rect.topLeft()) << c.name;
            } else {
                EXPECT_EQ(c.widget->geometry(), c.rect) << c.name;
            }
            if (!c.text.isEmpty()) {
                const QFontMetrics metrics(c.widget->font());
                EXPECT_LE(metrics.horizontalAdvance(c.text), c.widget->width()) << c.name;
                EXPECT_LE(metrics.height(), c.widget->height()) << c.name;
            }
        }
    }

    testsupport::TempDir dir;
    std::unique_ptr<launcher::Module1> module;
};

TEST_F(DialogsOnQt, AddEntryDialog)
{
    module->DroppedPath = "/usr/bin/xterm";  // not a shortcut: the program itself
    int unloads = 0;
    dialogs::Form2 dialog(*toolkit, *module, shortcuts, icons, narrow, [&] { ++unloads; });
    ShowAndSettle(dialog.Window());

    QWidget& window = WindowOf(dialog.Window());
    EXPECT_EQ(window.size(), QSize(371, 89));
    ExpectPlacedAndReadable({
        {"Label2", dynamic_cast<QtLabel&>(*dialog.Label2).NativeWidget(), {8, 11, 65, 12}, "ファイル場所", true},
        {"Text1", dynamic_cast<QtTextBox&>(*dialog.Text1).NativeWidget(), {80, 8, 233, 18}, "/usr/bin/xterm", false},
        {"Label1", dynamic_cast<QtLabel&>(*dialog.Label1).NativeWidget(), {14, 32, 53, 12}, "ファイル名", true},
        {"Text2", dynamic_cast<QtTextBox&>(*dialog.Text2).NativeWidget(), {80, 29, 233, 18}, "xterm", false},
        {"Picture1", dynamic_cast<QtPictureBox&>(*dialog.Picture1).NativeWidget(), {320, 8, 40, 40}, {}, false},
        {"Command1", dynamic_cast<QtButton&>(*dialog.Command1).NativeWidget(), {176, 56, 89, 25}, "決定", false},
        {"Command2", dynamic_cast<QtButton&>(*dialog.Command2).NativeWidget(), {272, 56, 89, 25}, "キャンセル", false},
    });
    // The labels end before the text boxes begin.
    EXPECT_LE(dynamic_cast<QtLabel&>(*dialog.Label2).NativeWidget()->geometry().right(), 80);
    EXPECT_LE(dynamic_cast<QtLabel&>(*dialog.Label1).NativeWidget()->geometry().right(), 80);
    EXPECT_EQ(window.focusWidget(), dynamic_cast<QtTextBox&>(*dialog.Text1).NativeWidget());
    EXPECT_EQ(dialog.Text1->Text(), "/usr/bin/xterm");

    WindowOf(dialog.Window()).close();  // the close button
    EXPECT_EQ(unloads, 1);
}

TEST_F(DialogsOnQt, SettingsDialog)
{
    int unloads = 0;
    dialogs::Form3 dialog(*toolkit, *module, narrow, [&] { ++unloads; });
    ShowAndSettle(dialog.Window());

    QWidget& window = WindowOf(dialog.Window());
    EXPECT_EQ(window.size(), QSize(320, 111));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the border is fixed";
    QWidget* check = dynamic_cast<QtCheckBox&>(*dialog.Check1).NativeWidget();
    ExpectPlacedAndReadable({
        {"Frame2", dynamic_cast<QtFrame&>(*dialog.Frame2).NativeWidget(), {8, 8, 305, 73}, "Formの設定", false},
        {"Check1", check, {8, 24, 257, 17}, {}, false},
        {"Command2", dynamic_cast<QtButton&>(*dialog.Command2).NativeWidget(), {200, 48, 89, 17}, "設定", false},
        {"Command3", dynamic_cast<QtButton&>(*dialog.Command3).NativeWidget(), {216, 88, 89, 17}, "キャンセル", false},
    });
    // The check box shows its box and all of its caption.
    EXPECT_LE(check->sizeHint().width(), check->width());
    EXPECT_TRUE(dialog.Check1->Checked());
    EXPECT_EQ(window.focusWidget(), check);

    // The removal section exists, filled from the list, but lies below the client area.
    QWidget* frame1 = dynamic_cast<QtFrame&>(*dialog.Frame1).NativeWidget();
    EXPECT_EQ(frame1->geometry(), QRect(8, 120, 305, 137));
    EXPECT_GE(frame1->y(), window.height());
    EXPECT_EQ(dialog.List1->ItemCount(), 2);

    WindowOf(dialog.Window()).close();
    EXPECT_EQ(unloads, 1);
}

}  // namespace
