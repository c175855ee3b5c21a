// A list file that is no list: start-up stops at once with a message that
// names the file and says what is there, instead of waiting or filling memory.
#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "LauncherFixture.h"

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
    } catch (const launcher::StartupError& error) {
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
    } catch (const launcher::StartupError& error) {
        EXPECT_NE(std::string(error.what()).find("上限 4 MB"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace launchertest
