// The Qt toolkit's colour-keyed window on Qt's offscreen platform: what one
// shape rebuild costs, and what a pass of the main loop costs when it sets
// everything to what it is already (which must rebuild nothing).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "QtToolkit.h"
#include "SystemServices.h"

namespace {

using namespace platform;

image::Image Filled(int width, int height, image::Rgb colour)
{
    image::Image image{width, height, {}};
    image.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), image::OpaquePixel(colour));
    return image;
}

// The mascot window's layout: a balloon with green corners, the marker on it,
// the character with her icon box, on a green background cut to 217 x 201.
struct Mascot {
    explicit Mascot(Toolkit& toolkit)
        : balloonPicture(Filled(144, 192, {255, 202, 136})), characterPicture(Filled(66, 128, {30, 30, 80}))
    {
        for (int i = 0; i < 144 * 20; ++i) {
            balloonPicture.argb[static_cast<std::size_t>(i)] = image::OpaquePixel(image::kTransparentGreen);
        }
        form = toolkit.CreateForm({"Form1", 227, 205, BorderStyle::FixedSingle, false, false, image::kTransparentGreen});
        character = form->AddPictureBox({{144, 64, 66, 128}, {255, 255, 255}, false, true, true, &characterPicture});
        icon = character->AddPictureBox({{18, 79, 32, 32}, {130, 50, 15}, false, false, true});
        balloon = form->AddPictureBox({{0, 0, 144, 192}, {255, 255, 255}, false, true, true, &balloonPicture});
        marker = balloon->AddShape({{10, 32, 8, 8}, {255, 128, 255}});
        form->SetTransparentColour(image::kTransparentGreen);
        form->KeepOnlyClientRect({0, 0, 217, 201});
        balloon->SetFontSize(10);
        balloon->PrintText(25, 12, "お選びください");
        form->Show();
        toolkit.ProcessEvents();
    }

    image::Image balloonPicture;
    image::Image characterPicture;
    std::unique_ptr<Form> form;
    std::unique_ptr<PictureBox> character;
    std::unique_ptr<PictureBox> icon;
    std::unique_ptr<PictureBox> balloon;
    std::unique_ptr<Shape> marker;
};

std::unique_ptr<Toolkit> OffscreenToolkit()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "qt_shape_bench";
    static char* argv[] = {name, nullptr};
    return CreateToolkit(argc, argv);
}

// Toolkits share one QApplication, which must live as long as the program.
Toolkit& SharedToolkit()
{
    static std::unique_ptr<Toolkit> toolkit = OffscreenToolkit();
    return *toolkit;
}

std::uint64_t Rebuilds() { return static_cast<qt::QtToolkit&>(SharedToolkit()).MaskRebuilds(); }

// The marker moves a row: one rebuild per pass.
void BM_ShapeRebuildAfterMarkerMove(benchmark::State& state)
{
    Toolkit& toolkit = SharedToolkit();
    Mascot mascot(toolkit);
    const std::uint64_t before = Rebuilds();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 10;
        mascot.marker->Move(10, 32 + 15 * row);
        toolkit.ProcessEvents();
    }
    state.counters["rebuilds_per_pass"] =
        benchmark::Counter(static_cast<double>(Rebuilds() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ShapeRebuildAfterMarkerMove);

// A pass of the main loop with the balloon shown: everything is set to what it is.
void BM_UnchangedPass(benchmark::State& state)
{
    Toolkit& toolkit = SharedToolkit();
    Mascot mascot(toolkit);
    const image::Image samePicture = mascot.characterPicture;
    const std::uint64_t before = Rebuilds();
    for (auto _ : state) {
        mascot.balloon->SetVisible(true);
        mascot.icon->SetVisible(true);
        mascot.character->Move(144, 64);
        mascot.character->SetPicture(samePicture);
        toolkit.ProcessEvents();
    }
    state.counters["rebuilds"] = benchmark::Counter(static_cast<double>(Rebuilds() - before));
}
BENCHMARK(BM_UnchangedPass);

}  // namespace

BENCHMARK_MAIN();
