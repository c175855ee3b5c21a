// The icon reader reads a file by offsets: a program or icon file of any size
// costs its headers, directories and the images it decodes, and no field of the
// file can make it read more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CountingSource.h"
#include "IconFiles.h"
#include "IconReader.h"

namespace {

using iconfiles::Bytes;
using iconfiles::SolidBitmap;
using testsupport::CountingSource;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

iconfiles::PeFile Program(bool pe32Plus = false)
{
    const Bytes small = SolidBitmap(16, 32, kRed);
    const Bytes exact = SolidBitmap(32, 32, kGreen);
    const Bytes large = SolidBitmap(48, 32, kRed);
    return iconfiles::WritePe({{3, 1, {}, small}, {3, 2, {}, exact}, {3, 3, {}, large},
                               {14, 1, {}, iconfiles::IconGroup({{1, small}, {2, exact}, {3, large}})}},
                              pe32Plus);
}

Bytes Ico() { return iconfiles::IcoFile({SolidBitmap(16, 32, kRed), SolidBitmap(32, 32, kGreen), SolidBitmap(48, 32, kRed)}); }

struct OffsetCase {
    const char* name;
    Bytes (*build)();
    std::uint64_t size;  // the file's size: zeros after the bytes
    std::uint32_t centre;
};

const OffsetCase kOffsetCases[] = {
    {"ProgramOf1GB", [] { return Program().bytes; }, kGigabyte, kGreen},
    {"Pe32PlusProgramOf1GB", [] { return Program(true).bytes; }, kGigabyte, kGreen},
    {"IcoOf1GB", Ico, kGigabyte, kGreen},
    // The 32x32 entry claims 3 GB, which the file holds: too large an image to
    // read, so the next best is taken.
    {"IcoEntryClaiming3GB",
     [] {
         Bytes ico = Ico();
         iconfiles::Set32(ico, 6 + 16 + 8, 3u << 30);
         return ico;
     },
     5 * kGigabyte, 0xFFFF0000},
    // The group and its section claim 4 GB: only the directory's entries are read.
    {"ProgramGroupClaiming4GB",
     [] {
         iconfiles::PeFile pe = Program();
         iconfiles::Set32(pe.bytes, pe.sectionTable + 16, 0xFFFFF000u);
         iconfiles::Set32(pe.bytes, pe.dataEntry.back() + 4, 0xFFFF0000u);
         return pe.bytes;
     },
     5 * kGigabyte, kGreen},
};

class IconByOffsets : public testing::TestWithParam<OffsetCase> {};

TEST_P(IconByOffsets, ReadsAFewKilobytesWhateverTheFileSize)
{
    const OffsetCase& c = GetParam();
    CountingSource file(c.build(), c.size);
    const auto icon = formats::ReadFirstIcon(file);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->At(16, 16), c.centre);
    EXPECT_LE(file.BytesRead(), 64u * 1024) << file.Reads() << " reads";
}

INSTANTIATE_TEST_SUITE_P(Files, IconByOffsets, testing::ValuesIn(kOffsetCases), [](const auto& test) { return std::string(test.param.name); });

// A source that stops reading part way (a file cut or failing while it is read,
// or the reads of a lookup used up): no icon, or the right one, and never a
// read past where it stopped.
TEST(IconByOffsets, ASourceThatStopsReadingGivesNoIconOrTheRightOne)
{
    for (const Bytes& bytes : {Program().bytes, Ico()}) {
        CountingSource whole(bytes);
        ASSERT_TRUE(formats::ReadFirstIcon(whole).has_value());
        bool sawNone = false;
        for (std::uint64_t budget = 0; budget <= whole.BytesRead(); budget += 61) {
            CountingSource file(bytes, 0, budget);
            const auto icon = formats::ReadFirstIcon(file);
            sawNone = sawNone || !icon;
            if (icon) {
                EXPECT_EQ(icon->At(16, 16), kGreen) << "budget " << budget;
            }
            EXPECT_LE(file.BytesRead(), budget);
        }
        EXPECT_TRUE(sawNone);
    }
}

}  // namespace
