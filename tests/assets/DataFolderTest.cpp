/*
 * Checks the launch lists and pictures that go with the program, and the CMake script that puts a
 * list in place. The sample lists are read as raw bytes and split strictly at CR LF, so a wrong
 * line end shows up as a failure instead of being normalised away. The script tests run CMake as a
 * child process on a temporary folder of their own and compare the bytes it leaves there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "PictureChecks.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    const std::vector<std::uint8_t> bytes = assettest::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// For "a\r\nb\r\n" the ends are found at 1 and 4 and the start moves to 3 and then 6, which is the
// size, so two lines come back. A lone CR or LF stays inside its line for the caller to detect.
// Empty text gives no lines and no failure.
std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line has no CR LF";
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Each system's sample list names programs that every installation of it has:
// enough that the ten rows scroll, every line a full path in plain ASCII (the
// same bytes in any code page), CR LF ends.
struct SampleList {
    const char* file;
    const char* folder;  // every path starts here
};

void PrintTo(const SampleList& list, std::ostream* out) { *out << list.file; }

class SampleLaunchList : public ::testing::TestWithParam<SampleList> {};

TEST_P(SampleLaunchList, HoldsTenToTwelveAsciiProgramPathsWithCrLfEnds)
{
    const std::string text = ReadText(fs::path(SAMPLE_DATA_SOURCE) / GetParam().file);
    const std::vector<std::string> lines = CrLfLines(text);
    EXPECT_GE(lines.size(), 10u);
    EXPECT_LE(lines.size(), 12u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind(GetParam().folder, 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        for (const char c : line) {
            // Where char is signed, a byte from 0x80 up is negative and fails the first
            // comparison; where it is unsigned, it fails the second.
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySystem, SampleLaunchList,
                         ::testing::Values(SampleList{"Data00.ini", "/usr/bin/"},
                                           SampleList{"windows/Data00.ini", "C:\\Windows\\"}),
                         [](const ::testing::TestParamInfo<SampleList>& list) {
                             // The index follows the order of the values above, so moving or
                             // adding a list means changing this too.
                             return std::string(list.index == 0 ? "Linux" : "Windows");
                         });

TEST(DataFolder, StandsBesideTheProgramWithBothPicturesAndAList)
{
    const fs::path folder(DATA_FOLDER);
    for (const char* name : {"T_1.bmp", "T_2.bmp", "Data00.ini"}) {
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << (folder / name);
    }
}

class CopyIfMissing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!BUILD_TOOLS_RUN_HERE) {
            GTEST_SKIP() << "the build's cmake cannot run where a cross-built test runs";
        }
    }
    CopyIfMissing()
    {
        std::random_device seed;
        folder_ = fs::temp_directory_path() / ("mascot-data-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(folder_);
    }
    ~CopyIfMissing() override
    {
        // With an error code, a failed removal is reported instead of thrown; an exception leaving
        // the destructor would end the whole test run.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    int Run(const fs::path& target) const
    {
        // CMake needs the -D definitions before -P.
        const std::string command = std::string("\"") + CMAKE_PROGRAM + "\" -DSOURCE=\"" + SAMPLE_DATA_SOURCE +
                                    "/Data00.ini\" -DTARGET=\"" + target.string() + "\" -P \"" +
                                    SAMPLE_DATA_SOURCE + "/CopyIfMissing.cmake\"";
        return std::system(command.c_str());
    }
    fs::path folder_;
};

TEST_F(CopyIfMissing, PutsTheSampleListWhereThereIsNone)
{
    const fs::path target = folder_ / "Data" / "Data00.ini";
    ASSERT_EQ(Run(target), 0);
    EXPECT_EQ(ReadText(target), ReadText(fs::path(SAMPLE_DATA_SOURCE) / "Data00.ini"));
}

TEST_F(CopyIfMissing, NeverReplacesAListTheUserEdited)
{
    const fs::path target = folder_ / "Data00.ini";
    {
        // The inner block closes the stream, so the text is on disk before the script runs.
        std::ofstream edited(target, std::ios::binary);
        edited << "/opt/mine/tool\r\n";
    }
    ASSERT_EQ(Run(target), 0);
    EXPECT_EQ(ReadText(target), "/opt/mine/tool\r\n");
}

}  // namespace
