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

#include "DialogDesigns.h"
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
            launcher::LauncherServices{*toolkit, keys, clock, narrow, *codePage932, icons, starter, commands, changes, dir.Str()});
    }
    ~DialogsOnQt() override { module.reset(); }

    template <class Dialog>
    static QRect Designed(const std::vector<dialogtest::DesignRow<Dialog>>& design, const char* name)
    {
        const platform::PixelRect r = dialogtest::DesignedRect(design, name);
        return {r.left, r.top, r.width, r.height};
    }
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
    dialogs::Form2 dialog(*toolkit, *module, shortcuts, icons, module->Texts(), [&] { ++unloads; });
    ShowAndSettle(dialog.Window());

    QWidget& window = WindowOf(dialog.Window());
    EXPECT_EQ(window.size(), QSize(371, 89));
    ExpectPlacedAndReadable({
        {"Label2", dynamic_cast<QtLabel&>(*dialog.Label2).NativeWidget(), Designed(dialogtest::Form2Design(), "Label2"), "ファイル場所", true},
        {"Text1", dynamic_cast<QtTextBox&>(*dialog.Text1).NativeWidget(), Designed(dialogtest::Form2Design(), "Text1"), "/usr/bin/xterm", false},
        {"Label1", dynamic_cast<QtLabel&>(*dialog.Label1).NativeWidget(), Designed(dialogtest::Form2Design(), "Label1"), "ファイル名", true},
        {"Text2", dynamic_cast<QtTextBox&>(*dialog.Text2).NativeWidget(), Designed(dialogtest::Form2Design(), "Text2"), "xterm", false},
        {"Picture1", dynamic_cast<QtPictureBox&>(*dialog.Picture1).NativeWidget(), Designed(dialogtest::Form2Design(), "Picture1"), {}, false},
        {"Command1", dynamic_cast<QtButton&>(*dialog.Command1).NativeWidget(), Designed(dialogtest::Form2Design(), "Command1"), "決定", false},
        {"Command2", dynamic_cast<QtButton&>(*dialog.Command2).NativeWidget(), Designed(dialogtest::Form2Design(), "Command2"), "キャンセル", false},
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
    dialogs::Form3 dialog(*toolkit, *module, module->Texts(), [&] { ++unloads; });
    dialog.Show();
    toolkit->ProcessEvents();

    QWidget& window = WindowOf(dialog.Window());
    EXPECT_EQ(window.size(), QSize(320, 111));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the border is fixed";
    QWidget* check = dynamic_cast<QtCheckBox&>(*dialog.Check1).NativeWidget();
    ExpectPlacedAndReadable({
        {"Frame2", dynamic_cast<QtFrame&>(*dialog.Frame2).NativeWidget(), Designed(dialogtest::Form3Design(), "Frame2"), "Formの設定", false},
        {"Check1", check, Designed(dialogtest::Form3Design(), "Check1"), {}, false},
        {"Command2", dynamic_cast<QtButton&>(*dialog.Command2).NativeWidget(), Designed(dialogtest::Form3Design(), "Command2"), "設定", false},
        {"Command3", dynamic_cast<QtButton&>(*dialog.Command3).NativeWidget(), Designed(dialogtest::Form3Design(), "Command3"), "キャンセル", false},
    });
    // The check box shows its box and all of its caption.
    EXPECT_LE(check->sizeHint().width(), check->width());
    EXPECT_TRUE(dialog.Check1->Checked());
    EXPECT_EQ(window.focusWidget(), check);

    // The removal section exists, filled from the list, but lies below the client area.
    QWidget* frame1 = dynamic_cast<QtFrame&>(*dialog.Frame1).NativeWidget();
    EXPECT_EQ(frame1->geometry(), Designed(dialogtest::Form3Design(), "Frame1"));
    EXPECT_GE(frame1->y(), window.height());
    EXPECT_EQ(dialog.List1->ItemCount(), 2);

    WindowOf(dialog.Window()).close();
    EXPECT_EQ(unloads, 1);
}

}  // namespace
