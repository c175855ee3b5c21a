// Data files that are not what they seem: a list or a picture that is a FIFO,
// a device, a folder, a socket or far too large stops her at once with a message
// that names the file and says what is there, instead of waiting or filling
// memory; a picture file padded far past its picture costs only the picture.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "FakeServices.h"
#include "HostileFiles.h"
#include "LauncherFixture.h"
#include "PictureCache.h"
#include "TestBmp.h"

namespace launchertest {
namespace {

class HostileList : public LauncherTest, public ::testing::WithParamInterface<testsupport::HostileFile> {};

TEST_P(HostileList, StartUpStopsWithTheFileAndWhatItIs)
{
    const auto list = DataFile("Data00.ini");
    std::filesystem::create_directories(list.parent_path());
    if (!GetParam().make(list)) {
        GTEST_SKIP() << "cannot make it here";
    }
    try {
        module->LoadLaunchList("00");
        FAIL() << "the list was read";
    } catch (const launcher::ListReadError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(list.string()), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileList, ::testing::ValuesIn(testsupport::HostileFiles()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LauncherTest, AListOverItsLimitNamesTheLimit)
{
    WriteList(std::string(launcher::kMaxListBytes + 1, 'x'));
    try {
        module->LoadLaunchList("00");
        FAIL() << "the list was read";
    } catch (const launcher::ListReadError& error) {
        EXPECT_NE(std::string(error.what()).find("上限 4 MB"), std::string::npos) << error.what();
    }
}

class HostilePicture : public ::testing::TestWithParam<testsupport::HostileFile> {
protected:
    testsupport::TempDir dir;
    platform::headless::FakeFileChanges changes;
    launcher::PictureCache cache{changes};
};

TEST_P(HostilePicture, IsRefusedWithTheFileAndWhatItIs)
{
    const auto picture = dir.Path() / "T_1.bmp";
    if (!GetParam().make(picture)) {
        GTEST_SKIP() << "cannot make it here";
    }
    try {
        (void)cache.Load(picture.string());
        FAIL() << "the picture was read";
    } catch (const launcher::PictureError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find(picture.string()), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    }
}

std::vector<testsupport::HostileFile> NotPictures()
{
    std::vector<testsupport::HostileFile> files;
    for (const auto& file : testsupport::HostileFiles()) {
        if (std::string(file.name) != "HugeSparseFile") {  // see the two tests below
            files.push_back(file);
        }
    }
    return files;
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePicture, ::testing::ValuesIn(NotPictures()),
                         [](const auto& test) { return std::string(test.param.name); });

// The most memory this process has held so far, in kB.
long PeakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

TEST_F(HostilePicture, APictureFilePaddedToTwoGigabytesCostsOnlyItsPicture)
{
    const auto picture = dir.Path() / "T_1.bmp";
    testsupport::WriteFile(picture, testsupport::SolidBmp(66, 128, 10, 20, 30));
    ASSERT_EQ(::truncate(picture.c_str(), 2LL * 1024 * 1024 * 1024), 0);
    const long before = PeakMemoryKb();

    const auto image = cache.Load(picture.string());

    EXPECT_EQ(image->width, 66);
    EXPECT_EQ(image->RgbAt(0, 0), (image::Rgb{10, 20, 30}));
    EXPECT_LT(PeakMemoryKb() - before, 64 * 1024) << "kB more at the peak";
}

TEST_F(HostilePicture, AHeaderClaimingAHugePictureIsRefusedBeforeReading)
{
    std::string bytes = testsupport::SolidBmp(1, 1, 0, 0, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    put32(18, 8000);  // width
    put32(22, 8000);  // height: 192 MB of pixels
    const auto picture = dir.Path() / "T_1.bmp";
    testsupport::WriteFile(picture, bytes);
    try {
        (void)cache.Load(picture.string());
        FAIL() << "the picture was read";
    } catch (const launcher::PictureError& error) {
        EXPECT_NE(std::string(error.what()).find("上限 8 MB"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace launchertest
