/*
 * Checks the Linux program starter by letting it launch a small shell script that records its
 * working folder and arguments, then comparing that record with what the command line should have
 * produced. The fixture lays out a temporary home and program folder and points HOME, PATH and
 * RECORD_FILE at them through objects that put the old values back. A test of a successful start
 * calls Start and then waits for the record, since the script runs on its own after Start returns.
 * Tests of failures compare the reason text instead, and some of them change the working folder or
 * fork a child with fewer rights.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "linux/LinuxServices.h"

namespace {

namespace fs = std::filesystem;

// A shell script that writes its working folder and then each argument, one a
// line, to the file named by RECORD_FILE (through a rename, so the file appears
// complete).
const char* const kRecorder =
    "#!/bin/sh\n"
    "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$RECORD_FILE.part\" && mv \"$RECORD_FILE.part\" \"$RECORD_FILE\"\n";

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it has to outlive the object; the string literals used
    // here do.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // Objects for the same variable have to end in reverse order of their making, as nested scopes
    // do; otherwise an inner value would be left behind.
    ~ScopedEnv()
    {
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps after someone else had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was set but empty from one that was not set at all.
    bool had_ = false;
};

void WriteProgram(const fs::path& path, const std::string& text, bool executable)
{
    testsupport::WriteFile(path, text);
    // The mode is set outright, so the result does not depend on the umask.
    fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
}

// Children of this process that have ended but were not waited for.
std::vector<std::string> Zombies()
{
    // Reads /proc/<pid>/stat of each process and keeps the lines whose state is Z and whose parent
    // is this process.
    std::vector<std::string> found;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries of /proc that are no processes, and processes that have gone in the meantime,
        // give no line and are passed over.
        if (!std::getline(stat, line)) {
            continue;
        }
        // The program name stands in parentheses and may itself contain spaces or parentheses, so
        // fields are counted from the last one. From "12 (a) b) Z 7" the rest is " Z 7": state Z,
        // parent 7.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        std::string parent;
        rest >> state >> parent;
        if (parent == self && state == "Z") {
            found.push_back(line);
        }
    }
    return found;
}

class ProgramStarter : public testing::Test {
protected:
    // The system folders stay on PATH because the recorder script needs `mv`. RECORD_FILE reaches
    // the script through the environment it inherits.
    ProgramStarter()
        : home_(dir_.Path() / "home"),
          bin_(dir_.Path() / "bin"),
          record_(dir_.Path() / "record.txt"),
          homeEnv_("HOME", home_.string()),
          recordEnv_("RECORD_FILE", record_.string()),
          pathEnv_("PATH", bin_.string() + ":/usr/bin:/bin")
    {
        fs::create_directories(home_);
        WriteProgram(bin_ / "recorder", kRecorder, true);
        WriteProgram(dir_.Path() / "folder with spaces" / "record me", kRecorder, true);
    }

    // The lines the recorder wrote: its working folder, then its arguments.
    std::vector<std::string> WaitForRecord() const
    {
        // Waits at most 500 times 10 ms, about five seconds. If no record appears the result is
        // empty, which fails the caller's comparison instead of hanging.
        for (int i = 0; i < 500 && !fs::exists(record_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The order of these members matters: the paths are built from dir_, and destruction in
    // reverse restores the environment before the temporary folder goes.
    testsupport::TempDir dir_;
    fs::path home_;
    fs::path bin_;
    fs::path record_;
    ScopedEnv homeEnv_;
    ScopedEnv recordEnv_;
    ScopedEnv pathEnv_;
    // The qualified name is needed, since the fixture itself is called ProgramStarter.
    std::unique_ptr<platform::ProgramStarter> starter_ = platform::MakeLinuxProgramStarter();
};

TEST_F(ProgramStarter, StartsDetachedInTheHomeFolderWithTheArguments)
{
    struct Case {
        std::string commandLine;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {(dir_.Path() / "folder with spaces" / "record me").string(), {}},
        {(bin_ / "recorder").string() + " 'a b' \"c\\\"d\" e\\ f", {"a b", "c\"d", "e f"}},
        {"recorder x $HOME '*'", {"x", "$HOME", "*"}},
    };
    for (const Case& c : cases) {
        // Without this, WaitForRecord would return at once with the record of the previous case.
        fs::remove(record_);
        const platform::StartResult result = starter_->Start(c.commandLine);
        EXPECT_TRUE(result.started) << c.commandLine << ": " << result.reason;
        EXPECT_EQ(result.reason, "");
        // Asked right after Start returns, so a helper child that has already ended has to be
        // waited for by then.
        EXPECT_EQ(Zombies(), std::vector<std::string>{});
        // Symbolic links are resolved on this side, in case the temporary folder is reached
        // through one.
        std::vector<std::string> expected{fs::canonical(home_).string()};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(WaitForRecord(), expected) << c.commandLine;
    }
}

TEST_F(ProgramStarter, ReportsWhyNothingWasStarted)
{
    WriteProgram(dir_.Path() / "not executable", kRecorder, false);
    WriteProgram(bin_ / "plain-text", "this is not a program\n", true);
    // Begins like an ELF file but stops after ten bytes. The literal is split because E is a hex
    // digit and would be read as part of \x7f; the length is given because the text contains NULs.
    WriteProgram(bin_ / "garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), true);
    WriteProgram(bin_ / "no-interpreter", "#!/no/such/shell -e\nexit 0\n", true);
    // The first line ends in CR LF, so the interpreter name the kernel looks for is "/bin/sh"
    // followed by a CR, which does not exist.
    WriteProgram(bin_ / "saved-on-windows", "#!/bin/sh\r\nexit 0\r\n", true);
    fs::create_directories(dir_.Path() / "a folder");
    struct Case {
        std::string commandLine;
        std::string reason;
    };
    // Blank lines start nothing and give an empty reason, so an empty reason alone does not mean
    // success; `started` does. The last line has one argument of 204800 bytes, above the 128 KiB
    // Linux allows for a single argument.
    const std::vector<Case> cases = {
        {"", ""},
        {"  \t ", ""},
        {(dir_.Path() / "missing").string(), "ファイルが見つかりません"},
        {"no-such-program-anywhere --flag", "ファイルが見つかりません"},
        {(dir_.Path() / "not executable").string(), "実行する権限がありません"},
        {(dir_.Path() / "a folder").string(), "フォルダーは起動できません"},
        {(dir_.Path() / "a folder").string() + "/", "フォルダーは起動できません"},
        {"plain-text arg", "プログラムではありません"},
        {(bin_ / "garbage").string(), "プログラムではありません"},
        {(bin_ / "no-interpreter").string(), "1 行目（#!）で指定されたインタープリターが見つかりません: /no/such/shell"},
        {(bin_ / "saved-on-windows").string() + " x",
         "1 行目（#!）で指定されたインタープリターが見つかりません: /bin/sh（1 行目が CR で終わっています。改行を LF にしてください）"},
        {"recorder " + std::string(200 * 1024, 'a'), "コマンドラインが長すぎます"},
    };
    for (const Case& c : cases) {
        const platform::StartResult result = starter_->Start(c.commandLine);
        EXPECT_FALSE(result.started) << c.commandLine;
        EXPECT_EQ(result.reason, c.reason) << c.commandLine;
    }
    // Failed attempts must not leave ended children behind either, and none of the recorders above
    // may have run.
    EXPECT_EQ(Zombies(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(record_));
}

TEST_F(ProgramStarter, SearchPathPrefersAnExecutableOverAnEarlierPlainFile)
{
    const fs::path early = dir_.Path() / "early";
    // This `recorder` comes first on PATH but is not executable, and it would record nothing. A
    // record holding "later" therefore proves that the one in bin_ ran.
    WriteProgram(early / "recorder", "#!/bin/sh\nexit 0\n", false);
    WriteProgram(early / "only-plain", kRecorder, false);
    // The double colon makes an empty PATH entry, which the search has to get past to reach bin_.
    ScopedEnv path("PATH", early.string() + "::" + bin_.string() + ":/usr/bin:/bin");
    ASSERT_TRUE(starter_->Start("recorder later").started);
    EXPECT_EQ(WaitForRecord(), (std::vector<std::string>{fs::canonical(home_).string(), "later"}));
    // Found on PATH but nowhere executable, so the reason is the missing permission and not a
    // missing file.
    EXPECT_EQ(starter_->Start("only-plain").reason, "実行する権限がありません");
}

TEST_F(ProgramStarter, FallsBackToTheAccountsHomeFolderWithoutHome)
{
    ::unsetenv("HOME");
    ASSERT_TRUE(starter_->Start("recorder").started);
    const auto lines = WaitForRecord();
    ASSERT_FALSE(lines.empty());
    // The account's real home differs from machine to machine, so only two things are checked: it
    // is not the test's folder, and it exists.
    EXPECT_NE(lines.front(), fs::canonical(home_).string());
    EXPECT_TRUE(fs::is_directory(lines.front()));
}

TEST_F(ProgramStarter, ALineEndsAtItsFirstNul)
{
    // The length of 13 keeps the NUL and the " b" after it in the string; without it the
    // constructor itself would stop at the NUL and the test would show nothing.
    ASSERT_TRUE(starter_->Start(std::string("recorder a\0 b", 13)).started);
    EXPECT_EQ(WaitForRecord(), (std::vector<std::string>{fs::canonical(home_).string(), "a"}));
}

// Changes the working folder of this process for the life of the object.
class ScopedWorkingFolder {
public:
    // old_ is initialised before the body runs, so it holds the folder from before the change.
    explicit ScopedWorkingFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedWorkingFolder() { fs::current_path(old_); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path old_;
};

TEST_F(ProgramStarter, ARelativeProgramIsCheckedAndRunInTheHomeFolder)
{
    const fs::path elsewhere = dir_.Path() / "elsewhere";
    WriteProgram(home_ / "at-home", kRecorder, true);
    WriteProgram(elsewhere / "not-at-home", kRecorder, true);
    // The two programs are told apart by folder: one exists only in the home folder, the other
    // only in the current one. Resolving "./" against the current folder would swap the two
    // results. The object ends before the fixture removes the folder.
    const ScopedWorkingFolder inElsewhere(elsewhere);

    ASSERT_TRUE(starter_->Start("./at-home one").started);
    EXPECT_EQ(WaitForRecord(), (std::vector<std::string>{fs::canonical(home_).string(), "one"}));
    EXPECT_EQ(starter_->Start("./not-at-home").reason, "ファイルが見つかりません");
}

// The reason Start gives for the line when run by a user who is not the
// administrator (a child process as "nobody" when the tests run as root, since
// root may enter every folder).
std::string ReasonAsAnOrdinaryUser(const std::string& commandLine)
{
    // An ordinary user is already bound by folder permissions, so no child is needed.
    if (::geteuid() != 0) {
        return platform::MakeLinuxProgramStarter()->Start(commandLine).reason;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group has to change first: once the user id is given up, the process no longer has
        // the right to change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        // The child leaves through _exit, so it does not run the fixture's destructors, which
        // would remove the parent's temporary folder.
        const std::string reason = platform::MakeLinuxProgramStarter()->Start(commandLine).reason;
        const ssize_t written = ::write(fds[1], reason.data(), reason.size());
        ::_exit(written == static_cast<ssize_t>(reason.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string reason;
    char buffer[256];
    // Ends when read returns 0, which needs the parent's own copy of the write end closed first.
    // Reading before waitpid also keeps the child from blocking on a full pipe.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        reason.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 2 means the rights could not be dropped and 3 that the reason was not fully
    // written. Either gives a text that matches no expected reason.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? reason : "the child failed";
}

TEST_F(ProgramStarter, AFolderThatMayNotBeEnteredIsNoMissingFile)
{
    const fs::path closed = dir_.Path() / "closed";
    WriteProgram(closed / "program", kRecorder, true);
    // When run as root the folder belongs to root, and owner-only rights already shut out the
    // child's user.
    fs::permissions(closed, fs::perms::owner_all);
    if (::geteuid() != 0) {
        // Without root the test is the owner itself, so the owner's rights have to go too.
        fs::permissions(closed, fs::perms::none);
    }
    EXPECT_EQ(ReasonAsAnOrdinaryUser((closed / "program").string()), "権限がありません（途中のフォルダーに入れません）");
    // Opened again so that the temporary folder can be removed with its contents.
    fs::permissions(closed, fs::perms::owner_all);
}

}  // namespace
