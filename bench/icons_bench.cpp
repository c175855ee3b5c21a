// Cost of reading icons: decoding from program bytes, a large program read by
// offsets against read whole, and the Linux icon source
// over many refreshes of the same path and of different paths. The rss_growth_kb
// counter is the growth of the resident set over the measured loop, so it shows
// whether the cache grows without bound.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "IconFiles.h"
#include "TempDir.h"
#include "linux/IconSearch.h"
#include "IconReader.h"
#include "RegularFile.h"
#include "RegularFileSource.h"

namespace {

long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

std::string ProgramWithIcons()
{
    const auto picture = [](int x, int y) { return (x + y) % 2 == 0 ? 0xFF3366CCu : 0x00000000u; };
    const auto small = iconfiles::Bitmap(16, 16, 32, picture);
    const auto exact = iconfiles::Bitmap(32, 32, 32, picture);
    const auto large = iconfiles::Bitmap(48, 48, 32, picture);
    return iconfiles::WritePe({{3, 1, {}, small},
                               {3, 2, {}, exact},
                               {3, 3, {}, large},
                               {14, 1, {}, iconfiles::IconGroup({{1, small}, {2, exact}, {3, large}})}})
        .bytes;
}

void BM_ReadFirstIconFromProgram(benchmark::State& state)
{
    const std::string file = ProgramWithIcons();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(formats::ReadFirstIcon(bytes));
    }
}
BENCHMARK(BM_ReadFirstIconFromProgram);

void BM_ReadAndScaleFromLargerImage(benchmark::State& state)
{
    const std::string file = iconfiles::IcoFile({iconfiles::Bitmap(256, 256, 32, [](int x, int) { return 0xFF000000u | static_cast<std::uint32_t>(x); })});
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(formats::ReadFirstIcon(bytes));
    }
}
BENCHMARK(BM_ReadAndScaleFromLargerImage);

// Files built to make the reader work, beside the plain program above: each
// should cost about as little.
void ReadHostile(benchmark::State& state, const iconfiles::Bytes& file)
{
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(formats::ReadFirstIcon(bytes));
    }
}

void BM_HostileIcoOneImage65535Entries(benchmark::State& state) { ReadHostile(state, iconfiles::IcoOfOneUndecodableImage(65535)); }
BENCHMARK(BM_HostileIcoOneImage65535Entries)->Unit(benchmark::kMillisecond);

void BM_HostileIco65535Images(benchmark::State& state) { ReadHostile(state, iconfiles::IcoOfManyUndecodableImages(65535)); }
BENCHMARK(BM_HostileIco65535Images)->Unit(benchmark::kMillisecond);

void BM_HostileProgram65535Icons(benchmark::State& state) { ReadHostile(state, iconfiles::ProgramWithManyIcons(65535)); }
BENCHMARK(BM_HostileProgram65535Icons)->Unit(benchmark::kMillisecond);

// The icon of a large program, read by offsets (as the icon lookup does) and,
// for reference, with the whole file read first. The program is `range(0)` MB:
// the plain program above, then zeros (a sparse file, read from the page cache).
class LargeProgram {
public:
    explicit LargeProgram(std::int64_t megabytes) : path_((dir_.Path() / "large.exe").string())
    {
        testsupport::WriteFile(path_, ProgramWithIcons());
        std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(megabytes) << 20);
    }
    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    testsupport::TempDir dir_;
    std::string path_;
};

void IconByOffsets(benchmark::State& state, const std::string& path)
{
    std::uint64_t bytesRead = 0;
    for (auto _ : state) {
        platform::RegularFileSource file(path, 32 << 20);
        if (!formats::ReadFirstIcon(file)) {
            state.SkipWithError("no icon");
            return;
        }
        bytesRead = file.BytesRead();
    }
    state.counters["bytes_read"] = static_cast<double>(bytesRead);
}

void IconReadWhole(benchmark::State& state, const std::string& path)
{
    std::uint64_t bytesRead = 0;
    for (auto _ : state) {
        const platform::FileRead whole = platform::ReadRegularFile(path, 256 << 20);
        if (!formats::ReadFirstIcon(whole.bytes)) {
            state.SkipWithError("no icon");
            return;
        }
        bytesRead = whole.bytes.size();
    }
    state.counters["bytes_read"] = static_cast<double>(bytesRead);
}

void BM_LargeProgramIconByOffsets(benchmark::State& state) { IconByOffsets(state, LargeProgram(state.range(0)).Path()); }
BENCHMARK(BM_LargeProgramIconByOffsets)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LargeProgramIconReadWhole(benchmark::State& state) { IconReadWhole(state, LargeProgram(state.range(0)).Path()); }
BENCHMARK(BM_LargeProgramIconReadWhole)->Arg(200)->Unit(benchmark::kMillisecond);

// Wine's shell32.dll (14 MB here), when Wine is installed.
const std::string kShell32 = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll";
void BM_Shell32IconByOffsets(benchmark::State& state) { IconByOffsets(state, kShell32); }
BENCHMARK(BM_Shell32IconByOffsets)->Unit(benchmark::kMillisecond);
void BM_Shell32IconReadWhole(benchmark::State& state) { IconReadWhole(state, kShell32); }
BENCHMARK(BM_Shell32IconReadWhole)->Unit(benchmark::kMillisecond);

// A folder of `count` Windows programs with icons; the source looks nowhere else.
class ProgramFolder {
public:
    explicit ProgramFolder(int count)
    {
        const std::string file = ProgramWithIcons();
        for (int i = 0; i < count; ++i) {
            paths_.push_back((dir_.Path() / ("program" + std::to_string(i) + ".exe")).string());
            testsupport::WriteFile(paths_.back(), file);
        }
        folders_.applications = {(dir_.Path() / "applications").string()};
        folders_.searchPath = (dir_.Path() / "bin").string();
    }
    [[nodiscard]] const std::vector<std::string>& Paths() const { return paths_; }
    [[nodiscard]] const platform::IconSearchFolders& Folders() const { return folders_; }

private:
    testsupport::TempDir dir_;
    std::vector<std::string> paths_;
    platform::IconSearchFolders folders_;
};

// 10,000 refreshes per iteration, over `range(0)` different paths.
void BM_TenThousandRefreshes(benchmark::State& state)
{
    const ProgramFolder folder(static_cast<int>(state.range(0)));
    const auto& paths = folder.Paths();
    auto icons = platform::MakeLinuxIconSource(folder.Folders());
    for (const auto& path : paths) {
        benchmark::DoNotOptimize(icons->FirstIcon(path));  // warm up once per path
    }
    const long before = ResidentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            benchmark::DoNotOptimize(icons->FirstIcon(paths[static_cast<std::size_t>(i) % paths.size()]));
        }
    }
    state.counters["rss_growth_kb"] = static_cast<double>(ResidentKilobytes() - before);
}
BENCHMARK(BM_TenThousandRefreshes)->Arg(1)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

// The system's own desktop entries and icon theme, for a program found on PATH.
void BM_SystemProgramIcon(benchmark::State& state)
{
    for (auto _ : state) {
        auto icons = platform::MakeLinuxIconSource(platform::IconSearchFolders::FromEnvironment());
        benchmark::DoNotOptimize(icons->FirstIcon("xterm"));
    }
}
BENCHMARK(BM_SystemProgramIcon)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
