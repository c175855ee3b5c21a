// Keeping her on a screen: the placement rules, then the mascot window when
// the screens change and at start.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FakeServices.h"
#include "Form1.h"
#include "HeadlessToolkit.h"
#include "Module1.h"
#include "ScreenPlace.h"

namespace {

using platform::PixelRect;

constexpr PixelRect kBig{0, 0, 2560, 1440};
constexpr PixelRect kSmall{0, 0, 1280, 720};

// Her visible area where it stood before, the screens after a change, and
// where it must stand then.
struct PlaceCase {
    const char* name;
    std::vector<PixelRect> before;
    PixelRect area;
    std::vector<PixelRect> after;
    PixelRect placed;
};

class PlaceCases : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceCases, LandWholeOnAScreenKeepingTheOffsetToTheNearestEdges)
{
    const PlaceCase& c = GetParam();
    const auto before = mascot::ScreenOf(c.before, c.area);
    ASSERT_TRUE(before);
    const mascot::EdgeOffsets offsets = mascot::OffsetsOn(*before, c.area);
    const auto screen = mascot::ScreenOf(c.after, c.area);
    ASSERT_TRUE(screen);
    const PixelRect placed = mascot::OnAScreen(c.after, c.area) ? c.area : mascot::PlaceOn(*screen, c.area, offsets);
    EXPECT_EQ(placed, c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceCases,
    ::testing::Values(
        // 40 px from the right and 30 px from the bottom of the big screen: so on the small one.
        PlaceCase{"ShrunkNearTheBottomRight", {kBig}, {2303, 1209, 217, 201}, {kSmall}, {1023, 489, 217, 201}},
        // Near the left edge, below the middle: the left and bottom offsets are kept.
        PlaceCase{"ShrunkNearTheLeft", {kBig}, {12, 1000, 217, 201}, {kSmall}, {12, 720 - 201 - 239, 217, 201}},
        PlaceCase{"StillWholeOnTheScreenStays", {kBig}, {100, 100, 217, 201}, {kSmall}, {100, 100, 217, 201}},
        // The right monitor is unplugged: she goes to the left one, 50 px from its right edge.
        PlaceCase{"MonitorUnplugged", {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, {3573, 50, 217, 201},
                  {{0, 0, 1920, 1080}}, {1653, 50, 217, 201}},
        // A screen smaller than she is: her top-left corner shows.
        PlaceCase{"ScreenSmallerThanHer", {kBig}, {2000, 1000, 217, 201}, {{0, 0, 200, 150}}, {0, 0, 217, 201}},
        // A panel took the top 30 px of the work area.
        PlaceCase{"WorkAreaBelowAPanel", {kBig}, {500, 5, 217, 201}, {{0, 30, 2560, 1410}}, {500, 35, 217, 201}}),
    [](const auto& test) { return std::string(test.param.name); });

class KeptOnScreen : public ::testing::Test, protected platform::headless::FakeSystem {
protected:
    KeptOnScreen()
    {
        toolkit.screens = {kBig};
        form = std::make_unique<mascot::Form1>(toolkit, module, mascot::Form1::Actions{});
    }
    platform::Form& Window() { return form->Window(); }

    platform::headless::HeadlessToolkit toolkit;
    launcher::Module1 module{{toolkit, keys, clock, narrow, *codePage932, icons, starter, commands, changes, "."}};
    std::unique_ptr<mascot::Form1> form;
};

TEST_F(KeptOnScreen, AfterTheScreenShrinksSheStandsAsFarFromItsEdgesAsBefore)
{
    Window().Move(2300, 1200);
    toolkit.ProcessEvents();
    toolkit.ChangeScreens({kSmall});
    // Her visible area (217 x 201 at the client's top-left) was 43 px from the
    // right edge and 39 px from the bottom.
    EXPECT_EQ(Window().Left(), 1280 - 43 - 217);
    EXPECT_EQ(Window().Top(), 720 - 39 - 201);
}

TEST_F(KeptOnScreen, AtStartSheIsMovedOntoTheScreen)
{
    Window().Move(-150, 2000);  // where a system might put her
    toolkit.ProcessEvents();
    EXPECT_EQ(Window().Left(), 0);
    EXPECT_EQ(Window().Top(), 1440 - 201);
}

TEST_F(KeptOnScreen, WithoutScreensSheStaysWhereSheIs)
{
    toolkit.ProcessEvents();
    Window().Move(5000, 5000);
    toolkit.ChangeScreens({});
    EXPECT_EQ(Window().Left(), 5000);
}

}  // namespace
