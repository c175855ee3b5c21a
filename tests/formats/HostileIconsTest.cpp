// Icon files built to make the reader work: finding their icon stays cheap.
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <vector>

#include "IconFiles.h"
#include "IconReader.h"

namespace {

// Generous for a sanitizer build on a busy machine; an optimised build takes a
// few milliseconds for each of these files.
constexpr std::chrono::milliseconds kBound{500};

struct Hostile {
    const char* name;
    iconfiles::Bytes (*build)();
    bool hasIcon;
};

const Hostile kHostile[] = {
    {"IcoOf65535EntriesOfOneUndecodableImage", [] { return iconfiles::IcoOfOneUndecodableImage(65535); }, false},
    {"IcoOf65535DifferentUndecodableImages", [] { return iconfiles::IcoOfManyUndecodableImages(65535); }, false},
    {"ProgramWith65535Icons", [] { return iconfiles::ProgramWithManyIcons(65535); }, true},
};

class HostileIcons : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileIcons, AreReadInBoundedTime)
{
    const iconfiles::Bytes file = GetParam().build();
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const auto start = std::chrono::steady_clock::now();
    const auto icon = formats::ReadFirstIcon(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(icon.has_value(), GetParam().hasIcon);
    EXPECT_LT(took, kBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileIcons, ::testing::ValuesIn(kHostile),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
