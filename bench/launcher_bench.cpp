// Speed of the launch list and the page: loading, names and drawing a page.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "FakeServices.h"
#include "HeadlessToolkit.h"
#include "MascotView.h"
#include "Module1.h"
#include "TempDir.h"

namespace {

// Stands in for the mascot window. Its controls come from the toolkit passed in, and the icon
// hangs on the character and the marker on the balloon, so each parent has to be made before its
// child.
class BenchMascot final : public launcher::MascotView {
public:
    explicit BenchMascot(platform::Toolkit& toolkit)
    {
        window = toolkit.CreateForm({"Form1", 227, 205});
        character = window->AddPictureBox({{144, 64, 66, 128}});
        icon = character->AddPictureBox({{18, 79, 32, 32}});
        balloon = window->AddPictureBox({{0, 0, 144, 192}});
        marker = balloon->AddShape({{10, 32, 8, 8}, {255, 128, 255}});
    }
    platform::Form& Window() override { return *window; }
    platform::PictureBox& Balloon() override { return *balloon; }
    platform::PictureBox& Character() override { return *character; }
    platform::PictureBox& IconBox() override { return *icon; }
    platform::Shape& Marker() override { return *marker; }
    // Members are destroyed in reverse order of declaration, so the marker goes before the
    // balloon, the icon before the character, and the window last. Keep a parent declared above
    // its children.
    std::unique_ptr<platform::Form> window;
    std::unique_ptr<platform::PictureBox> character, icon, balloon;
    std::unique_ptr<platform::Shape> marker;
};

// The fake services handed to the module come from the base class, which is built before these
// members and destroyed after them. The module is declared last because it is given the folder's
// path and the toolkit, and so it goes first.
struct Launcher : platform::headless::FakeSystem {
    explicit Launcher(int lines)
    {
        std::string bytes;
        // Each pass adds one line ending in CRLF; pass 0 gives C:\Program Files\Vendor
        // 0\Application\program0.exe. With 0 lines the file is written empty.
        for (int i = 0; i < lines; ++i) {
            bytes += "C:\\Program Files\\Vendor " + std::to_string(i) + "\\Application\\program" + std::to_string(i) +
                     ".exe\r\n";
        }
        testsupport::WriteFile(dir.Path() / "Data" / "Data00.ini", bytes);
        module = std::make_unique<launcher::Module1>(
            launcher::LauncherServices{toolkit, keys, clock, narrow, *codePage932, icons, starter, commands, changes, dir.Str()});
    }
    testsupport::TempDir dir;
    platform::headless::HeadlessToolkit toolkit;
    std::unique_ptr<launcher::Module1> module;
};

void BM_LoadLaunchList(benchmark::State& state)
{
    Launcher launcher(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        launcher.module->LoadLaunchList("00");
        benchmark::DoNotOptimize(launcher.module->LineCount);
    }
    // Counts list lines, not loads: 10 iterations with 5000 lines report 50000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadLaunchList)->Arg(500)->Arg(5000)->Arg(32767)->Unit(benchmark::kMicrosecond);

void BM_EntryName(benchmark::State& state)
{
    // EntryName gets its path as an argument, so an empty list is enough here.
    Launcher launcher(0);
    const std::string path = "C:\\Program Files\\Vendor\\Application\\メモ帳プログラム.exe";
    for (auto _ : state) {
        benchmark::DoNotOptimize(launcher.module->EntryName(path));
    }
}
BENCHMARK(BM_EntryName);

void BM_ShowPage(benchmark::State& state)
{
    Launcher launcher(500);
    launcher.module->LoadLaunchList("00");
    // The factory below returns only a reference, so this pointer has to own the view for as long
    // as pages are drawn.
    std::unique_ptr<BenchMascot> mascot;
    // Start-up needs the pictures only from the first pass on, so it runs here as is.
    launcher.module->StartUp({[&]() -> launcher::MascotView& {
                                  mascot = std::make_unique<BenchMascot>(launcher.toolkit);
                                  return *mascot;
                              },
                              [] { return true; }, {}});
    std::int16_t start = 0;
    for (auto _ : state) {
        // Runs 1, 2, up to 489, then 0, so no two passes in a row ask for the same start. Counted
        // from 0, the last start, 489, still has 11 of the 500 lines from there on.
        start = static_cast<std::int16_t>((start + 1) % 490);
        launcher.module->ShowPage(start);
    }
}
BENCHMARK(BM_ShowPage);

}  // namespace

BENCHMARK_MAIN();
