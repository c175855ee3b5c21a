// Cost of resolving a dropped shortcut: a typical shell link read from memory,
// a long one (deep folders, many extra blocks), and the whole Linux reader on a file.
#include <benchmark/benchmark.h>

#include <span>

#include "ShellLinkWriter.h"
#include "TempDir.h"
#include "linux/LinuxServices.h"
#include "ShellLink.h"

namespace {

using namespace linktest;

// The item list goes from the root through the drive and two folders to the program, with a short
// and a long name for each entry below the drive. The link info, working directory and icon
// location are filled in as well.
Bytes TypicalLink()
{
    LinkParts parts;
    parts.items = std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("PROGRA~1", "Program Files"),
                                    FileEntry("APP~1", "アプリ"), FileEntry("APP~1.EXE", "アプリ.exe", false)};
    parts.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Program Files\\App\\app.exe")};
    parts.workingDirectory = "C:\\Program Files\\App";
    parts.iconLocation = "C:\\Program Files\\App\\app.exe";
    parts.extraBlocks = {EnvironmentBlock("%ProgramFiles%\\App\\app.exe", "%ProgramFiles%\\アプリ\\app.exe"),
                        OtherBlock(0xA0000003, 88)};
    return WriteLink(parts).bytes;
}

// Holds 102 items, the root and drive plus 100 folders, and then 100 extra blocks. Unlike the
// typical link it sets no link info, working directory or icon location.
Bytes LongLink()
{
    LinkParts parts;
    std::vector<Bytes> items{ComputerRoot(), Drive("C:\\")};
    for (int i = 0; i < 100; ++i) {
        items.push_back(FileEntry("FOLDER~" + std::to_string(i), "フォルダー " + std::to_string(i)));
    }
    parts.items = items;
    for (int i = 0; i < 100; ++i) {
        parts.extraBlocks.push_back(OtherBlock(0xA0000009, 200));
    }
    return WriteLink(parts).bytes;
}

// The view only points into the caller's bytes, so no copy is timed. The callers pass a temporary,
// which lives until this call returns.
void ReadLink(benchmark::State& state, const Bytes& bytes)
{
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(formats::ReadShellLink(view));
    }
    // Turns the result into bytes per second, which lets links of different lengths be compared.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_ReadTypicalLink(benchmark::State& state) { ReadLink(state, TypicalLink()); }
void BM_ReadLongLink(benchmark::State& state) { ReadLink(state, LongLink()); }

void BM_ResolveLinkFileOnLinux(benchmark::State& state)
{
    testsupport::TempDir dir;
    const auto path = dir.Path() / "app.lnk";
    // Written once, before the loop, so that the passes time Resolve and the conversion of the
    // path, not the making of the link.
    testsupport::WriteFile(path, TypicalLink());
    const auto reader = platform::MakeLinuxShortcutReader();
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader->Resolve(path.string()));
    }
}

BENCHMARK(BM_ReadTypicalLink);
BENCHMARK(BM_ReadLongLink);
BENCHMARK(BM_ResolveLinkFileOnLinux);

}  // namespace

BENCHMARK_MAIN();
