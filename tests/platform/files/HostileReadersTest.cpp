// What reads a dropped file or the marked entry (the shortcut reader, the icon
// lookup with its index of desktop entries) passes by anything that is not a
// regular file, at once, whatever name it has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "HostileFiles.h"
#include "TempDir.h"
#include "linux/IconSearch.h"
#include "linux/LinuxServices.h"

namespace {

namespace fs = std::filesystem;

// Ends the test program (SIGALRM) when the test has not ended in time, since a
// read blocked on a FIFO would never come back.
class Deadline {
public:
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

class HostileReaders : public ::testing::TestWithParam<testsupport::HostileFile> {
protected:
    testsupport::TempDir dir;
    fs::path applications = dir.Path() / "applications";
};

TEST_P(HostileReaders, ADroppedOrMarkedOneIsPassedBy)
{
    const Deadline deadline(20);
    fs::create_directories(applications);
    platform::IconSearchFolders folders;
    folders.applications = {applications.string()};
    folders.searchPath = (dir.Path() / "bin").string();
    const auto icons = platform::MakeLinuxIconSource(folders);
    const auto shortcuts = platform::MakeLinuxShortcutReader();
    for (const char* name : {"thing", "thing.desktop", "thing.lnk", "thing.exe", "thing.ico"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir.Path() / name;
        if (!GetParam().make(path)) {
            GTEST_SKIP() << "cannot make it here";
        }
        const platform::ShortcutResult shortcut = shortcuts->Resolve(path.string());
        if (!fs::is_symlink(path)) {  // a symbolic link is a shortcut to what it names, read or not
            EXPECT_NE(shortcut.kind, platform::ShortcutResult::Kind::Target);
        }
        EXPECT_EQ(icons->FirstIcon(path.string()), nullptr);
    }
}

TEST_P(HostileReaders, OneAmongTheDesktopEntriesIsPassedBy)
{
    const Deadline deadline(20);
    fs::create_directories(applications);
    if (!GetParam().make(applications / "thing.desktop")) {
        GTEST_SKIP() << "cannot make it here";
    }
    platform::IconSearchFolders folders;
    folders.applications = {applications.string()};
    const auto icons = platform::MakeLinuxIconSource(folders);
    EXPECT_EQ(icons->FirstIcon("/usr/bin/env"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileReaders, ::testing::ValuesIn(testsupport::HostileFiles()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
