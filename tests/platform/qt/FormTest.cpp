// Forms: client size, border and buttons, caption, position, focus order and
// what a close request does.
#include <QGroupBox>
#include <QLabel>

#include "QtControls.h"
#include "QtForm.h"
#include "QtPictureBox.h"
#include "QtTestSupport.h"

namespace {

using namespace platform;
using platform::qt::QtForm;
using qt_test::QtToolkitTest;

// Checks forms through the Form interface and the QWidget window behind it, which AsQt reaches by
// a cast that throws if the form is not Qt's. The tests cover what a design turns into (client
// size, window flags, icon, exact rectangles), how showing, moving and closing behave, and where
// the keyboard focus goes. For the focus, NextTabStop walks Qt's focus chain, so no key presses
// are needed. The last test destroys forms and controls in mixed order, as both are held by the
// caller.
QtForm& AsQt(Form& form) { return dynamic_cast<QtForm&>(form); }

// Where the Tab key leads from `from`: the next widget of the chain that takes the focus by Tab.
QWidget* NextTabStop(QWidget* from)
{
    // The focus chain is a ring, so the walk ends when it is back at its start; if nothing else
    // takes Tab, the answer is that widget itself.
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
        // Labels and frames are in the chain too and are passed over by their focus policy.
        // Visibility is asked relative to the window, so a control the test hid is skipped whether
        // or not the window is on screen.
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisibleTo(w->window())) {
            return w;
        }
    }
    return from;
}

// One design and, by the same fields, what its window must show.
struct FlagsCase {
    BorderStyle border;
    bool minButton;
    bool maxButton;
};

// Joins the fixture that supplies the toolkit with the interface that supplies GetParam.
class FormFlags : public QtToolkitTest, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(FormFlags, ClientAreaCaptionAndButtonsFollowTheDesign)
{
    const FlagsCase c = GetParam();
    auto form = toolkit->CreateForm({"ファイルの追加", 371, 89, c.border, c.minButton, c.maxButton});
    QWidget& window = *AsQt(*form).NativeWindow();
    EXPECT_EQ(form->ClientWidth(), 371);
    EXPECT_EQ(form->ClientHeight(), 89);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ファイルの追加"));
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), c.minButton);
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.maxButton);
    // A window cannot be resized when its smallest and largest size are the same; both must equal
    // the client size of the design.
    const bool fixed = window.minimumSize() == QSize(371, 89) && window.maximumSize() == QSize(371, 89);
    EXPECT_EQ(fixed, c.border == BorderStyle::FixedSingle);
    EXPECT_FALSE(form->Shown()) << "forms are created hidden";
}

INSTANTIATE_TEST_SUITE_P(Designs, FormFlags,
                         ::testing::Values(FlagsCase{BorderStyle::FixedSingle, false, false},
                                           FlagsCase{BorderStyle::Sizable, true, true},
                                           FlagsCase{BorderStyle::Sizable, true, false}),
                         [](const ::testing::TestParamInfo<FlagsCase>& test) {
                             // Builds the name of each case: the three give Fixed, SizableMinMax
                             // and SizableMin. GoogleTest needs these names to be unique and made
                             // of letters, digits or underscores.
                             return std::string(test.param.border == BorderStyle::FixedSingle ? "Fixed" : "Sizable") +
                                    (test.param.minButton ? "Min" : "") + (test.param.maxButton ? "Max" : "");
                         });

TEST_F(QtToolkitTest, TheWindowIconComesFromTheDesignImage)
{
    const image::Image icon = qt_test::Filled(32, 32, {200, 30, 40});
    FormDesign design{"Form1", 227, 205};
    // The design holds a pointer, not a copy, so the image has to be alive when the form is
    // created.
    design.icon = &icon;
    auto form = toolkit->CreateForm(design);
    const QIcon shown = AsQt(*form).NativeWindow()->windowIcon();
    ASSERT_FALSE(shown.isNull());
    // The image is a single colour, so one pixel from the middle is enough to recognize it.
    EXPECT_EQ(shown.pixmap(32, 32).toImage().pixel(16, 16), qRgb(200, 30, 40));
}

TEST_F(QtToolkitTest, MoveSetsTheClientAreaPositionAndShowRaisesWithoutReloading)
{
    auto form = toolkit->CreateForm({"設定", 320, 111});
    form->Move(40, 50);
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Top(), 50);
    form->Show();
    EXPECT_TRUE(form->Shown());
    form->Show();  // already shown: only brought to the front
    EXPECT_TRUE(form->Shown());
    // The second Show must leave the form where Move put it.
    EXPECT_EQ(form->Left(), 40);
    form->Hide();
    EXPECT_FALSE(form->Shown());
}

TEST_F(QtToolkitTest, ControlsSitExactlyOnTheirDesignRectangles)
{
    auto form = toolkit->CreateForm({"設定", 320, 111});
    auto frame = form->AddFrame({{8, 8, 305, 73}, "Formの設定", 0});
    auto check = frame->AddCheckBox({{8, 24, 257, 17}, "メイドさんを常に前面に表示する", true, 1});
    // Twips are 15 to the pixel here: 3240, 1320, 1335 and 255 give 216, 88, 89 and 17, the
    // rectangle expected below.
    auto button = form->AddButton({TwipsRect(3240, 1320, 1335, 255), "キャンセル", 3});
    // The form is 320 wide, so this box starts just beyond its right edge; it must keep its place
    // and not be moved or cut.
    auto box = form->AddPictureBox({{320, 8, 40, 40}});
    EXPECT_EQ(frame->Rect(), (PixelRect{8, 8, 305, 73}));
    EXPECT_EQ(check->Rect(), (PixelRect{8, 24, 257, 17}));
    EXPECT_EQ(button->Rect(), (PixelRect{216, 88, 89, 17}));
    EXPECT_EQ(box->Rect(), (PixelRect{320, 8, 40, 40}));
    // A frame's children count from its outer top-left corner.
    QWidget* checkWidget = dynamic_cast<qt::QtCheckBox&>(*check).NativeWidget();
    // The frame is at (8, 8) and the check box at (8, 24) inside it, which makes (16, 32) in the
    // window, with nothing added for the frame's border or title.
    EXPECT_EQ(checkWidget->mapTo(AsQt(*form).NativeWindow(), QPoint(0, 0)), QPoint(16, 32));
    EXPECT_TRUE(check->Checked());
}

TEST_F(QtToolkitTest, TheLowestFocusableControlHasTheFocusAndTabFollowsTheIndexes)
{
    // The add-entry dialog: labels 0 and 1 take no focus.
    auto form = toolkit->CreateForm({"ファイルの追加", 371, 89, BorderStyle::Sizable, true, true});
    // The controls are added out of order on purpose: the indexes 2, 3, 5 and 6 must decide, not
    // the order of creation.
    auto command2 = form->AddButton({TwipsRect(4080, 840, 1335, 375), "キャンセル", 6});
    auto label2 = form->AddLabel({TwipsRect(120, 165, 975, 180), "ファイル場所", true, 1});
    auto text2 = form->AddTextBox({TwipsRect(1200, 435, 3495, 270), 3});
    auto label1 = form->AddLabel({TwipsRect(210, 480, 795, 180), "ファイル名", true, 0});
    auto text1 = form->AddTextBox({TwipsRect(1200, 120, 3495, 270), 2});
    auto command1 = form->AddButton({TwipsRect(2640, 840, 1335, 375), "決定", 5});
    form->Show();

    QWidget* window = AsQt(*form).NativeWindow();
    QWidget* t1 = dynamic_cast<qt::QtTextBox&>(*text1).NativeWidget();
    QWidget* t2 = dynamic_cast<qt::QtTextBox&>(*text2).NativeWidget();
    QWidget* c1 = dynamic_cast<qt::QtButton&>(*command1).NativeWidget();
    QWidget* c2 = dynamic_cast<qt::QtButton&>(*command2).NativeWidget();
    // text1 has index 2, the lowest after the two labels, though it was added fifth.
    EXPECT_EQ(window->focusWidget(), t1);
    EXPECT_EQ(NextTabStop(t1), t2);
    EXPECT_EQ(NextTabStop(t2), c1);
    EXPECT_EQ(NextTabStop(c1), c2);
    EXPECT_EQ(NextTabStop(c2), t1) << "and round again";
    EXPECT_EQ(dynamic_cast<qt::QtLabel&>(*label1).NativeWidget()->focusPolicy(), Qt::NoFocus);
}

TEST_F(QtToolkitTest, FocusOrderCrossesFramesAndSkipsThem)
{
    // The settings dialog: frames 0 and 4 take no focus; the check box in the first frame leads.
    auto form = toolkit->CreateForm({"設定", 320, 111});
    auto frame2 = form->AddFrame({TwipsRect(120, 120, 4575, 1095), "Formの設定", 0});
    auto check1 = frame2->AddCheckBox({TwipsRect(120, 360, 3855, 255), "メイドさんを常に前面に表示する", true, 1});
    auto command2 = frame2->AddButton({TwipsRect(3000, 720, 1335, 255), "設定", 2});
    auto command3 = form->AddButton({TwipsRect(3240, 1320, 1335, 255), "キャンセル", 3});
    // 1800 twips are 120 pixels, below the client height of 111. The frame's controls lie out of
    // sight but still take their turn in the focus order.
    auto frame1 = form->AddFrame({TwipsRect(120, 1800, 4575, 2055), "ファイルの削除", 4});
    auto label1 = frame1->AddLabel({TwipsRect(240, 240, 3435, 180), "リストから削除するファイルを選択してください", true, 7});
    // Index 6, though added before the button with index 5, so the order inside a frame follows
    // the indexes too.
    auto list1 = frame1->AddListBox({TwipsRect(240, 480, 4095, 1140), 6});
    auto command1 = frame1->AddButton({TwipsRect(3000, 1680, 1335, 255), "削除", 5});
    form->Show();

    QWidget* window = AsQt(*form).NativeWindow();
    // The widgets by rising index: 1 and 2 in the first frame, 3 on the form itself, 5 and 6 in
    // the second frame. The label with 7 takes no focus and is left out.
    QWidget* order[] = {
        dynamic_cast<qt::QtCheckBox&>(*check1).NativeWidget(), dynamic_cast<qt::QtButton&>(*command2).NativeWidget(),
        dynamic_cast<qt::QtButton&>(*command3).NativeWidget(), dynamic_cast<qt::QtButton&>(*command1).NativeWidget(),
        dynamic_cast<qt::QtListBox&>(*list1).NativeWidget()};
    EXPECT_EQ(window->focusWidget(), order[0]);
    // Starts at 1, since each step looks from the widget before it.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_EQ(NextTabStop(order[i - 1]), order[i]) << "step " << i;
    }
    EXPECT_EQ(dynamic_cast<qt::QtFrame&>(*frame1).NativeWidget()->focusPolicy(), Qt::NoFocus);
}

TEST_F(QtToolkitTest, ACloseRequestGoesToTheHandlerOrHidesTheForm)
{
    auto withHandler = toolkit->CreateForm({"ファイルの追加", 371, 89});
    auto without = toolkit->CreateForm({"設定", 320, 111});
    int requests = 0;
    withHandler->OnCloseRequest([&] { ++requests; });
    withHandler->Show();
    without->Show();

    // close() sends the window the same close event as its title bar button.
    AsQt(*withHandler).NativeWindow()->close();
    AsQt(*without).NativeWindow()->close();
    EXPECT_EQ(requests, 1);
    // With a handler set, the request is passed on and the window is not hidden, so hiding is up
    // to the handler.
    EXPECT_TRUE(withHandler->Shown()) << "the handler decides; the window stays";
    EXPECT_FALSE(without->Shown());
}

TEST_F(QtToolkitTest, ControlsAndFormsMayBeDestroyedInEitherOrder)
{
    auto form = toolkit->CreateForm({"Form1", 227, 205});
    auto box = form->AddPictureBox({{0, 0, 144, 192}});
    auto marker = box->AddShape({{56, 72, 8, 8}, {255, 128, 255}});
    auto label = form->AddLabel({{0, 0, 10, 10}, "a"});
    // The form must cope with a control that is gone before it and not delete its widget a second
    // time.
    label.reset();  // before its form
    form.reset();
    toolkit->ProcessEvents();  // the form's widgets are gone now
    marker->Move(1, 1);        // after its form: harmless
    marker->SetVisible(false);
    box->Cls();
    box->PrintText(0, 0, "x");
    // Without a widget there is no place to report, so the rectangle is all zeros, not the last
    // one known.
    EXPECT_EQ(marker->Rect(), PixelRect{});
    // The shape goes before the box it was added to, and both go after the form.
    marker.reset();
    box.reset();
    toolkit->ProcessEvents();
}

}  // namespace
