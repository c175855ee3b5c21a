// Picture boxes: back colour, picture, the persistent drawing layer over it,
// text position and size, icons with alpha, and the mouse.
#include <QFontDatabase>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <QtTest/QTest>

#include "PictureWidget.h"
#include "QtForm.h"
#include "QtPictureBox.h"
#include "QtTestSupport.h"

namespace {

using namespace platform;
using qt_test::PixelsOtherThan;
using qt_test::QtToolkitTest;
using qt_test::Rendered;

constexpr image::Rgb kPeach{255, 202, 136};
constexpr image::Rgb kBrown{130, 50, 15};
constexpr QRgb kPeachRgb = qRgb(255, 202, 136);

qt::PictureWidget& WidgetOf(PictureBox& box) { return *dynamic_cast<qt::QtPictureBox&>(box).NativeWidget(); }

class PictureBoxTest : public QtToolkitTest {
protected:
    PictureBoxTest()
    {
        form = toolkit->CreateForm({"Form1", 227, 205, BorderStyle::FixedSingle, false, false, image::kTransparentGreen});
        balloonPicture = qt_test::Filled(144, 192, kPeach);
        balloon = form->AddPictureBox({{0, 0, 10, 10}, {255, 255, 255}, false, true, true, &balloonPicture});
    }

    QImage Balloon() { return Rendered(WidgetOf(*balloon)); }

    std::unique_ptr<Form> form;
    image::Image balloonPicture;
    std::unique_ptr<PictureBox> balloon;
};

TEST_F(PictureBoxTest, AnAutoSizedBoxTakesItsPictureSize)
{
    EXPECT_EQ(balloon->Rect(), (PixelRect{0, 0, 144, 192}));
    const image::Image character = qt_test::Filled(66, 128, {10, 20, 30});
    balloon->SetPicture(character);
    EXPECT_EQ(balloon->Rect(), (PixelRect{0, 0, 66, 128}));
    EXPECT_EQ(Balloon().pixel(65, 127), qRgb(10, 20, 30));
}

// A design picture is shown over its own pixels, not from a copy of them; one
// set later is copied (her pictures are read again while she runs).
TEST_F(PictureBoxTest, TheDesignPictureIsShownWithoutACopy)
{
    const auto* own = reinterpret_cast<const uchar*>(balloonPicture.argb.data());
    EXPECT_EQ(WidgetOf(*balloon).Picture().constBits(), own);
    EXPECT_EQ(Balloon().pixel(143, 191), kPeachRgb);
    balloon->SetPicture(qt_test::Filled(144, 192, kBrown));
    EXPECT_NE(WidgetOf(*balloon).Picture().constBits(), own);
    EXPECT_EQ(Balloon().pixel(143, 191), qRgb(130, 50, 15));
}

// A shared picture is shown over its pixels and held while it is shown, even
// when nobody else holds it any more; the next picture lets it go.
TEST_F(PictureBoxTest, ASharedPictureIsHeldWhileShown)
{
    auto shared = std::make_shared<const image::Image>(qt_test::Filled(66, 128, {10, 20, 30}));
    const std::weak_ptr<const image::Image> watch = shared;
    const auto* pixels = reinterpret_cast<const uchar*>(shared->argb.data());
    balloon->SetSharedPicture(std::move(shared));
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(WidgetOf(*balloon).Picture().constBits(), pixels);
    EXPECT_EQ(Balloon().pixel(65, 127), qRgb(10, 20, 30));

    balloon->SetPicture(qt_test::Filled(66, 128, kBrown));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Balloon().pixel(65, 127), qRgb(130, 50, 15));
}

TEST_F(PictureBoxTest, TextStaysUntilClsWhichKeepsThePicture)
{
    balloon->SetFontSize(10);
    balloon->PrintText(25, 12, "お選びください");
    const QRect textArea(20, 8, 120, 24);
    EXPECT_GT(PixelsOtherThan(Balloon(), textArea, kPeachRgb), 20);

    // Hidden and shown again, or covered: the drawing is kept.
    form->Show();
    balloon->SetVisible(false);
    toolkit->ProcessEvents();
    balloon->SetVisible(true);
    toolkit->ProcessEvents();
    EXPECT_GT(PixelsOtherThan(Balloon(), textArea, kPeachRgb), 20);

    balloon->Cls();
    EXPECT_EQ(PixelsOtherThan(Balloon(), QRect(0, 0, 144, 192), kPeachRgb), 0) << "the picture stays, the text goes";
}

// What a hidden box was given to print is drawn once the window's first frame
// is out and the program idle, not while that frame goes out.
TEST_F(PictureBoxTest, TextOfAHiddenBoxIsDrawnWhenTheProgramIsIdleAfterTheFirstFrame)
{
    balloon->SetVisible(false);
    balloon->PrintText(25, 12, "H");
    const QWidget& window = *dynamic_cast<qt::QtForm&>(*form).NativeWindow();
    form->Show();
    for (int i = 0; i < 100 && (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()); ++i) {
        toolkit->ProcessEvents();
    }
    ASSERT_TRUE(window.windowHandle()->isExposed());
    toolkit->ProcessEvents();
    EXPECT_TRUE(WidgetOf(*balloon).HasPendingText()) << "not drawn with the first frame";

    toolkit->WaitForEvents(1);
    EXPECT_FALSE(WidgetOf(*balloon).HasPendingText()) << "drawn once a wait ran its course";
}

// While hidden, a box with only text on it keeps the text, not the layer's
// pixels, and shows exactly the same when it is shown again, text printed
// while it was hidden included; once an image is drawn on it the layer stays.
TEST_F(PictureBoxTest, AHiddenBoxHoldsItsTextAndShowsTheSamePixelsAgain)
{
    qt::PictureWidget& widget = WidgetOf(*balloon);
    form->Show();
    balloon->SetFontSize(10);
    balloon->PrintText(25, 12, "お選びください");
    balloon->SetFontSize(14);
    balloon->PrintText(20, 47, "メモ帳");
    toolkit->ProcessEvents();
    ASSERT_FALSE(widget.Drawing().isNull());

    balloon->SetVisible(false);
    toolkit->ProcessEvents();
    EXPECT_TRUE(widget.Drawing().isNull()) << "a hidden box of text holds no layer";
    balloon->SetVisible(true);
    toolkit->ProcessEvents();
    balloon->PrintText(20, 62, "電卓");
    const QImage shownThroughout = Balloon();

    balloon->SetVisible(false);
    toolkit->ProcessEvents();
    balloon->Cls();
    balloon->SetFontSize(10);
    balloon->PrintText(25, 12, "お選びください");
    balloon->SetFontSize(14);
    balloon->PrintText(20, 47, "メモ帳");
    balloon->PrintText(20, 62, "電卓");
    balloon->SetVisible(true);
    toolkit->ProcessEvents();
    EXPECT_EQ(Balloon(), shownThroughout) << "drawn while hidden, the same pixels";

    balloon->DrawIcon(100, 150, qt_test::Filled(8, 8, {0, 0, 255}));
    balloon->SetVisible(false);
    toolkit->ProcessEvents();
    EXPECT_FALSE(widget.Drawing().isNull()) << "an image cannot be drawn again from text";
    balloon->SetVisible(true);
    toolkit->ProcessEvents();
    const QImage withIcon = Balloon();
    EXPECT_EQ(withIcon.pixel(103, 153), qRgb(0, 0, 255));
    EXPECT_EQ(withIcon.copy(0, 0, 144, 100), shownThroughout.copy(0, 0, 144, 100));
}

TEST_F(PictureBoxTest, ClsOnABoxWithoutPictureShowsItsBackColour)
{
    auto icon = form->AddPictureBox({{18, 79, 32, 32}, kBrown});
    icon->DrawIcon(0, 0, qt_test::Filled(32, 32, {0, 0, 255}));
    EXPECT_EQ(Rendered(WidgetOf(*icon)).pixel(5, 5), qRgb(0, 0, 255));
    icon->Cls();
    EXPECT_EQ(PixelsOtherThan(Rendered(WidgetOf(*icon)), QRect(0, 0, 32, 32), qRgb(130, 50, 15)), 0);
}

TEST_F(PictureBoxTest, TextHasItsTopLeftAtThePointInBlack)
{
    balloon->PrintText(30, 40, "HHHH");
    const QImage image = Balloon();
    EXPECT_EQ(PixelsOtherThan(image, QRect(0, 0, 144, 40), kPeachRgb), 0) << "nothing above the top";
    EXPECT_EQ(PixelsOtherThan(image, QRect(0, 40, 30, 152), kPeachRgb), 0) << "nothing left of the left edge";
    EXPECT_GT(PixelsOtherThan(image, QRect(30, 40, 40, 16), kPeachRgb), 10);
    int darkest = 255;
    for (int y = 40; y < 56; ++y) {
        for (int x = 30; x < 70; ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = std::min(darkest, std::max({c.red(), c.green(), c.blue()}));
        }
    }
    EXPECT_LT(darkest, 60) << "the default text colour is black (edges are smoothed)";
}

TEST_F(PictureBoxTest, TheFontIsTheInterfaceFontUntilASizeIsSet)
{
    qt::PictureWidget& widget = WidgetOf(*balloon);
    EXPECT_EQ(widget.TextFont(), QApplication::font());
    balloon->SetFontSize(20);
    EXPECT_EQ(widget.TextFont().family(), QApplication::font().family());
    EXPECT_DOUBLE_EQ(widget.TextFont().pointSizeF(), 20);

    // Larger text reaches further down.
    balloon->PrintText(0, 0, "H");
    auto lowestInk = [&] {
        const QImage image = Balloon();
        int lowest = -1;
        for (int y = 0; y < 60; ++y) {
            if (PixelsOtherThan(image, QRect(0, y, 40, 1), kPeachRgb) > 0) {
                lowest = y;
            }
        }
        return lowest;
    };
    const int large = lowestInk();
    balloon->Cls();
    balloon->SetFontSize(8);
    balloon->PrintText(0, 0, "H");
    EXPECT_GT(large, lowestInk());
}

TEST_F(PictureBoxTest, JapaneseTextIsDrawnWithRealGlyphs)
{
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
        GTEST_SKIP() << "no font with Japanese glyphs installed";
    }
    // Missing glyphs all draw the same box: two different strings would look alike.
    balloon->SetFontSize(10);
    balloon->PrintText(0, 0, "あいう");
    const QImage first = Balloon().copy(0, 0, 80, 20);
    balloon->Cls();
    balloon->PrintText(0, 0, "かきく");
    const QImage second = Balloon().copy(0, 0, 80, 20);
    EXPECT_GT(PixelsOtherThan(first, first.rect(), kPeachRgb), 20);
    EXPECT_NE(first, second);
}

TEST_F(PictureBoxTest, IconsBlendTheirAlphaOverThePicture)
{
    image::Image icon = qt_test::Filled(4, 4, {0, 0, 0});
    icon.argb[0] = 0x00FF0000;  // fully transparent
    icon.argb[1] = 0x80000000;  // half black
    balloon->DrawIcon(2, 2, icon);
    const QImage image = Balloon();
    EXPECT_EQ(image.pixel(2, 2), kPeachRgb);
    const QColor half = image.pixelColor(3, 2);
    EXPECT_NEAR(half.red(), 127, 2);
    EXPECT_NEAR(half.green(), 101, 2);
    EXPECT_EQ(image.pixel(4, 3), qRgb(0, 0, 0));
}

// Threads of this process, from the kernel's list of them.
int ThreadCount()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator()));
}

TEST_F(PictureBoxTest, TallPicturesAreDrawnByThisThreadAlone)
{
    // Qt splits the drawing of an image 96 rows tall or more over a pool of
    // threads it starts and keeps, unless it can blend the image in one call:
    // an image with straight alpha, or one whose box is partly covered by an
    // opaque one, is drawn span by span. Here: a balloon of a theme with soft
    // edges (every row half transparent at its left end) and her picture over
    // part of it, drawn as the window is.
    image::Image soft = qt_test::Filled(144, 192, kPeach);
    for (int y = 0; y < soft.height; ++y) {
        soft.argb[soft.Index(0, y)] = 0x80000000;  // half black
        soft.argb[soft.Index(1, y)] = 0x00FF0000;  // transparent
    }
    balloon->SetPicture(soft);
    const image::Image characterPicture = qt_test::Filled(66, 128, {10, 20, 30});
    const auto character = form->AddPictureBox({{100, 64, 66, 128}, image::kTransparentGreen, false, true, true, &characterPicture});
    QWidget& window = *dynamic_cast<qt::QtForm&>(*form).NativeWindow();
    const int before = ThreadCount();
    for (int i = 0; i < 3; ++i) {
        const QImage image = Rendered(window);
        EXPECT_NEAR(image.pixelColor(0, 100).red(), 127, 2) << "half black over the white back colour";
        EXPECT_EQ(image.pixel(1, 100), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(2, 100), kPeachRgb);
        EXPECT_EQ(image.pixel(120, 100), qRgb(10, 20, 30)) << "her picture over the balloon";
    }
    EXPECT_EQ(ThreadCount(), before);

    // Set again, the same pixels are told apart from the premultiplied copy and kept.
    const uchar* kept = WidgetOf(*balloon).Picture().constBits();
    balloon->SetPicture(soft);
    EXPECT_EQ(WidgetOf(*balloon).Picture().constBits(), kept);
    soft.argb[soft.Index(0, 0)] = 0x80FFFFFF;
    balloon->SetPicture(soft);
    EXPECT_NE(WidgetOf(*balloon).Picture().constBits(), kept) << "a changed pixel is a new picture";
}

TEST_F(PictureBoxTest, ShapesAreFilledAboveTheDrawing)
{
    auto marker = balloon->AddShape({{56, 72, 8, 8}, {255, 128, 255}});
    balloon->DrawIcon(50, 70, qt_test::Filled(20, 20, {0, 0, 0}));
    const QImage image = Balloon();
    EXPECT_EQ(PixelsOtherThan(image, QRect(56, 72, 8, 8), qRgb(255, 128, 255)), 0);
    EXPECT_EQ(image.pixel(55, 72), qRgb(0, 0, 0));
    marker->Move(10, 32);
    EXPECT_EQ(marker->Rect(), (PixelRect{10, 32, 8, 8}));
}

struct PressCase {
    Qt::MouseButton button;
    int bit;
    const char* name;
};

class MousePress : public PictureBoxTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(MousePress, APressOnAChildReachesOnlyTheChildInItsPixels)
{
    auto icon = balloon->AddPictureBox({{18, 79, 32, 32}, kBrown});
    std::vector<std::string> seen;
    balloon->OnMouseDown([&](int b, double x, double y) { seen.push_back("balloon " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))); });
    icon->OnMouseDown([&](int b, double x, double y) { seen.push_back("icon " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))); });
    form->Show();
    QWindow* window = dynamic_cast<qt::QtForm&>(*form).NativeWindow()->windowHandle();
    ASSERT_NE(window, nullptr);

    QTest::mousePress(window, GetParam().button, {}, QPoint(18 + 5, 79 + 6));
    QTest::mouseRelease(window, GetParam().button, {}, QPoint(18 + 5, 79 + 6));
    QTest::mousePress(window, GetParam().button, {}, QPoint(100, 150));
    QTest::mouseRelease(window, GetParam().button, {}, QPoint(100, 150));
    const std::string bit = std::to_string(GetParam().bit);
    EXPECT_EQ(seen, (std::vector<std::string>{"icon " + bit + " 5,6", "balloon " + bit + " 100,150"}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, MousePress,
                         ::testing::Values(PressCase{Qt::LeftButton, 1, "Left"}, PressCase{Qt::RightButton, 2, "Right"},
                                           PressCase{Qt::MiddleButton, 4, "Middle"}),
                         [](const ::testing::TestParamInfo<PressCase>& test) { return std::string(test.param.name); });

TEST_F(PictureBoxTest, MovesReportEveryButtonHeldAndStayWithThePressedBox)
{
    auto other = form->AddPictureBox({{150, 0, 60, 60}, kBrown});
    std::vector<int> buttons;
    std::vector<QPointF> points;
    balloon->OnMouseMove([&](int b, double x, double y) {
        buttons.push_back(b);
        points.emplace_back(x, y);
    });
    int otherMoves = 0;
    other->OnMouseMove([&](int, double, double) { ++otherMoves; });
    QWidget& widget = WidgetOf(*balloon);

    auto move = [&](QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, held, {});
        QApplication::sendEvent(&widget, &event);
    };
    move({3.5, 4}, Qt::NoButton);
    move({5, 6}, Qt::LeftButton);
    move({7, 8}, Qt::LeftButton | Qt::RightButton);
    move({200, 8}, Qt::MiddleButton);  // dragged past the box's edge
    EXPECT_EQ(buttons, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(points.front(), QPointF(3.5, 4));
    EXPECT_EQ(points.back(), QPointF(200, 8));
    EXPECT_EQ(otherMoves, 0);
    EXPECT_TRUE(widget.hasMouseTracking()) << "moves without a button are reported too";
}

TEST_F(PictureBoxTest, WhileAButtonIsHeldMovesGoToThePressedBox)
{
    auto other = form->AddPictureBox({{150, 0, 60, 60}, kBrown});
    std::vector<std::string> seen;
    balloon->OnMouseMove([&](int b, double x, double y) { seen.push_back("balloon " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))); });
    other->OnMouseMove([&](int b, double x, double y) { seen.push_back("other " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))); });
    form->Show();
    QWindow* window = dynamic_cast<qt::QtForm&>(*form).NativeWindow()->windowHandle();
    ASSERT_NE(window, nullptr);

    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(window, QPoint(160, 12));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(160, 12));
    QTest::mouseMove(window, QPoint(161, 13));
    // (QTest moves the pointer to each press position first.)
    EXPECT_EQ(seen, (std::vector<std::string>{"balloon 0 10,10", "balloon 1 160,12", "other 0 11,13"}));
}

}  // namespace
