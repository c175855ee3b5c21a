// Arbitrary bytes as a dropped file, given to the whole Linux shortcut reader
// under a shell link name and under a desktop entry name: it must answer, and
// give UTF-8 text.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "linux/LinuxServices.h"
#include "Utf8.h"

namespace {

// The two files each input is written to (one pair per fuzzing process), removed after each input.
const std::string& BasePath()
{
    static const std::string base = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr ? tmp : "/tmp") + "/mascot-fuzz-shortcut-" + std::to_string(getpid());
    }();
    return base;
}

const std::string& LinkPath()
{
    static const std::string path = BasePath() + ".lnk";
    return path;
}

const std::string& EntryPath()
{
    static const std::string path = BasePath() + ".desktop";
    return path;
}

void Check(platform::ShortcutReader& reader, const std::string& path, const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const platform::ShortcutResult result = reader.Resolve(path);
    static_cast<void>(std::remove(path.c_str()));
    using Kind = platform::ShortcutResult::Kind;
    if ((result.kind == Kind::Target) == result.target.empty() || (result.kind == Kind::Damaged) == result.error.empty()) {
        std::abort();
    }
    if (formats::utf8::Sanitize(result.target) != result.target || formats::utf8::Sanitize(result.error) != result.error) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto reader = platform::MakeLinuxShortcutReader();
    Check(*reader, LinkPath(), data, size);
    Check(*reader, EntryPath(), data, size);
    return 0;
}
