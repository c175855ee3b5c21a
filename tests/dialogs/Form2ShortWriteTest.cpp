// A write that stops part way (the disk fills up, a file size limit) must not
// leave half an entry in the list: the file is cut back to its old size.
#include <sys/resource.h>

#include <csignal>

#include "DialogFixture.h"

namespace dialogtest {
namespace {

// Limits the size of files this process may write, as a full disk would, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        applied_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    [[nodiscard]] bool Applied() const { return applied_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool applied_ = false;
};

TEST_F(DialogTest, ShortWriteCutsTheFileBackAndKeepsTheDialog)
{
    StartWithThreeEntries();
    const std::string unended = ListBytes() + "C:\\Apps\\last.exe";  // the append begins with CR LF
    WriteList(unended);
    GiveShortcut(kShortcut, kTarget);
    dialogs::Form2& dialog = Drop(kShortcut);
    {
        const FileSizeLimit limit(unended.size() + 5);  // CR LF and three bytes of the entry fit
        ASSERT_TRUE(limit.Applied());
        As<HeadlessButton>(dialog.Command1).Click();
    }
    EXPECT_EQ(ListBytes(), unended);
    ASSERT_EQ(toolkit.notices.size(), 1u);
    EXPECT_NE(toolkit.notices[0].text.find("元のままです"), std::string::npos) << toolkit.notices[0].text;
    EXPECT_TRUE(addEntry.Loaded());
    EXPECT_EQ(module->LineCount, 3);
}

}  // namespace
}  // namespace dialogtest
