// Which Data folder the Linux program uses, how the user's own is made, and the
// first launch list made from this machine's programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LinuxServices.h"
#include "TempDir.h"
#include "UserDataFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Fixtures build a small machine inside a temporary directory, and the tests run the Data folder
// choice and the first launch list against it. UserDataFolderTest hands its paths to
// ChooseDataFolderIn with a callback that counts its calls, so a test can tell whether a list was
// made as well as what is on disk. FirstListTest writes programs and desktop entries, then passes
// their folders to FirstListLines. A table test between them sets environment variables to check
// where the user's folder goes.
class UserDataFolderTest : public ::testing::Test {
protected:
    UserDataFolderTest()
    {
        places.programDirectory = (dir.Path() / "usr/bin").string();
        places.sampleFolder = (dir.Path() / "usr/share/mascot/Data").string();
        // Only the path is set and the folder is not created, so a test can tell from the disk
        // whether Choose made it.
        places.userFolder = (dir.Path() / "home/.local/share/mascot").string();
        fs::create_directories(places.programDirectory);
        // The contents differ from what the tests write as the user's own, so a kept file can be
        // told from a copied one.
        WriteFile(fs::path(places.sampleFolder) / "T_1.bmp", "shown");
        WriteFile(fs::path(places.sampleFolder) / "T_2.bmp", "hidden");
    }
    [[nodiscard]] fs::path UserData() const { return fs::path(places.userFolder) / "Data"; }
    platform::DataFolderChoice Choose()
    {
        // The callback returns one absolute path and one bare command, which must both reach
        // Data00.ini unchanged.
        return platform::ChooseDataFolderIn(places, [this] {
            ++listsMade;
            return std::vector<std::string>{"/usr/bin/xterm", "firefox-esr"};
        });
    }

    testsupport::TempDir dir;
    platform::DataFolderPlaces places;
    int listsMade = 0;
};

TEST_F(UserDataFolderTest, APortableDataFolderBesideTheProgramWins)
{
    // An empty Data folder is enough: its presence decides, not what it holds.
    fs::create_directories(fs::path(places.programDirectory) / "Data");
    const platform::DataFolderChoice choice = Choose();
    EXPECT_EQ(choice.parent, places.programDirectory);
    EXPECT_TRUE(choice.created.empty());
    EXPECT_FALSE(fs::exists(places.userFolder)) << "nothing is made for the user";
    EXPECT_EQ(listsMade, 0);
}

TEST_F(UserDataFolderTest, TheFirstStartMakesTheUsersFolderFromTheSample)
{
    const platform::DataFolderChoice choice = Choose();
    ASSERT_TRUE(choice.error.empty()) << choice.error;
    EXPECT_EQ(choice.parent, places.userFolder);
    // The created field is a message that contains the path, not the path itself, hence the
    // search.
    EXPECT_NE(choice.created.find(UserData().string()), std::string::npos) << "the note names the folder";
    EXPECT_EQ(ReadFile(UserData() / "T_1.bmp"), "shown");
    EXPECT_EQ(ReadFile(UserData() / "T_2.bmp"), "hidden");
    // Each line ends in CR LF, the last one too.
    EXPECT_EQ(ReadFile(UserData() / "Data00.ini"), "/usr/bin/xterm\r\nfirefox-esr\r\n");
    EXPECT_FALSE(fs::exists(UserData() / "Data00.ini.new"));

    // The same places are used again, now with the Data folder present; listsMade staying at 1
    // shows that the callback was not called a second time.
    const platform::DataFolderChoice again = Choose();
    EXPECT_EQ(again.parent, places.userFolder);
    EXPECT_TRUE(again.created.empty()) << "the second start makes nothing";
    EXPECT_EQ(listsMade, 1);
}

TEST_F(UserDataFolderTest, WhatTheUserHasIsNeverReplaced)
{
    // The user's folder holds a list and one of the two pictures. The sample is merged in file by
    // file: T_1.bmp is kept and only T_2.bmp is copied.
    WriteFile(UserData() / "Data00.ini", "my list\r\n");
    WriteFile(UserData() / "T_1.bmp", "my picture");
    const platform::DataFolderChoice choice = Choose();
    ASSERT_TRUE(choice.error.empty()) << choice.error;
    EXPECT_EQ(ReadFile(UserData() / "Data00.ini"), "my list\r\n");
    EXPECT_EQ(ReadFile(UserData() / "T_1.bmp"), "my picture");
    EXPECT_EQ(ReadFile(UserData() / "T_2.bmp"), "hidden") << "a missing picture comes back from the sample";
    EXPECT_EQ(listsMade, 0);
}

TEST_F(UserDataFolderTest, AnEmptyListStaysEmpty)
{
    // A list of zero bytes still counts as the user's list, so someone who removed every line does
    // not get the first list back.
    WriteFile(UserData() / "Data00.ini", "");
    Choose();
    EXPECT_EQ(ReadFile(UserData() / "Data00.ini"), "");
    EXPECT_EQ(listsMade, 0);
}

TEST_F(UserDataFolderTest, FailuresNameTheFolder)
{
    // A plain file at this path makes it impossible to create Data below it. On failure the parent
    // is empty and the error carries the path.
    WriteFile(places.userFolder, "a file where the folder should be");
    const platform::DataFolderChoice blocked = Choose();
    EXPECT_TRUE(blocked.parent.empty());
    EXPECT_NE(blocked.error.find(UserData().string()), std::string::npos) << blocked.error;

    // The blocking file goes first, so that the second failure can only come from the lost sample.
    fs::remove(places.userFolder);
    fs::remove_all(places.sampleFolder);
    const platform::DataFolderChoice noSample = Choose();
    EXPECT_TRUE(noSample.parent.empty());
    EXPECT_NE(noSample.error.find(places.sampleFolder), std::string::npos) << noSample.error;
}

TEST(UserDataFolderFromEnvironment, FollowsXdgDataHomeElseHome)
{
    // An empty or relative XDG_DATA_HOME counts as unset and HOME is used instead. With neither
    // usable the answer is an empty string, not a path relative to the current folder.
    const struct {
        const char* dataHome;  // null: unset
        const char* home;
        const char* folder;
    } cases[] = {
        {"/data", "/home/u", "/data/mascot"},
        {nullptr, "/home/u", "/home/u/.local/share/mascot"},
        {"", "/home/u", "/home/u/.local/share/mascot"},
        {"relative/data", "/home/u", "/home/u/.local/share/mascot"},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // Unset and empty are different states of a variable, and setenv can only make the second.
        if (c.dataHome != nullptr) {
            setenv("XDG_DATA_HOME", c.dataHome, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        EXPECT_EQ(platform::UserDataFolderFromEnvironment(), c.folder) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

// A machine of the test's own: application folders and programs on a search path.
class FirstListTest : public ::testing::Test {
protected:
    FirstListTest()
    {
        // The order is the precedence: an entry in the local folder hides one with the same file
        // name in the share folder.
        sources.applicationFolders = {(dir.Path() / "local/applications").string(),
                                      (dir.Path() / "share/applications").string()};
        sources.searchPath = (dir.Path() / "bin").string();
    }
    void Program(const std::string& name)
    {
        const fs::path path = dir.Path() / "bin" / name;
        WriteFile(path, "#!/bin/sh\n");
        // The execute permission is what makes the file count as a program rather than a plain
        // file.
        fs::permissions(path, fs::perms::owner_all);
    }
    void Entry(const std::string& folder, const std::string& id, const std::string& exec)
    {
        // The folder is "local" or "share", which gives the two application folders set in the
        // constructor.
        WriteFile(dir.Path() / folder / "applications" / id,
                  "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec + "\n");
    }
    std::vector<std::string> Lines()
    {
        // The sources are read when this runs, so a test must write its entries and set
        // sampleLines first.
        auto reader = platform::MakeLinuxShortcutReader();
        return platform::FirstListLines(sources, *reader);
    }

    testsupport::TempDir dir;
    platform::SampleSources sources;
};

TEST_F(FirstListTest, OneProgramOfEachKindThatExistsThenTheSampleLines)
{
    for (const char* name : {"xterm", "konsole", "thunar", "firefox-esr", "mousepad", "xcalc"}) {
        Program(name);
    }
    Entry("share", "debian-xterm.desktop", "xterm -class UXTerm");
    Entry("share", "org.gnome.Terminal.desktop", "gnome-terminal");  // not on this machine
    Entry("share", "org.kde.konsole.desktop", "konsole");
    Entry("share", "thunar.desktop", "thunar %F");
    // The program of this entry does not exist, so the browser line comes from firefox.desktop
    // below, with its %u dropped.
    Entry("share", "firefox-esr.desktop", "/no/such/firefox %u");
    Entry("share", "firefox.desktop", "firefox-esr %u");
    Entry("share", "org.xfce.mousepad.desktop", "mousepad %U");
    Entry("local", "org.xfce.mousepad.desktop", "nothere");  // the user's own entry hides the system's
    Entry("share", "unknown.desktop", "xcalc");             // not among the known entries
    const std::string bin = (dir.Path() / "bin").string();
    // Only the second line survives: bin/xterm is already listed through its entry,
    // /no/such/program does not exist, and "xcalc -rpn" starts the same program as the line before
    // it, arguments aside.
    sources.sampleLines = {bin + "/xterm", bin + "/xcalc", "/no/such/program", "xcalc -rpn"};

    EXPECT_EQ(Lines(), (std::vector<std::string>{"xterm -class UXTerm", "konsole", "thunar", "firefox-esr",
                                                 bin + "/xcalc"}));
}

TEST_F(FirstListTest, NothingKnownGivesAnEmptyList)
{
    // The entry's program was never created and the sample line points nowhere, so neither source
    // gives a line.
    Entry("share", "org.gnome.Calculator.desktop", "gnome-calculator");
    sources.sampleLines = {"/no/such/program"};
    EXPECT_TRUE(Lines().empty());
}

TEST(ReadSampleLines, TakesEveryLineEndAndSkipsEmptyLines)
{
    testsupport::TempDir dir;
    // CR LF is one line end, and a lone LF or a lone CR ends a line too. The empty line between b
    // and c is dropped, and d counts although nothing ends it.
    WriteFile(dir.Path() / "list", "a\r\nb\n\nc\rd");
    EXPECT_EQ(platform::ReadSampleLines((dir.Path() / "list").string()), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A missing file gives an empty list, the same as a file without lines.
    EXPECT_TRUE(platform::ReadSampleLines((dir.Path() / "missing").string()).empty());
}

}  // namespace
