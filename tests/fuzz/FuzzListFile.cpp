// Arbitrary bytes as the launch list file: reading it must give lines without
// line ends, in UTF-8, at most as many as asked for.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ListFile.h"
#include "linux/LinuxServices.h"
#include "Utf8.h"

namespace {

// The file each input is written to (one per fuzzing process), removed after each input.
const std::string& ListPath()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr ? tmp : "/tmp") + "/mascot-fuzz-list-" + std::to_string(getpid()) + ".ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool localeSet = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    static_cast<void>(localeSet);
    const std::string& path = ListPath();
    static const auto narrow = platform::MakeLocaleNarrowText();
    static const auto codePage932 = platform::MakeCodePageText(932);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    constexpr std::size_t kMaxLines = 16;
    std::vector<std::string> lines;
    const bool read = launcher::ReadListFile(path, {*narrow, *codePage932}, lines, kMaxLines);
    static_cast<void>(std::remove(path.c_str()));
    if (!read) {
        std::abort();
    }
    if (lines.size() > kMaxLines) {
        std::abort();
    }
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos || formats::utf8::Sanitize(line) != line) {
            std::abort();
        }
    }
    return 0;
}
