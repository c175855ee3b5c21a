// The simple controls: captions and texts, auto-sized labels, buttons, the
// check box and the list box whose single clicks select and deselect.
#include <QFontMetrics>
#include <QtTest/QTest>

#include "QtControls.h"
#include "QtForm.h"
#include "QtTestSupport.h"

namespace {

using namespace platform;
using qt_test::QtToolkitTest;

// Drives the controls through the toolkit's interface and checks the Qt widget behind each, or
// acts on the widget and checks what the interface reports. A form comes from the toolkit,
// controls come from the form, and a dynamic_cast to the Qt class gives NativeWidget. Tests that
// depend on layout or mouse positions show the form first.
TEST_F(QtToolkitTest, AnAutoSizedLabelTakesTheSizeOfItsText)
{
    auto form = toolkit->CreateForm({"ファイルの追加", 371, 89});
    auto sized = form->AddLabel({{8, 11, 65, 12}, "ファイル場所", true});
    auto fixed = form->AddLabel({{8, 40, 65, 12}, "ファイル場所", false});
    // Measured with the application's font, since the pixel size of the text differs from machine
    // to machine.
    const QSize text = QFontMetrics(QApplication::font()).size(Qt::TextSingleLine, QStringLiteral("ファイル場所"));
    EXPECT_EQ(sized->Rect(), (PixelRect{8, 11, text.width(), text.height()}));
    EXPECT_EQ(fixed->Rect(), (PixelRect{8, 40, 65, 12}));

    // A new caption has to measure the label again, not just replace the text.
    sized->SetCaption("ファイル名");
    EXPECT_EQ(dynamic_cast<qt::QtLabel&>(*sized).NativeWidget()->text(), QStringLiteral("ファイル名"));
    EXPECT_EQ(sized->Rect().width, QFontMetrics(QApplication::font()).size(Qt::TextSingleLine, QStringLiteral("ファイル名")).width());
}

TEST_F(QtToolkitTest, TextBoxesButtonsAndCheckBoxesKeepTheirState)
{
    auto form = toolkit->CreateForm({"ファイルの追加", 371, 89});
    auto text = form->AddTextBox({{80, 8, 233, 18}, 2});
    auto button = form->AddButton({{176, 56, 89, 25}, "決定", 5});
    auto check = form->AddCheckBox({{8, 24, 257, 17}, "メイドさんを常に前面に表示する", true, 1});
    text->SetText("/usr/bin/xterm");
    EXPECT_EQ(text->Text(), "/usr/bin/xterm");
    EXPECT_EQ(dynamic_cast<qt::QtButton&>(*button).NativeWidget()->text(), QStringLiteral("決定"));
    EXPECT_TRUE(check->Checked());
    // Clicks the widget as a user would; the box was created checked, so one click clears it.
    dynamic_cast<qt::QtCheckBox&>(*check).NativeWidget()->click();
    EXPECT_FALSE(check->Checked());

    int clicks = 0;
    button->OnClick([&] { ++clicks; });
    QPushButton& native = *dynamic_cast<qt::QtButton&>(*button).NativeWidget();
    native.click();
    button->SetEnabled(false);
    EXPECT_FALSE(native.isEnabled());
    // Qt ignores click() on a disabled button, so the count stays at the 1 from before.
    native.click();
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";

    button->SetVisible(false);
    EXPECT_FALSE(button->Visible());
    form->Show();
    EXPECT_FALSE(button->Visible()) << "showing the form does not show a hidden control";
}

TEST_F(QtToolkitTest, ATextLongerThanItsBoxIsShownFromItsStart)
{
    auto form = toolkit->CreateForm({"ファイルの追加", 371, 89});
    auto text = form->AddTextBox({{80, 29, 233, 18}, 3});
    const std::string message = "ショートカットを読み込めません: " + std::string(40, 'x') + " の途中で切れています";
    text->SetText(message);
    form->Show();
    toolkit->ProcessEvents();
    const QLineEdit& native = *dynamic_cast<qt::QtTextBox&>(*text).NativeWidget();
    // Makes sure of the premise: a text that fits its box would be seen from its start wherever
    // the cursor stood.
    ASSERT_GT(QFontMetrics(native.font()).horizontalAdvance(native.text()), native.width()) << "the text is longer";
    // QLineEdit puts the cursor at the end when its text is set and scrolls to it, so the text box
    // has to move it back to 0.
    EXPECT_EQ(native.cursorPosition(), 0) << "its first characters are the ones in view";
    EXPECT_EQ(text->Text(), message);
}

TEST_F(QtToolkitTest, SingleClicksSelectAndDeselectSeveralListItems)
{
    auto form = toolkit->CreateForm({"設定", 320, 140});
    auto list = form->AddListBox({{16, 32, 273, 76}, 6});
    for (const char* name : {"xterm", "xclock", "xeyes"}) {
        list->AddItem(name);
    }
    form->Show();
    QListWidget& native = *dynamic_cast<qt::QtListBox&>(*list).NativeWidget();
    auto click = [&](int row) {
        // Goes to the viewport, which is where a list widget takes its mouse events and what
        // visualItemRect is measured in.
        QTest::mouseClick(native.viewport(), Qt::LeftButton, {}, native.visualItemRect(native.item(row)).center());
    };
    click(0);
    click(1);
    EXPECT_TRUE(list->Selected(0));
    EXPECT_TRUE(list->Selected(1));
    click(0);
    EXPECT_FALSE(list->Selected(0)) << "a second click deselects";
    EXPECT_TRUE(list->Selected(1));

    // Selects row 0 again, so both rows about to be removed are selected.
    click(0);
    // The higher row goes first, because removing row 0 would move xclock from 1 to 0 and xeyes to
    // 1.
    list->RemoveItem(1);
    list->RemoveItem(0);
    EXPECT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(native.item(0)->text(), QStringLiteral("xeyes"));
    // xeyes now stands in row 0 but was not clicked: the selection belongs to the item and leaves
    // with it, not to the row.
    EXPECT_FALSE(list->Selected(0));
}

}  // namespace
