// The settings dialog: the always-on-top setting it holds and applies, its life
// from start-up through FormInstance, and its list of entry names.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace dialogtest {
namespace {

namespace fs = std::filesystem;

class Form3Test : public DialogTest {
protected:
    Form3Test() { StartWithThreeEntries(); }

    [[nodiscard]] static std::vector<std::string> Items(const dialogs::Form3& dialog)
    {
        std::vector<std::string> items;
        for (const HeadlessListBox::Entry& entry : As<HeadlessListBox>(dialog.List1).items) {
            items.push_back(entry.text);
        }
        return items;
    }
    [[nodiscard]] static std::vector<std::string> Names(int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(EntryNameOf(i));
        }
        return names;
    }
    // What the context menu's 設定 does.
    dialogs::Form3& ShowSettings()
    {
        dialogs::Form3& dialog = settings.Get();
        dialog.Show();
        return dialog;
    }
    void ExpectClosed()
    {
        EXPECT_FALSE(settings.Loaded());
        Settle();
        EXPECT_EQ(toolkit.FindForm("設定"), nullptr);
    }
};

TEST_F(Form3Test, WindowAndControlsFollowTheDesign)
{
    dialogs::Form3& dialog = settings.Get();
    const HeadlessForm& window = WindowOf(dialog);
    EXPECT_EQ(window.design.caption, "設定");
    EXPECT_EQ(window.ClientWidth(), 320);
    EXPECT_EQ(window.ClientHeight(), 111);
    EXPECT_EQ(window.design.border, platform::BorderStyle::FixedSingle);
    EXPECT_FALSE(window.design.minButton);
    EXPECT_FALSE(window.design.maxButton);

    ExpectDesign(dialog, Form3Design(),
                 {{"form", &window.children},
                  {"Frame2", &As<HeadlessFrame>(dialog.Frame2).children},
                  {"Frame1", &As<HeadlessFrame>(dialog.Frame1).children}},
                 "Check1");
    // The removal section lies wholly below the client area.
    EXPECT_GE(dialog.Frame1->Top(), window.ClientHeight());
}

TEST_F(Form3Test, StartUpCreatesItHiddenCheckedAndMakesTheMascotTopmost)
{
    ASSERT_TRUE(settings.Loaded());
    const dialogs::Form3& dialog = *settings.Peek();
    EXPECT_FALSE(settings.Peek()->Window().Shown());
    EXPECT_TRUE(dialog.Check1->Checked());
    EXPECT_TRUE(dialog.AlwaysOnTop());
    EXPECT_TRUE(Items(dialog).empty()) << "List1 is filled when it can first be seen";
    ASSERT_EQ(toolkit.alwaysOnTop.size(), 1u);
    EXPECT_EQ(toolkit.alwaysOnTop[0].form, &mascot->Window());
    EXPECT_TRUE(toolkit.alwaysOnTop[0].on);
}

struct ApplyCase {
    const char* name;
    bool uncheck;
    bool appliedOn;
};
void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.name; }

class Form3Applies : public Form3Test, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(Form3Applies, Command2AppliesTheBoxToTheMascotAndUnloads)
{
    dialogs::Form3& dialog = ShowSettings();
    if (GetParam().uncheck) {
        As<HeadlessCheckBox>(dialog.Check1).checked = false;
    }
    As<HeadlessButton>(dialog.Command2).Click();

    ASSERT_EQ(toolkit.alwaysOnTop.size(), 2u);
    EXPECT_EQ(toolkit.alwaysOnTop[1].form, &mascot->Window());
    EXPECT_EQ(toolkit.alwaysOnTop[1].on, GetParam().appliedOn);
    ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(States, Form3Applies,
                         ::testing::Values(ApplyCase{"Checked", false, true}, ApplyCase{"Unchecked", true, false}),
                         [](const auto& test) { return std::string(test.param.name); });

enum class Dismissal { Cancel, CloseButton };

class Form3Dismissals : public Form3Test, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(Form3Dismissals, ApplyNothingAndUnload)
{
    dialogs::Form3& dialog = ShowSettings();
    As<HeadlessCheckBox>(dialog.Check1).checked = false;
    if (GetParam() == Dismissal::Cancel) {
        As<HeadlessButton>(dialog.Command3).Click();
    } else {
        WindowOf(dialog).RequestClose();
    }
    EXPECT_EQ(toolkit.alwaysOnTop.size(), 1u);  // only the one of start-up
    ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(Ways, Form3Dismissals, ::testing::Values(Dismissal::Cancel, Dismissal::CloseButton),
                         [](const auto& test) { return test.param == Dismissal::Cancel ? "Cancel" : "CloseButton"; });

// Created hidden at start-up; the first 設定 of the menu shows that same dialog
// without a new load step; after a button the next showing creates it anew.
TEST_F(Form3Test, LifecycleThroughFormInstance)
{
    const dialogs::Form3* atStartUp = settings.Peek();
    ASSERT_NE(atStartUp, nullptr);
    WriteEntries(4);  // the file changes; the dialog made at start-up does not read it again

    dialogs::Form3& shown = ShowSettings();
    EXPECT_EQ(&shown, atStartUp);
    EXPECT_TRUE(shown.Window().Shown());
    EXPECT_EQ(Items(shown), Names(3));
    EXPECT_EQ(toolkit.forms.size(), 2u);  // the mascot and this dialog

    As<HeadlessCheckBox>(shown.Check1).checked = false;
    As<HeadlessButton>(shown.Command2).Click();
    EXPECT_FALSE(toolkit.alwaysOnTop.back().on);
    ExpectClosed();

    dialogs::Form3& again = ShowSettings();
    EXPECT_TRUE(again.Check1->Checked());
    EXPECT_EQ(Items(again), Names(4));
    As<HeadlessButton>(again.Command2).Click();
    EXPECT_TRUE(toolkit.alwaysOnTop.back().on);
    ExpectClosed();
}

TEST_F(Form3Test, EntriesAddedWhileOpenAppearOnlyWhenCreatedAgain)
{
    dialogs::Form3& open = ShowSettings();
    GiveShortcut(kShortcut, kTarget);
    As<HeadlessButton>(Drop(kShortcut).Command1).Click();
    Settle();
    ASSERT_EQ(module->LineCount, 4);
    EXPECT_EQ(Items(open), Names(3));

    As<HeadlessButton>(open.Command3).Click();
    Settle();
    std::vector<std::string> expected = Names(3);
    expected.push_back("editor.exe");
    EXPECT_EQ(Items(ShowSettings()), expected);
}

struct RemovalCase {
    const char* name;
    std::vector<int> selected;
    std::vector<std::string> left;
};
void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

class Form3Removals : public Form3Test, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(Form3Removals, Command1RemovesTheSelectedItemsOnly)
{
    dialogs::Form3& dialog = ShowSettings();
    for (int index : GetParam().selected) {
        As<HeadlessListBox>(dialog.List1).items.at(static_cast<std::size_t>(index)).selected = true;
    }
    As<HeadlessButton>(dialog.Command1).Click();

    EXPECT_EQ(Items(dialog), GetParam().left);
    EXPECT_TRUE(settings.Loaded());
    EXPECT_EQ(module->LineCount, 3);
    EXPECT_EQ(module->ListLines[0], EntryPath(0));
    EXPECT_EQ(ListBytes(), EntryPath(0) + "\r\n" + EntryPath(1) + "\r\n" + EntryPath(2) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Selections, Form3Removals,
    ::testing::Values(RemovalCase{"None", {}, {"app0.exe", "app1.exe", "app2.exe"}},
                      RemovalCase{"FirstTwo", {0, 1}, {"app2.exe"}},
                      RemovalCase{"FirstAndLast", {0, 2}, {"app1.exe"}},
                      RemovalCase{"All", {0, 1, 2}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Form3Test, RemovedItemsComeBackWhenCreatedAgain)
{
    dialogs::Form3& dialog = ShowSettings();
    As<HeadlessListBox>(dialog.List1).items.at(1).selected = true;
    As<HeadlessButton>(dialog.Command1).Click();
    As<HeadlessButton>(dialog.Command3).Click();
    Settle();
    EXPECT_EQ(Items(ShowSettings()), Names(3));
}

struct UnreadableCase {
    const char* name;
    void (*spoil)(const fs::path& list);
};
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class Form3Unreadable : public Form3Test, public ::testing::WithParamInterface<UnreadableCase> {};

// Possible only after start-up: the dialog still opens, its list empty, and says so.
TEST_P(Form3Unreadable, OpensWithAnEmptyListAndAMessage)
{
    As<HeadlessButton>(ShowSettings().Command3).Click();
    Settle();
    GetParam().spoil(DataFile("Data00.ini"));

    dialogs::Form3& dialog = ShowSettings();
    EXPECT_EQ(dialog.List1->ItemCount(), 0);
    ASSERT_EQ(toolkit.notices.size(), 1u);
    EXPECT_EQ(toolkit.notices[0].title, "設定");
    EXPECT_NE(toolkit.notices[0].text.find("読み込めませんでした"), std::string::npos);
    EXPECT_TRUE(dialog.Check1->Checked());

    As<HeadlessButton>(dialog.Command2).Click();
    EXPECT_TRUE(toolkit.alwaysOnTop.back().on);
    ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Form3Unreadable,
    ::testing::Values(UnreadableCase{"Missing", [](const fs::path& list) { fs::remove(list); }},
                      UnreadableCase{"FolderInItsPlace",
                                     [](const fs::path& list) {
                                         fs::remove(list);
                                         fs::create_directory(list);
                                     }}),
    [](const auto& test) { return std::string(test.param.name); });

// The load step run ahead, the dialog built later (as the program does at
// start): the dialog lists the names as they were read, not the file as it is
// when it is built, and a failed read says so once, when it happens.
TEST_F(Form3Test, NamesReadAheadAreTheOnesListed)
{
    std::vector<std::string> read = dialogs::Form3::ReadNames(toolkit, *module, DialogTexts());
    WriteEntries(4);
    dialogs::Form3 built(toolkit, *module, DialogTexts(), [] {}, std::move(read));
    EXPECT_TRUE(Items(built).empty()) << "List1 is filled when it can first be seen";
    built.Show();
    EXPECT_EQ(Items(built), Names(3));
    EXPECT_TRUE(built.Check1->Checked());

    fs::remove(DataFile("Data00.ini"));
    read = dialogs::Form3::ReadNames(toolkit, *module, DialogTexts());
    EXPECT_TRUE(read.empty());
    ASSERT_EQ(toolkit.notices.size(), 1u);
    EXPECT_NE(toolkit.notices[0].text.find("読み込めませんでした"), std::string::npos);
    WriteEntries(2);
    dialogs::Form3 empty(toolkit, *module, DialogTexts(), [] {}, std::move(read));
    empty.Show();
    EXPECT_EQ(empty.List1->ItemCount(), 0);
    EXPECT_EQ(toolkit.notices.size(), 1u);
}

}  // namespace
}  // namespace dialogtest
