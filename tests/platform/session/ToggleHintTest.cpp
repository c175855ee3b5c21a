// The once-only hint on binding a key to `mascot --toggle`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "HeadlessToolkit.h"
#include "TempDir.h"
#include "linux/ToggleHint.h"

namespace {

namespace fs = std::filesystem;

class ToggleHintTest : public ::testing::Test {
protected:
    // An executable file at dir/bin/name.
    fs::path Program(const std::string& folder, const std::string& name = "mascot")
    {
        // The folder may have several levels, such as usr/bin. If the file could not be made,
        // fs::permissions throws and the test ends here.
        const fs::path path = dir.Path() / folder / name;
        testsupport::WriteFile(path, "#!/bin/sh\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    testsupport::TempDir dir;
    platform::headless::HeadlessToolkit toolkit;
};

TEST_F(ToggleHintTest, TheCommandIsTheBareNameOnlyWhenPathFindsThisVeryProgram)
{
    // Two files with the same name in different folders: finding some `mascot` on PATH is not
    // enough, it has to be the given one.
    const fs::path installed = Program("usr/bin");
    const fs::path portable = Program("portable");
    const std::string path = (dir.Path() / "usr/bin").string();
    // The missing folder in front shows that the search carries on past it.
    EXPECT_EQ(platform::ToggleCommand(installed, "/nonexistent:" + path), "mascot --toggle");
    EXPECT_EQ(platform::ToggleCommand(portable, path), portable.string() + " --toggle") << "another mascot on PATH";
    EXPECT_EQ(platform::ToggleCommand(portable, "/nonexistent"), portable.string() + " --toggle");
}

TEST_F(ToggleHintTest, TheHintIsShownOnceAndTheMarkerRemembersIt)
{
    // Neither `state` nor `mascot` exists yet, so the call has to make both before it can leave
    // the marker.
    const fs::path marker = dir.Path() / "state" / "mascot" / "toggle-hint-shown";
    platform::ShowToggleHintOnce(toolkit, marker, "no portal");
    // Has to be an ASSERT, because the next line reads the first notice.
    ASSERT_EQ(toolkit.notices.size(), 1u);
    EXPECT_NE(toolkit.notices[0].text.find("--toggle"), std::string::npos) << toolkit.notices[0].text;
    EXPECT_TRUE(fs::exists(marker)) << "its folders are made";

    platform::ShowToggleHintOnce(toolkit, marker, "no portal");
    EXPECT_EQ(toolkit.notices.size(), 1u) << "not at the next start";
}

TEST_F(ToggleHintTest, WithoutAPlaceForTheMarkerTheHintIsShownEveryTime)
{
    std::vector<fs::path> markers{fs::path()};  // no HOME and no XDG_STATE_HOME
    const fs::path readOnly = dir.Path() / "read-only";
    fs::create_directories(readOnly);
    // Without write permission the `mascot` folder cannot be made inside, so the marker cannot be
    // stored.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    // Asks for the real effect of the mode bits: they do not stop root, for whom the marker would
    // be written and the hint shown only once.
    if (::access(readOnly.c_str(), W_OK) != 0) {  // the administrator writes anywhere
        markers.push_back(readOnly / "mascot" / "toggle-hint-shown");
    }
    for (const fs::path& marker : markers) {
        // The toolkit is shared by the rounds; clearing makes the expected 2 count this marker
        // alone.
        toolkit.notices.clear();
        platform::ShowToggleHintOnce(toolkit, marker, "no portal");
        platform::ShowToggleHintOnce(toolkit, marker, "no portal");
        EXPECT_EQ(toolkit.notices.size(), 2u) << marker;
    }
}

TEST_F(ToggleHintTest, TheMarkerLivesInTheUsersStateFolder)
{
    struct Case {
        const char* stateHome;  // null: unset
        const char* home;
        std::string expected;
    };
    // An absolute XDG_STATE_HOME wins, then .local/state under HOME. With neither, the path is
    // empty, which the test above passes as "no place for the marker".
    const Case cases[] = {
        {"/s", "/h", "/s/mascot/toggle-hint-shown"},
        {nullptr, "/h", "/h/.local/state/mascot/toggle-hint-shown"},
        {"relative", "/h", "/h/.local/state/mascot/toggle-hint-shown"},  // not absolute: ignored
        {nullptr, nullptr, ""},
    };
    // Copied into strings because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    // Kept apart from the value, so that an unset variable is unset again afterwards and not left
    // empty.
    const bool hadState = std::getenv("XDG_STATE_HOME") != nullptr;
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        c.stateHome ? setenv("XDG_STATE_HOME", c.stateHome, 1) : unsetenv("XDG_STATE_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(platform::ToggleHintMarker().string(), c.expected);
    }
    hadState ? setenv("XDG_STATE_HOME", savedState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
