// Arbitrary bytes as the launch list file: reading it must give lines without
// line ends, in UTF-8, at most as many as asked for; appending a line either
// leaves the file as it was or gives the old lines followed by the new one.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool localeSet = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    static_cast<void>(localeSet);
    const std::string& path = ListPath();
    static const auto narrow = platform::MakeLocaleNarrowText();
    static const auto codePage932 = platform::MakeCodePageText(932);
    const launcher::ListTexts texts{*narrow, *codePage932};
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    constexpr std::size_t kMaxLines = 16;
    std::vector<std::string> lines;
    if (!launcher::ReadListFile(path, texts, lines, kMaxLines) || lines.size() > kMaxLines) {
        std::abort();
    }
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos || formats::utf8::Sanitize(line) != line) {
            std::abort();
        }
    }

    const std::string added = "C:\\表示\\ソ.exe";
    const launcher::AppendOutcome outcome = launcher::AppendListLine(path, added, texts);
    const std::string after = Contents(path);
    static_cast<void>(std::remove(path.c_str()));
    if (!outcome.appended) {
        if (after != bytes || outcome.problem.empty()) {
            std::abort();
        }
        return 0;
    }
    std::vector<std::string> expected = launcher::DecodeListLines(bytes, texts, std::string::npos);
    expected.push_back(added);
    if (after.compare(0, bytes.size(), bytes) != 0 ||
        launcher::DecodeListLines(after, texts, std::string::npos) != expected) {
        std::abort();
    }
    return 0;
}
