// The mascot window over the in-memory toolkit: its design, dragging, the menu
// and drops.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FakeServices.h"
#include "Form1.h"
#include "HeadlessToolkit.h"
#include "Module1.h"

namespace {

using platform::headless::HeadlessForm;
using platform::headless::HeadlessMenu;
using platform::headless::HeadlessPictureBox;
using platform::headless::HeadlessShape;

// The fake services are a base class, so they exist before the members below are built from them.
class Form1Test : public ::testing::Test, protected platform::headless::FakeSystem {
protected:
    Form1Test()
    {
        // The two actions only count their calls, settings first and the new entry second, so no
        // dialog is needed.
        form = std::make_unique<mascot::Form1>(toolkit, module,
                                               mascot::Form1::Actions{[this] { ++settingsShown; }, [this] { ++addEntryShown; }});
    }
    // The casts in these helpers are unchecked. They hold because the form gets its window, boxes
    // and menu from the headless toolkit.
    HeadlessForm& Window() { return static_cast<HeadlessForm&>(form->Window()); }
    HeadlessPictureBox& Box(std::unique_ptr<platform::PictureBox>& box) { return static_cast<HeadlessPictureBox&>(*box); }
    HeadlessMenu& Menu() { return static_cast<HeadlessMenu&>(*form->PM); }

    platform::headless::HeadlessToolkit toolkit;
    launcher::Module1 module{{toolkit, keys, clock, narrow, *codePage932, icons, starter, commands, changes, "."}};
    int settingsShown = 0;
    int addEntryShown = 0;
    // Last of the members, so it is destroyed before the module and the toolkit it was built with.
    std::unique_ptr<mascot::Form1> form;
};

TEST_F(Form1Test, WindowIsGreenKeyedAndCutToItsVisibleArea)
{
    HeadlessForm& window = Window();
    EXPECT_EQ(window.design.caption, "Form1");
    EXPECT_EQ(window.ClientWidth(), 227);
    EXPECT_EQ(window.ClientHeight(), 205);
    EXPECT_EQ(window.design.backColor, (image::Rgb{0, 255, 0}));
    EXPECT_TRUE(window.design.mainWindow) << "the dialogs and messages open above her";
    EXPECT_EQ(window.transparent, (image::Rgb{0, 255, 0}));
    // The client area is 227 x 205, so 10 pixels at the right and 4 at the bottom are cut off.
    EXPECT_EQ(window.visibleRect, (platform::PixelRect{0, 0, 217, 201}));
    ASSERT_NE(window.design.icon, nullptr);
    EXPECT_EQ(window.design.icon->width, 32);
    EXPECT_FALSE(window.shown) << "created hidden";
}

TEST_F(Form1Test, ControlsStandAtTheirDesignPlaces)
{
    EXPECT_EQ(form->Picture_Hito->Rect(), (platform::PixelRect{144, 64, 66, 128}));
    EXPECT_EQ(form->Picture_icon->Rect(), (platform::PixelRect{18, 79, 32, 32}));
    EXPECT_EQ(form->Picture_Serihu->Rect(), (platform::PixelRect{0, 0, 144, 192}));
    EXPECT_EQ(form->Shape1->Rect(), (platform::PixelRect{56, 72, 8, 8}));
    EXPECT_EQ(Box(form->Picture_icon).backColor, (image::Rgb{130, 50, 15}));
    EXPECT_EQ(static_cast<HeadlessShape&>(*form->Shape1).fill, (image::Rgb{255, 128, 255}));
    const auto& characterChildren = Box(form->Picture_Hito).children;
    EXPECT_EQ(characterChildren, std::vector<platform::Control*>{form->Picture_icon.get()}) << "the icon box rides on her";
    EXPECT_EQ(Box(form->Picture_Serihu).children, std::vector<platform::Control*>{form->Shape1.get()});
    EXPECT_TRUE(Box(form->Picture_Serihu).picture.has_value());
    EXPECT_TRUE(Box(form->Picture_Hito).picture.has_value());
    // All three take drops, though a drop on the balloon alone adds an entry, as a later test
    // shows.
    for (auto* box : {&form->Picture_Hito, &form->Picture_icon, &form->Picture_Serihu}) {
        EXPECT_TRUE(Box(*box).acceptsDrops);
    }
    ASSERT_EQ(Menu().items.size(), 2u);
    EXPECT_EQ(Menu().caption, "見えない");
    EXPECT_EQ(Menu().items[0].name, "Settei");
    EXPECT_EQ(Menu().items[0].caption, "設定");
    EXPECT_EQ(Menu().items[1].name, "Quit");
    EXPECT_EQ(Menu().items[1].caption, "終了");
}

// A press, then moves; where the window ends up relative to where it was.
struct DragCase {
    const char* name;
    // Where the button goes down inside the picture, in fractions of a pixel if need be.
    double pressX, pressY;
    std::vector<std::tuple<int, double, double>> moves;  // buttons, x, y
    // The expected shift of the window in whole pixels.
    int dx, dy;
};

class Drag : public Form1Test, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, MovesAFifteenthOfTheOffsetFromTheGrabPoint)
{
    const DragCase& c = GetParam();
    // A known start away from the origin, so that the shift can also go left and up.
    Window().Move(300, 200);
    HeadlessPictureBox& character = Box(form->Picture_Hito);
    character.Press(platform::kLeftButton, c.pressX, c.pressY);
    for (const auto& [buttons, x, y] : c.moves) {
        character.MoveMouse(buttons, x, y);
    }
    EXPECT_EQ(Window().Left() - 300, c.dx);
    EXPECT_EQ(Window().Top() - 200, c.dy);
}

// A move counts by its distance from the grab point: (40 - 10) / 15 = 2, and (20 - 50) / 15 = -2
// with (5 - 50) / 15 = -3. What is left over is kept: three moves of 5 make 15, hence 1, and 22
// gives 1 with 7 left, which the next 8 fills up to 15. The buttons are bits, so 3 is left and
// right together. In the last case the grab is 10 and 12: the x distance reaches 15, while 26.5 -
// 12 = 14.5 does not.
INSTANTIATE_TEST_SUITE_P(
    Moves, Drag,
    ::testing::Values(DragCase{"ThirtyPixelsRightIsTwo", 10, 10, {{1, 40, 10}}, 2, 0},
                      DragCase{"UpAndLeft", 50, 50, {{1, 20, 5}}, -2, -3},
                      DragCase{"SlowDragStillMoves", 10, 10, {{1, 15, 10}, {1, 15, 10}, {1, 15, 10}}, 1, 0},
                      DragCase{"RemainderCarriesOver", 0, 0, {{1, 22, 0}, {1, 8, 0}}, 2, 0},
                      DragCase{"LeftAndRightTogetherDoNotMove", 10, 10, {{3, 100, 100}}, 0, 0},
                      DragCase{"NoButtonDoesNotMove", 10, 10, {{0, 100, 100}}, 0, 0},
                      DragCase{"MiddleDoesNotMove", 10, 10, {{4, 100, 100}}, 0, 0},
                      DragCase{"GrabRoundsHalfToEven", 10.5, 11.5, {{1, 25.5, 26.5}}, 1, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Form1Test, GrabRoundsHalvesToEven)
{
    // Both halves go to the even neighbour: 10.5 down to 10 and 11.5 up to 12. Plain rounding up
    // would make the first 11.
    Box(form->Picture_Serihu).Press(platform::kLeftButton, 10.5, 11.5);
    EXPECT_EQ(form->GrabX, 10);
    EXPECT_EQ(form->GrabY, 12);
    // A press far from the first one, so that a grab by the wrong button could not go unnoticed.
    Box(form->Picture_Serihu).Press(platform::kRightButton, 99, 99);
    EXPECT_EQ(form->GrabX, 10) << "only the left button grabs";
}

TEST_F(Form1Test, RightPressOnAnyPicturePopsUpTheMenu)
{
    for (auto* box : {&form->Picture_Hito, &form->Picture_icon, &form->Picture_Serihu}) {
        Box(*box).Press(platform::kRightButton, 3, 3);
    }
    EXPECT_EQ(Menu().popups, 3);
    // The count must stay at 3, since a left press starts a drag and opens no menu.
    Box(form->Picture_Hito).Press(platform::kLeftButton, 3, 3);
    EXPECT_EQ(Menu().popups, 3);
}

TEST_F(Form1Test, MenuOpensSettingsOrEndsTheProgram)
{
    // Items are chosen by name, not by the caption the user reads.
    Menu().Choose("Settei");
    EXPECT_EQ(settingsShown, 1);
    // Checked between the two choices, so that the end can only come from the second.
    EXPECT_FALSE(toolkit.Ended());
    Menu().Choose("Quit");
    EXPECT_TRUE(toolkit.Ended());
    EXPECT_EQ(toolkit.ExitStatus(), 0);
}

TEST_F(Form1Test, ClosingTheWindowEndsTheProgramCleanly)
{
    Window().RequestClose();
    EXPECT_TRUE(toolkit.Ended());
    EXPECT_EQ(toolkit.ExitStatus(), 0);
}

TEST_F(Form1Test, OnlyFileDropsOnTheBalloonAddAnEntry)
{
    Box(form->Picture_Hito).Drop({true, {"/a/on-her.lnk"}});
    Box(form->Picture_icon).Drop({true, {"/a/on-the-board.lnk"}});
    // The right place, but the drop carries no files.
    Box(form->Picture_Serihu).Drop({false, {}});
    // One check covers the three drops above: two with a file on the wrong picture, one without
    // files on the right one.
    EXPECT_EQ(addEntryShown, 0);
    EXPECT_EQ(module.DroppedPath, "");

    // Two files in one drop open the dialog once, and the first path is the one kept.
    Box(form->Picture_Serihu).Drop({true, {"/a/first.lnk", "/a/second.lnk"}});
    EXPECT_EQ(addEntryShown, 1);
    EXPECT_EQ(module.DroppedPath, "/a/first.lnk");
}

}  // namespace
