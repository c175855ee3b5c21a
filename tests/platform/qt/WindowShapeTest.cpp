// The colour-keyed, cut-out window: which pixels are shown and take clicks,
// that the native window stays the same, and that the shape is recomputed only
// when something that can change it changed.
#include <QBitmap>
#include <QRegion>
#include <QWindow>

#include "QtForm.h"
#include "QtPictureBox.h"
#include "QtTestSupport.h"
#include "WindowShape.h"

namespace {

using namespace platform;
using qt_test::QtToolkitTest;

// One expected pixel of a shape: `why` is streamed into the failure message, so a failing row of a
// table names itself.
struct PixelCase {
    QPoint at;
    bool shown;
    const char* why;
};

using ShapeOfContent = qt_test::QtApplicationTest;

TEST_F(ShapeOfContent, CutsExactlyTheKeyColourAndEverythingOutsideTheKeptRectangle)
{
    // The one-step neighbours of pure green, (0,254,0), (1,255,0) and (0,255,1), have to stay in
    // the shape. A key comparison with any tolerance, or one that ignored a channel, would drop at
    // least one of them.
    QImage content(20, 10, QImage::Format_RGB32);
    content.fill(qRgb(0, 255, 0));
    content.setPixel(1, 1, qRgb(0, 254, 0));
    content.setPixel(2, 1, qRgb(1, 255, 0));
    content.setPixel(3, 1, qRgb(0, 255, 1));
    content.setPixel(4, 1, qRgb(0, 0, 0));
    content.setPixel(18, 1, qRgb(255, 0, 0));  // outside the kept rectangle
    // The kept rectangle covers x 0 to 16 and y 0 to 9. So the red pixel at (18,1) is cut although
    // its colour is not the key, and (16,9), the last pixel inside, is cut only because it is
    // green.
    const QRegion shape(qt::ShapeOfContent(content, image::kTransparentGreen, QRect(0, 0, 17, 10)));
    const PixelCase cases[] = {
        {{0, 0}, false, "pure green"},      {{1, 1}, true, "green 254 is drawn"},
        {{2, 1}, true, "red 1 is drawn"},   {{3, 1}, true, "blue 1 is drawn"},
        {{4, 1}, true, "black"},            {{18, 1}, false, "outside the kept rectangle"},
        {{16, 9}, false, "green at the kept corner"},
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(shape.contains(c.at), c.shown) << c.why;
    }
}

TEST_F(ShapeOfContent, RowsThatRunAlikeMakeOneRectangle)
{
    // A block with a notch cut into its right edge: three bands, not a rectangle a row.
    QImage content(20, 10, QImage::Format_RGB32);
    content.fill(qRgb(0, 255, 0));
    // The block fills x 3 to 8 and y 2 to 7. Taking out (8,4) and (8,5) leaves rows 2-3 six pixels
    // wide, rows 4-5 five wide and rows 6-7 six wide, which gives the three rectangles expected
    // below.
    for (int y = 2; y < 8; ++y) {
        for (int x = 3; x < 9; ++x) {
            content.setPixel(x, y, qRgb(200, 30, 30));
        }
    }
    content.setPixel(8, 4, qRgb(0, 255, 0));
    content.setPixel(8, 5, qRgb(0, 255, 0));
    // With no kept rectangle the colour alone decides the shape.
    const QRegion shape = qt::ShapeOfContent(content, image::kTransparentGreen, std::nullopt);
    EXPECT_EQ(shape, QRegion(3, 2, 6, 6).subtracted(QRegion(8, 4, 1, 2)));
    EXPECT_EQ(shape.rectCount(), 3);
}

// The mascot window in small: a green form with a balloon whose corners are
// green and a marker on it, cut to a rectangle.
class MascotShape : public QtToolkitTest {
protected:
    // Builds everything while the form is hidden, so each test chooses when the first shape is
    // made. The form is 227 by 205, larger than the kept rectangle, so that there is something to
    // cut at the right and at the bottom.
    MascotShape()
    {
        form = toolkit->CreateForm({"Form1", 227, 205, BorderStyle::FixedSingle, false, false, image::kTransparentGreen});
        balloonPicture = qt_test::Filled(144, 192, {255, 202, 136});
        // Pixels 0 and 1 of the top row are exact key green and green 254. As the balloon sits at
        // the form's origin, they are also window pixels (0,0) and (1,0).
        balloonPicture.argb[0] = image::OpaquePixel(image::kTransparentGreen);
        balloonPicture.argb[1] = image::OpaquePixel({0, 254, 0});
        balloon = form->AddPictureBox({{0, 0, 144, 192}, {255, 255, 255}, false, true, true, &balloonPicture});
        // Placed relative to the balloon, it covers x 56 to 63 and y 72 to 79. The window
        // coordinates are the same, since the balloon is at (0,0).
        marker = balloon->AddShape({{56, 72, 8, 8}, {255, 128, 255}});
        characterPicture = qt_test::Filled(66, 128, {20, 20, 60});
        // Covers x 144 to 209 and y 64 to 191 of the form, directly right of the balloon.
        character = form->AddPictureBox({{144, 64, 66, 128}, {255, 255, 255}, false, true, true, &characterPicture});
        form->SetTransparentColour(image::kTransparentGreen);
        form->KeepOnlyClientRect({0, 0, 217, 201});
    }

    // The cast to a reference throws std::bad_cast if the toolkit made some other kind of form,
    // instead of yielding a null pointer.
    QWidget& Window() { return *dynamic_cast<qt::QtForm&>(*form).NativeWindow(); }
    // A running count, so tests that have already shown the form compare it with a value taken
    // beforehand.
    std::uint64_t Rebuilds() const { return toolkit->MaskRebuilds(); }

    // Members are destroyed in reverse order: the character, marker and balloon go first, then the
    // pictures, then the form they were added to. Keep the form declared before its controls.
    std::unique_ptr<Form> form;
    image::Image balloonPicture;
    image::Image characterPicture;
    std::unique_ptr<PictureBox> balloon;
    std::unique_ptr<Shape> marker;
    std::unique_ptr<PictureBox> character;
};

TEST_F(MascotShape, OnlyTheNonGreenPixelsInsideTheRectangleAreShown)
{
    form->Show();
    // Read straight after Show, without a pass over events: for this form Show itself has to put
    // the shape in place.
    const QRegion shape = Window().mask();
    // The edges follow from the layout: the character ends at 144 + 66 - 1 = 209 and 64 + 128 - 1
    // = 191, and (216,200) is the last pixel of the 217 by 201 rectangle.
    const PixelCase cases[] = {
        {{0, 0}, false, "green in the balloon picture"},
        {{1, 0}, true, "green 254 in the balloon picture"},
        {{50, 50}, true, "the balloon"},
        {{60, 75}, true, "the marker on the balloon"},
        {{150, 10}, false, "the green form background"},
        {{150, 100}, true, "the character"},
        {{209, 191}, true, "the character's last pixel"},
        {{212, 100}, false, "green background beside the character"},
        {{216, 200}, false, "inside the rectangle, background"},
        {{220, 100}, false, "outside the rectangle"},
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(shape.contains(c.at), c.shown) << c.why;
    }
}

TEST_F(MascotShape, TheWindowHasNoFrameAndKeepsItsNativeWindow)
{
    // QWidget::winId() creates the native window if there is none yet, so merely asking fixes the
    // handle that later calls are compared with.
    const auto nativeId = [](platform::Form& f) { return dynamic_cast<qt::QtForm&>(f).NativeWindow()->winId(); };
    auto dialog = toolkit->CreateForm({"Form1", 227, 205});
    const WId handle = nativeId(*dialog);  // native window made before the cut
    dialog->SetTransparentColour(image::kTransparentGreen);
    dialog->KeepOnlyClientRect({0, 0, 217, 201});
    dialog->Show();
    EXPECT_EQ(nativeId(*dialog), handle);
    // Looks at the QWindow under the widget, which already existed when the cut was made, and not
    // just at the widget's own flags.
    EXPECT_TRUE(dynamic_cast<qt::QtForm&>(*dialog).NativeWindow()->windowHandle()->flags().testFlag(Qt::FramelessWindowHint));

    // The opposite order to the dialog above: here the colour and the rectangle were set by the
    // constructor before the handle is first asked for.
    const WId mascotHandle = nativeId(*form);
    form->Show();
    EXPECT_TRUE(Window().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(nativeId(*form), mascotHandle);
}

TEST_F(MascotShape, MovingTheCharacterChangesTheShapeOnceLazily)
{
    form->Show();
    // Lets work left over from the first show finish, so that `before` counts none of it.
    toolkit->ProcessEvents();
    const std::uint64_t before = Rebuilds();
    // Three changes of different kinds, on two picture boxes and a shape, have to share a single
    // rebuild at the next pass.
    balloon->SetVisible(false);
    character->Move(188, 150);
    marker->Move(10, 32);
    EXPECT_EQ(Rebuilds(), before) << "changes only mark the shape out of date";
    toolkit->ProcessEvents();
    EXPECT_EQ(Rebuilds(), before + 1);
    // The character now spans x 188 to 253 and y 150 to 277, so (200,201) lies on it but one row
    // below the last kept row, 200.
    const QRegion shape = Window().mask();
    EXPECT_FALSE(shape.contains(QPoint(50, 50))) << "the hidden balloon";
    EXPECT_TRUE(shape.contains(QPoint(200, 160))) << "the character's corner";
    EXPECT_FALSE(shape.contains(QPoint(200, 201))) << "the character below the rectangle";
}

// Counts paint events of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Only observes: the base class returns false, so the event still reaches the widget and it
    // paints as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(MascotShape, SettingWhatIsThereAlreadyNeitherRepaintsNorRebuilds)
{
    form->Show();
    toolkit->ProcessEvents();
    // Installed after the first show has been processed, so the initial painting is not counted.
    PaintCounter counter;
    dynamic_cast<qt::QtPictureBox&>(*character).NativeWidget()->installEventFilter(&counter);
    const std::uint64_t before = Rebuilds();

    // Each value equals the one the constructor gave. Events are processed in every pass, so a
    // change wrongly marked would show up as a rebuild or a paint.
    for (int pass = 0; pass < 3; ++pass) {
        balloon->SetVisible(true);
        character->Move(144, 64);
        marker->Move(56, 72);
        const image::Image sameContents = characterPicture;  // another copy of the same pixels
        character->SetPicture(sameContents);
        toolkit->ProcessEvents();
    }
    EXPECT_EQ(Rebuilds(), before);
    EXPECT_EQ(counter.paints, 0);

    // The new picture has the same size and no green, so the shown pixels stay the same, yet one
    // rebuild is expected: changed contents are enough to cause it.
    character->SetPicture(qt_test::Filled(66, 128, {200, 20, 60}));
    toolkit->ProcessEvents();
    EXPECT_EQ(Rebuilds(), before + 1);
    EXPECT_GT(counter.paints, 0);
}

TEST_F(MascotShape, DrawingAndClsOnTheBalloonRebuildTheShape)
{
    form->Show();
    toolkit->ProcessEvents();
    const std::uint64_t before = Rebuilds();
    // Clearing and printing come before the same pass over events and so cost one rebuild
    // together.
    balloon->Cls();
    balloon->PrintText(25, 12, "お選びください");
    toolkit->ProcessEvents();
    EXPECT_EQ(Rebuilds(), before + 1);
    toolkit->ProcessEvents();
    EXPECT_EQ(Rebuilds(), before + 1) << "a pass without changes";
}

TEST_F(QtToolkitTest, WithoutATransparentColourOnlyTheRectangleIsCut)
{
    // Green is only the background colour here. Without SetTransparentColour it is not a key, and
    // the mask is the whole kept rectangle.
    auto form = toolkit->CreateForm({"Form1", 227, 205, BorderStyle::FixedSingle, false, false, image::kTransparentGreen});
    form->KeepOnlyClientRect({3, 4, 100, 50});
    form->Show();
    EXPECT_EQ(dynamic_cast<qt::QtForm&>(*form).NativeWindow()->mask(), QRegion(3, 4, 100, 50)) << "green shows here";
}

TEST_F(MascotShape, TextGivenBeforeTheWindowShowsIsInItsShapeOnceShown)
{
    // All green: only the text keeps pixels of the balloon in the shape.
    balloon->SetPicture(qt_test::Filled(144, 192, image::kTransparentGreen));
    balloon->PrintText(20, 20, "HHHH");
    form->Show();
    toolkit->ProcessEvents();
    // The scanned area, x 15 to 79 and y 15 to 44, holds neither the marker, which starts at y 72,
    // nor the character, which starts at x 144. Whatever is counted comes from the text. The limit
    // is a low one because the exact number depends on the font.
    int textPixels = 0;
    for (int y = 15; y < 45; ++y) {
        for (int x = 15; x < 80; ++x) {
            textPixels += Window().mask().contains(QPoint(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 20) << "the text drawn after the window showed is in its shape";
    EXPECT_FALSE(Window().mask().contains(QPoint(100, 150))) << "the green around it is not";
}

TEST_F(MascotShape, AHiddenFormGetsItsShapeWhenShown)
{
    // The constructor's colour, rectangle and controls have not caused a rebuild, as the form is
    // still hidden.
    EXPECT_EQ(Rebuilds(), 0u);
    toolkit->ProcessEvents();
    EXPECT_EQ(Rebuilds(), 0u) << "nothing to see yet";
    form->Show();
    EXPECT_EQ(Rebuilds(), 1u);
    EXPECT_FALSE(Window().mask().isEmpty());
}

// Her window's first show waits for the next look at events, so that what is
// laid out until then (her first pass) is in the one shape it is mapped with.
TEST_F(QtToolkitTest, TheMainWindowIsFirstMappedWithTheShapeOfWhatWasLaidOutMeanwhile)
{
    const image::Image balloonPicture = qt_test::Filled(144, 192, {255, 202, 136});
    const image::Image characterPicture = qt_test::Filled(66, 128, {20, 20, 60});
    // `mainWindow` is what makes Show wait; the fixture's form above gets its shape within Show.
    auto form = toolkit->CreateForm({.caption = "Form1",
                                     .clientWidth = 227,
                                     .clientHeight = 205,
                                     .backColor = image::kTransparentGreen,
                                     .mainWindow = true});
    auto balloon = form->AddPictureBox({{0, 0, 144, 192}, {255, 255, 255}, false, true, true, &balloonPicture});
    auto character = form->AddPictureBox({{144, 64, 66, 128}, {255, 255, 255}, false, true, true, &characterPicture});
    form->SetTransparentColour(image::kTransparentGreen);
    form->KeepOnlyClientRect({0, 0, 217, 201});
    const QWidget& window = *dynamic_cast<qt::QtForm&>(*form).NativeWindow();

    form->Show();
    // Shown() answers what was asked for, isVisible() whether the widget has really been shown.
    // Between Show and the next pass over events the two differ.
    EXPECT_TRUE(form->Shown());
    EXPECT_FALSE(window.isVisible()) << "not mapped before events are looked at";
    balloon->SetVisible(false);
    // The character now covers x 150 to 215. Column 210, checked below, lay just outside its old
    // place, which ended at 209, so a mask made from the earlier layout would fail.
    character->Move(150, 70);
    toolkit->ProcessEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(toolkit->MaskRebuilds(), 1u) << "one shape, made just before the map";
    EXPECT_FALSE(window.mask().contains(QPoint(50, 50))) << "the balloon hidden before the map";
    EXPECT_TRUE(window.mask().contains(QPoint(210, 100))) << "the character where it was moved";
    toolkit->ProcessEvents();
    EXPECT_EQ(toolkit->MaskRebuilds(), 1u);

    form->Hide();
    // Hide before the pass over events has to cancel the waiting show, or the window would appear
    // after it was hidden.
    auto again = toolkit->CreateForm({.caption = "Form1", .clientWidth = 100, .clientHeight = 100, .mainWindow = true});
    again->Show();
    again->Hide();
    toolkit->ProcessEvents();
    EXPECT_FALSE(again->Shown());
    EXPECT_FALSE(dynamic_cast<qt::QtForm&>(*again).NativeWindow()->isVisible()) << "hidden before it was mapped";
}

}  // namespace
