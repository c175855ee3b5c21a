// The settings dialog opened while something that is no list stands in the list
// file's place: it opens at once, its list empty, and says what is there.
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "HostileFiles.h"

namespace dialogtest {
namespace {

class HostileListInSettings : public DialogTest, public ::testing::WithParamInterface<testsupport::HostileFile> {};

TEST_P(HostileListInSettings, OpensWithAnEmptyListAndSaysWhatIsThere)
{
    StartWithThreeEntries();
    As<HeadlessButton>(settings.Get().Command3).Click();  // the dialog start-up made is gone
    Settle();
    const auto list = DataFile("Data00.ini");
    std::filesystem::remove(list);
    if (!GetParam().make(list)) {
        GTEST_SKIP() << "cannot make it here";
    }

    dialogs::Form3& dialog = settings.Get();
    dialog.Show();

    EXPECT_EQ(dialog.List1->ItemCount(), 0);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_NE(Notices()[0].find(list.string()), std::string::npos) << Notices()[0];
    EXPECT_NE(Notices()[0].find(GetParam().says), std::string::npos) << Notices()[0];
}

INSTANTIATE_TEST_SUITE_P(Files, HostileListInSettings, ::testing::ValuesIn(testsupport::HostileFiles()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace dialogtest
