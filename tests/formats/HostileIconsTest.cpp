// Icon files built to make the reader work: finding their icon stays cheap, in
// time and in the bytes read of the file.
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <vector>

#include "CountingSource.h"
#include "IconFiles.h"
#include "IconReader.h"

namespace {

// Generous for a sanitizer build on a busy machine; an optimised build takes a
// few milliseconds for each of these files.
constexpr std::chrono::milliseconds kBound{500};

constexpr std::uint64_t kMegabyte = 1024 * 1024;

struct Hostile {
    const char* name;
    iconfiles::Bytes (*build)();
    bool hasIcon;
    std::uint64_t mostBytesRead;  // one 4 MB image is read for each failure
};

const Hostile kHostile[] = {
    {"IcoOf65535EntriesOfOneUndecodableImage", [] { return iconfiles::IcoOfOneUndecodableImage(65535); }, false, 5 * kMegabyte},
    {"IcoOf65535DifferentUndecodableImages", [] { return iconfiles::IcoOfManyUndecodableImages(65535); }, false, 13 * kMegabyte},
    {"ProgramWith65535Icons", [] { return iconfiles::ProgramWithManyIcons(65535); }, true, kMegabyte / 4},
};

class HostileIcons : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileIcons, AreReadInBoundedTime)
{
    const iconfiles::Bytes bytes = GetParam().build();
    testsupport::CountingSource file(bytes);
    const auto start = std::chrono::steady_clock::now();
    const auto icon = formats::ReadFirstIcon(file);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(icon.has_value(), GetParam().hasIcon);
    EXPECT_LT(took, kBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_LE(file.BytesRead(), GetParam().mostBytesRead) << file.BytesRead() << " of " << bytes.size() << " bytes, in " << file.Reads() << " reads";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileIcons, ::testing::ValuesIn(kHostile),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
