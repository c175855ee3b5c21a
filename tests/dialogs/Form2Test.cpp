// The add-entry dialog: what it proposes for a drop, what 決定 appends to the
// list file, and that a refused or failed append leaves the file as it was.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace dialogtest {
namespace {

namespace fs = std::filesystem;
using Kind = platform::ShortcutResult::Kind;

class Form2Test : public DialogTest {
protected:
    Form2Test() { StartWithThreeEntries(); }

    static std::string ThreeEntries()
    {
        std::string bytes;
        for (int i = 0; i < 3; ++i) {
            bytes += EntryPath(i) + "\r\n";
        }
        return bytes;
    }
    // The dialog is gone after the pending events ran.
    void ExpectClosed()
    {
        EXPECT_FALSE(addEntry.Loaded());
        Settle();
        EXPECT_EQ(toolkit.FindForm("ファイルの追加"), nullptr);
    }
    void ExpectStillOpen(dialogs::Form2& dialog)
    {
        ASSERT_TRUE(addEntry.Loaded());
        EXPECT_EQ(addEntry.Peek(), &dialog);
        EXPECT_TRUE(dialog.Window().Shown());
    }
};

TEST_F(Form2Test, WindowAndControlsFollowTheDesign)
{
    GiveShortcut(kShortcut, kTarget);
    dialogs::Form2& dialog = Drop(kShortcut);
    const HeadlessForm& window = WindowOf(dialog);
    EXPECT_EQ(window.design.caption, "ファイルの追加");
    EXPECT_EQ(window.ClientWidth(), 371);
    EXPECT_EQ(window.ClientHeight(), 89);
    EXPECT_EQ(window.design.border, platform::BorderStyle::Sizable);
    EXPECT_TRUE(window.design.minButton);
    EXPECT_TRUE(window.design.maxButton);

    ExpectDesign(dialog, Form2Design(), {{"form", &window.children}}, "Text1");
    EXPECT_TRUE(As<HeadlessPictureBox>(dialog.Picture1).border);
    EXPECT_TRUE(As<HeadlessTextBox>(dialog.Text1).focused) << "the first control in tab order has the focus";
}

struct DropCase {
    const char* name;
    std::optional<platform::ShortcutResult> shortcut;  // none: not a shortcut
    bool targetHasIcon;
    std::string text1;
    std::string text2;  // or the start of the message shown there
    bool canAdd;
};
void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class Form2Drops : public Form2Test, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Form2Drops, LoadStepFillsTheFields)
{
    const DropCase& c = GetParam();
    const std::string dropped = c.shortcut ? kShortcut : "/opt/tools/bin/viewer";
    if (c.shortcut) {
        shortcuts.results[dropped] = *c.shortcut;
    }
    if (c.targetHasIcon) {
        icons.Give(c.text1);
    }
    dialogs::Form2& dialog = Drop(dropped);

    EXPECT_EQ(dialog.Text1->Text(), c.text1);
    EXPECT_EQ(dialog.Text2->Text().substr(0, c.text2.size()), c.text2);
    EXPECT_EQ(As<HeadlessButton>(dialog.Command1).enabled, c.canAdd);
    EXPECT_TRUE(As<HeadlessButton>(dialog.Command2).enabled);
    const auto& drawing = As<HeadlessPictureBox>(dialog.Picture1).drawing;
    if (c.targetHasIcon) {
        ASSERT_EQ(drawing.size(), 1u);
        EXPECT_EQ(drawing[0].kind, platform::headless::DrawOp::Kind::Icon);
        EXPECT_EQ(std::pair(drawing[0].x, drawing[0].y), std::pair(2, 2));
    } else {
        EXPECT_TRUE(drawing.empty());
    }

    // A click on a disabled 決定 writes nothing and keeps the dialog.
    As<HeadlessButton>(dialog.Command1).Click();
    if (!c.canAdd) {
        EXPECT_EQ(ListBytes(), ThreeEntries());
        ExpectStillOpen(dialog);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Form2Drops,
    ::testing::Values(
        DropCase{"ShortcutWithIcon", platform::ShortcutResult{Kind::Target, "C:\\Apps\\editor.exe", {}}, true,
                 "C:\\Apps\\editor.exe", "editor.exe", true},
        DropCase{"ShortcutWithoutIcon", platform::ShortcutResult{Kind::Target, "/usr/bin/ツール", {}}, false,
                 "/usr/bin/ツール", "ツール", true},
        DropCase{"ProgramItself", std::nullopt, true, "/opt/tools/bin/viewer", "viewer", true},
        DropCase{"DamagedShortcut", platform::ShortcutResult{Kind::Damaged, {}, "途中で切れています"}, false, "",
                 "ショートカットを読み込めません: 途中で切れています", false},
        DropCase{"ShortcutToNothing", platform::ShortcutResult{Kind::Target, {}, {}}, false, "",
                 "リンク先のないショートカット", false}),
    [](const auto& test) { return std::string(test.param.name); });

// A name the list cannot hold would be written as another file's name (a line
// break splits or joins entries, bytes that are not UTF-8 become U+FFFD): the
// dialog says so and 決定 writes nothing.
struct UnlistableCase {
    const char* name;
    std::string dropped;
    std::optional<std::string> target;  // none: the dropped file is not a shortcut
    const char* message;
};
void PrintTo(const UnlistableCase& c, std::ostream* out) { *out << c.name; }

class Form2UnlistableNames : public Form2Test, public ::testing::WithParamInterface<UnlistableCase> {};

TEST_P(Form2UnlistableNames, AreRefusedAndNothingIsWritten)
{
    const UnlistableCase& c = GetParam();
    if (c.target) {
        GiveShortcut(c.dropped, *c.target);
    }
    dialogs::Form2& dialog = Drop(c.dropped);
    EXPECT_EQ(dialog.Text1->Text(), "");
    EXPECT_EQ(dialog.Text2->Text().rfind(c.message, 0), 0u) << dialog.Text2->Text();
    EXPECT_FALSE(As<HeadlessButton>(dialog.Command1).enabled);
    EXPECT_TRUE(icons.asked.empty());

    As<HeadlessButton>(dialog.Command1).Click();
    EXPECT_EQ(ListBytes(), ThreeEntries());
    EXPECT_EQ(module->LineCount, 3);
    ExpectStillOpen(dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Form2UnlistableNames,
    ::testing::Values(
        UnlistableCase{"LineFeedInTheName", "/home/user/new\nline", std::nullopt, "名前に改行"},
        UnlistableCase{"CarriageReturnInTheName", "/home/user/run\r.sh", std::nullopt, "名前に改行"},
        UnlistableCase{"NameNotUtf8", "/home/user/a\xFF" "b", std::nullopt, "名前に文字として読めないバイト"},
        UnlistableCase{"NameInCodePage932", "/home/user/\x95\x5C\x8E\xA6", std::nullopt, "名前に文字として読めないバイト"},
        // A Windows name with an unpaired surrogate, as the drop gives it.
        UnlistableCase{"UnpairedSurrogateInTheName", "C:\\Users\\user\\a\xED\xA0\x80" "b.exe", std::nullopt,
                       "名前に対になっていないサロゲート"},
        UnlistableCase{"ShortcutTargetWithALineBreak", "/home/user/Desktop/Split.lnk", "/opt/a\nb", "名前に改行"}),
    [](const auto& test) { return std::string(test.param.name); });

struct AppendCase {
    const char* name;
    std::optional<std::string> listBefore;  // none: the file is missing
    std::optional<std::string> typedText1;  // none: the proposed target stays
    std::optional<std::string> typedText2;
    std::string listAfter;
};
void PrintTo(const AppendCase& c, std::ostream* out) { *out << c.name; }

class Form2Appends : public Form2Test, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(Form2Appends, Command1AppendsText1AsOneLine)
{
    const AppendCase& c = GetParam();
    if (c.listBefore) {
        WriteList(*c.listBefore);
    } else {
        fs::remove(DataFile("Data00.ini"));
    }
    GiveShortcut(kShortcut, kTarget);
    dialogs::Form2& dialog = Drop(kShortcut);
    if (c.typedText1) {
        dialog.Text1->SetText(*c.typedText1);
    }
    if (c.typedText2) {
        dialog.Text2->SetText(*c.typedText2);
    }
    As<HeadlessButton>(dialog.Command1).Click();

    EXPECT_EQ(ListBytes(), c.listAfter);
    EXPECT_TRUE(toolkit.notices.empty()) << Notices().front();
    ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Form2Appends,
    ::testing::Values(
        AppendCase{"ProposedTarget", "a.exe\r\n", std::nullopt, std::nullopt, "a.exe\r\nC:\\Apps\\editor.exe\r\n"},
        AppendCase{"EditedText1", "a.exe\r\n", "D:\\Games\\play.exe", std::nullopt, "a.exe\r\nD:\\Games\\play.exe\r\n"},
        AppendCase{"Text2EditIgnored", "a.exe\r\n", std::nullopt, "別の名前.exe", "a.exe\r\nC:\\Apps\\editor.exe\r\n"},
        AppendCase{"NoFinalLineEnd", "a.exe\r\nb.exe", std::nullopt, std::nullopt,
                   "a.exe\r\nb.exe\r\nC:\\Apps\\editor.exe\r\n"},
        AppendCase{"LoneLfEnding", "a.exe\n", std::nullopt, std::nullopt, "a.exe\nC:\\Apps\\editor.exe\n"},
        AppendCase{"LoneCrEnding", "a.exe\r", std::nullopt, std::nullopt, "a.exe\rC:\\Apps\\editor.exe\r"},
        AppendCase{"EmptyFile", "", std::nullopt, std::nullopt, "C:\\Apps\\editor.exe\r\n"},
        AppendCase{"MissingFileIsCreated", std::nullopt, std::nullopt, std::nullopt, "C:\\Apps\\editor.exe\r\n"},
        AppendCase{"LineBreaksInText1Removed", "a.exe\r\n", "C:\\Apps\\\r\nedi\ntor.exe\r\n", std::nullopt,
                   "a.exe\r\nC:\\Apps\\editor.exe\r\n"},
        AppendCase{"JapanesePath", "a.exe\r\n", "/opt/ツール/メモ帳", std::nullopt, "a.exe\r\n/opt/ツール/メモ帳\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Form2Test, AppendReloadsTheTableButNotTheBalloon)
{
    const std::vector<std::string> balloonBefore = mascot->HBalloon().Texts();
    const auto pageBefore = module->PagePaths;
    GiveShortcut(kShortcut, kTarget);
    As<HeadlessButton>(Drop(kShortcut).Command1).Click();

    EXPECT_EQ(module->LineCount, 4);
    EXPECT_EQ(module->ListLines[3], kTarget);
    EXPECT_EQ(mascot->HBalloon().Texts(), balloonBefore);
    EXPECT_EQ(module->PagePaths, pageBefore);
}

TEST_F(Form2Test, SameShortcutTwiceKeepsBothLines)
{
    GiveShortcut(kShortcut, kTarget);
    As<HeadlessButton>(Drop(kShortcut).Command1).Click();
    Settle();
    As<HeadlessButton>(Drop(kShortcut).Command1).Click();
    Settle();

    EXPECT_EQ(ListBytes(), ThreeEntries() + kTarget + "\r\n" + kTarget + "\r\n");
    EXPECT_EQ(module->LineCount, 5);
}

TEST_F(Form2Test, NarrowCodePageWritesItsOwnBytes)
{
    platform::headless::Latin1NarrowText latin1;
    dialogNarrow = &latin1;
    GiveShortcut(kShortcut, "C:\\Café\\menu.exe");
    As<HeadlessButton>(Drop(kShortcut).Command1).Click();

    EXPECT_EQ(ListBytes(), ThreeEntries() + "C:\\Caf\xE9\\menu.exe\r\n");
}

struct RefusedCase {
    const char* name;
    std::string text1;
    const char* messageStart;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class Form2Refusals : public Form2Test, public ::testing::WithParamInterface<RefusedCase> {};

// Text that cannot become one line of the list is refused; nothing is written,
// never a '?' in place of a character, and the user can still correct it.
TEST_P(Form2Refusals, NothingWrittenAndTheDialogStays)
{
    const RefusedCase& c = GetParam();
    platform::headless::Latin1NarrowText latin1;
    dialogNarrow = &latin1;
    GiveShortcut(kShortcut, kTarget);
    dialogs::Form2& dialog = Drop(kShortcut);
    dialog.Text1->SetText(c.text1);
    As<HeadlessButton>(dialog.Command1).Click();

    EXPECT_EQ(ListBytes(), ThreeEntries());
    EXPECT_EQ(module->LineCount, 3);
    ASSERT_EQ(toolkit.notices.size(), 1u);
    EXPECT_EQ(toolkit.notices[0].title, "ファイルの追加");
    EXPECT_EQ(toolkit.notices[0].text.rfind(c.messageStart, 0), 0u) << toolkit.notices[0].text;
    ExpectStillOpen(dialog);
    EXPECT_TRUE(As<HeadlessButton>(dialog.Command1).enabled);

    dialog.Text1->SetText(kTarget);
    As<HeadlessButton>(dialog.Command1).Click();
    EXPECT_EQ(ListBytes(), ThreeEntries() + kTarget + "\r\n");
    ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(Texts, Form2Refusals,
                         ::testing::Values(RefusedCase{"Empty", "", "ファイル場所が空"},
                                           RefusedCase{"OnlyLineBreaks", "\r\n\n", "ファイル場所が空"},
                                           RefusedCase{"NotInCodePage", "C:\\ツール\\x.exe", "ファイル場所に、"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct FailureCase {
    const char* name;
    // Makes the list file unwritable; returns false when this user may write it anyway.
    bool (*spoil)(const fs::path& dataFolder);
    const char* messageStart;
    void (*restore)(const fs::path& dataFolder) = nullptr;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

bool RemoveDataFolder(const fs::path& data)
{
    fs::remove_all(data);
    return true;
}
bool MakeListReadOnly(const fs::path& data)
{
    const fs::path list = data / "Data00.ini";
    fs::permissions(list, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (!std::ofstream(list, std::ios::binary | std::ios::app)) {
        return true;
    }
    // The administrator writes read-only files anyway; an immutable file (where
    // the file system has the flag) is closed to it as well.
    const std::string command = "chattr +i '" + list.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 && !std::ofstream(list, std::ios::binary | std::ios::app);
}
// Undoes MakeListReadOnly's immutable flag, so that the test folder can go.
void MakeListWritableAgain(const fs::path& data)
{
    const std::string command = "chattr -i '" + (data / "Data00.ini").string() + "' 2>/dev/null";
    [[maybe_unused]] const int ignored = std::system(command.c_str());
}
bool ReplaceListByFolder(const fs::path& data)
{
    fs::remove(data / "Data00.ini");
    fs::create_directory(data / "Data00.ini");
    return true;
}

class Form2Failures : public Form2Test, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Form2Failures, FileStaysAsItWasAndTheDialogStays)
{
    const FailureCase& c = GetParam();
    const fs::path data = dir.Path() / "Data";
    const std::string before = ThreeEntries();
    if (!c.spoil(data)) {
        GTEST_SKIP() << "this user may write read-only files";
    }
    struct Restore {
        const FailureCase& c;
        fs::path data;
        ~Restore()
        {
            if (c.restore != nullptr) {
                c.restore(data);
            }
        }
    } restore{c, data};
    const bool dataExisted = fs::exists(data);
    GiveShortcut(kShortcut, kTarget);
    dialogs::Form2& dialog = Drop(kShortcut);
    As<HeadlessButton>(dialog.Command1).Click();

    EXPECT_EQ(fs::exists(data), dataExisted);
    if (fs::is_regular_file(data / "Data00.ini")) {
        EXPECT_EQ(ListBytes(), before);
    }
    EXPECT_EQ(module->LineCount, 3);
    ASSERT_EQ(toolkit.notices.size(), 1u);
    EXPECT_EQ(toolkit.notices[0].text.rfind(c.messageStart, 0), 0u) << toolkit.notices[0].text;
    ExpectStillOpen(dialog);

    As<HeadlessButton>(dialog.Command2).Click();
    ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Form2Failures,
    ::testing::Values(FailureCase{"NoDataFolder", RemoveDataFolder, "Data フォルダが見つからない"},
                      FailureCase{"ReadOnlyList", MakeListReadOnly, "リストファイルに書き込めませんでした", MakeListWritableAgain},
                      FailureCase{"ListIsAFolder", ReplaceListByFolder, "リストファイルが普通のファイルではない"}),
    [](const auto& test) { return std::string(test.param.name); });

enum class Dismissal { Cancel, CloseButton };

class Form2Dismissals : public Form2Test, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(Form2Dismissals, WriteNothingAndUnload)
{
    GiveShortcut(kShortcut, kTarget);
    dialogs::Form2& dialog = Drop(kShortcut);
    dialog.Text1->SetText("D:\\typed.exe");
    if (GetParam() == Dismissal::Cancel) {
        As<HeadlessButton>(dialog.Command2).Click();
    } else {
        WindowOf(dialog).RequestClose();
    }
    EXPECT_EQ(ListBytes(), ThreeEntries());
    EXPECT_EQ(module->LineCount, 3);
    ExpectClosed();

    // The next drop creates the dialog anew, from the new drop.
    GiveShortcut("/other.lnk", "C:\\Other\\tool.exe");
    EXPECT_EQ(Drop("/other.lnk").Text1->Text(), "C:\\Other\\tool.exe");
}

INSTANTIATE_TEST_SUITE_P(Ways, Form2Dismissals, ::testing::Values(Dismissal::Cancel, Dismissal::CloseButton),
                         [](const auto& test) { return test.param == Dismissal::Cancel ? "Cancel" : "CloseButton"; });

TEST_F(Form2Test, ASecondDropWhileOpenTakesTheNewestFileAndSaysSo)
{
    struct Case {
        const char* name;
        platform::ShortcutResult first;
        platform::ShortcutResult second;
        std::string text1;
        std::string text2;
        bool canAdd;
        bool icon;
    };
    const Case cases[] = {
        {"GoodAfterDamaged", {Kind::Damaged, {}, "途中で切れています"}, {Kind::Target, "C:\\Second\\b.exe", {}},
         "C:\\Second\\b.exe", "b.exe", true, true},
        {"DamagedAfterGood", {Kind::Target, kTarget, {}}, {Kind::Damaged, {}, "途中で切れています"}, "",
         "ショートカットを読み込めません: 途中で切れています", false, false},
        {"GoodAfterGood", {Kind::Target, kTarget, {}}, {Kind::Target, "C:\\Second\\b.exe", {}}, "C:\\Second\\b.exe",
         "b.exe", true, true},
    };
    icons.Give(kTarget);
    icons.Give("C:\\Second\\b.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shortcuts.results[kShortcut] = c.first;
        shortcuts.results["/second.lnk"] = c.second;
        toolkit.notices.clear();
        dialogs::Form2& first = Drop(kShortcut);
        dialogs::Form2& again = Drop("/second.lnk");

        EXPECT_EQ(&first, &again) << "the open dialog takes it";
        EXPECT_EQ(again.Text1->Text(), c.text1);
        EXPECT_EQ(again.Text2->Text(), c.text2);
        EXPECT_EQ(As<HeadlessButton>(again.Command1).enabled, c.canAdd);
        EXPECT_EQ(As<HeadlessPictureBox>(again.Picture1).drawing.size(), c.icon ? 1u : 0u) << "only the new icon";
        ASSERT_EQ(Notices().size(), 1u);
        EXPECT_NE(Notices()[0].find("/second.lnk"), std::string::npos) << Notices()[0];

        As<HeadlessButton>(again.Command1).Click();
        EXPECT_EQ(ListBytes(), ThreeEntries() + (c.canAdd ? c.text1 + "\r\n" : std::string())) << "決定 adds the newest";
        WriteEntries(3);
        if (addEntry.Loaded()) {
            As<HeadlessButton>(again.Command2).Click();
        }
        Settle();
    }
}

}  // namespace
}  // namespace dialogtest
