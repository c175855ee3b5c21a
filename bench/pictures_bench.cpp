// What the character pictures cost the main loop: every pass loads T_1 or T_2,
// so an unchanged file must cost nothing where changes are notified, and a
// stat, not a decode, where they are not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Bmp.h"
#include "FakeServices.h"
#include "PictureCache.h"

namespace {

namespace fs = std::filesystem;

// A 66 x 128 picture of the size of T_1.bmp, written to a fresh folder.
class PictureOnDisk {
public:
    PictureOnDisk()
    {
        std::random_device seed;
        folder_ = fs::temp_directory_path() / ("mascot-bench-" + std::to_string(seed()));
        fs::create_directories(folder_);
        path_ = (folder_ / "T_1.bmp").string();
        const std::vector<std::uint8_t> bytes = Bytes();
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~PictureOnDisk()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    PictureOnDisk(const PictureOnDisk&) = delete;
    PictureOnDisk& operator=(const PictureOnDisk&) = delete;

    [[nodiscard]] const std::string& Path() const { return path_; }

    static std::vector<std::uint8_t> Bytes()
    {
        // 8 bits, 256-colour palette, bottom-up: the layout the build draws.
        const int width = 66, height = 128, stride = 68;
        std::vector<std::uint8_t> b(54 + 1024 + static_cast<std::size_t>(stride * height), 0);
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        };
        b[0] = 'B', b[1] = 'M';
        put32(2, static_cast<std::uint32_t>(b.size()));
        put32(10, 54 + 1024);
        put32(14, 40);
        put32(18, width);
        put32(22, height);
        b[26] = 1, b[28] = 8;
        for (std::size_t i = 54 + 1024; i < b.size(); ++i) {
            b[i] = static_cast<std::uint8_t>(i * 31);
        }
        return b;
    }

private:
    fs::path folder_;
    std::string path_;
};

void BM_DecodeCharacterBmp(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = PictureOnDisk::Bytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(formats::DecodeBmp(bytes));
    }
}
BENCHMARK(BM_DecodeCharacterBmp);

// One pass of the loop with the picture unchanged on disk: arg 0 without
// notification just after it was written (it is read and compared), arg 1
// without notification once it has settled (a stat), arg 2 with notification.
void BM_LoadUnchangedPicture(benchmark::State& state)
{
    const PictureOnDisk picture;
    platform::headless::FakeFileChanges changes;
    changes.notifies = state.range(0) == 2;
    launcher::PictureCache files(changes);
    if (state.range(0) == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    (void)files.Load(picture.Path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.Load(picture.Path()));
    }
    state.counters["reads"] = static_cast<double>(files.Reads());
    state.counters["decodes"] = static_cast<double>(files.Decodes());
}
BENCHMARK(BM_LoadUnchangedPicture)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
