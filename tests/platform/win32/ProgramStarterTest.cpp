// Starting programs with CreateProcessW: which program a line starts, in which
// folder, and what the user is told when it cannot start.
#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "TempDir.h"
#include "toolkit/Toolkit.h"
#include "win32/Handles.h"
#include "win32/LaunchPlan.h"
#include "win32/Win32Services.h"

namespace {

namespace fs = std::filesystem;
using platform::win32::LaunchPlan;
using platform::win32::PlanLaunch;

// The disk and the system's search are replaced by two lambdas over a fixed list of names, so the
// expected plans do not depend on the machine.
TEST(PlanLaunch, TheLongestPartOfTheLineNamingAFileIsTheProgramElseTheFirstWordFound)
{
    // The names overlap on purpose: C:\Program is the beginning of longer entries, and C:\Odd\run
    // exists beside "C:\Odd\run -n". A search that stopped at the shortest match would give
    // another program in those cases.
    const std::set<std::wstring> files = {L"C:\\Program Files\\App\\x.exe", L"C:\\Tools\\y.exe", L"C:\\Program",
                                          L"C:\\Program Files\\My App\\app.exe", L"C:\\Odd\\run -n",
                                          L"C:\\Odd\\run"};
    // The comparison is exact, letter case included, so the paths in the cases are spelled just as
    // they stand in this set.
    const auto exists = [&](const std::wstring& path) { return files.count(path) != 0; };
    // Answers for a bare name as well as for a full path: notepad is found with or without its
    // ending, while another name is found when the set holds it as written.
    const auto find = [&](const std::wstring& program) -> std::optional<std::wstring> {
        if (program == L"notepad.exe" || program == L"notepad") {
            return L"C:\\Windows\\notepad.exe";
        }
        return exists(program) ? std::optional<std::wstring>(program) : std::nullopt;
    };
    struct Case {
        std::wstring line;
        // Empty when neither lookup finds a file. The command line then stays as it was typed, and
        // the program is still filled in so that a message can name it.
        std::optional<std::wstring> application;
        // Where an unquoted part names a file, quotes are put around that part and the rest
        // follows unchanged: C:\Odd\run -n, two blanks and x become the quoted name, both blanks
        // and x. Blanks around a line that is a path alone are dropped.
        std::wstring commandLine;
        // The name without quotes. If no file is found it is the first word, so C:\Missing
        // Folder\z.exe gives C:\Missing, while a quoted name is kept whole.
        std::wstring program;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\App\\x.exe", L"C:\\Program Files\\App\\x.exe", L"\"C:\\Program Files\\App\\x.exe\"",
         L"C:\\Program Files\\App\\x.exe"},
        {L"  C:\\Tools\\y.exe ", L"C:\\Tools\\y.exe", L"\"C:\\Tools\\y.exe\"", L"C:\\Tools\\y.exe"},
        {L"C:\\Tools\\y.exe -n 3", L"C:\\Tools\\y.exe", L"\"C:\\Tools\\y.exe\" -n 3", L"C:\\Tools\\y.exe"},
        // C:\Program exists too, but the longer part names a file: that one is the program.
        {L"C:\\Program Files\\My App\\app.exe --flag", L"C:\\Program Files\\My App\\app.exe",
         L"\"C:\\Program Files\\My App\\app.exe\" --flag", L"C:\\Program Files\\My App\\app.exe"},
        {L"C:\\Odd\\run -n  x", L"C:\\Odd\\run -n", L"\"C:\\Odd\\run -n\"  x", L"C:\\Odd\\run -n"},
        // No part names a file: the quoting rules, and the system's search for the first word.
        {L"\"C:\\Program Files\\App\\x.exe\" a.txt", L"C:\\Program Files\\App\\x.exe",
         L"\"C:\\Program Files\\App\\x.exe\" a.txt", L"C:\\Program Files\\App\\x.exe"},
        {L"notepad.exe readme.txt", L"C:\\Windows\\notepad.exe", L"notepad.exe readme.txt", L"notepad.exe"},
        {L"notepad readme.txt", L"C:\\Windows\\notepad.exe", L"notepad readme.txt", L"notepad"},
        {L"C:\\Missing Folder\\z.exe", std::nullopt, L"C:\\Missing Folder\\z.exe", L"C:\\Missing"},
        {L"\"C:\\Program Files\\Gone\\g.exe\"", std::nullopt, L"\"C:\\Program Files\\Gone\\g.exe\"",
         L"C:\\Program Files\\Gone\\g.exe"},
        {L"", std::nullopt, L"", L""},
    };
    for (const Case& c : cases) {
        const LaunchPlan plan = PlanLaunch(c.line, exists, find);
        // Narrowed character by character, for the failure messages alone; the lines above are
        // plain ASCII, so they come through unchanged.
        const std::string line(c.line.begin(), c.line.end());
        EXPECT_EQ(plan.application, c.application) << line;
        EXPECT_EQ(plan.commandLine, c.commandLine) << line;
        EXPECT_EQ(plan.program, c.program) << line;
    }
}

TEST(LaunchFailureReason, TheUsualCausesAreToldInJapanese)
{
    using platform::win32::LaunchFailureReason;
    EXPECT_EQ(LaunchFailureReason(ERROR_FILE_NOT_FOUND), "ファイルが見つかりません");
    EXPECT_EQ(LaunchFailureReason(ERROR_PATH_NOT_FOUND), "ファイルが見つかりません");
    EXPECT_EQ(LaunchFailureReason(ERROR_ACCESS_DENIED), "実行する権限がありません");
    EXPECT_EQ(LaunchFailureReason(ERROR_BAD_EXE_FORMAT), "プログラムではありません");
    // For a cause outside the three texts above, some text must still be given; its wording is
    // left open here.
    EXPECT_FALSE(LaunchFailureReason(ERROR_NOT_ENOUGH_MEMORY).empty());
}

// The probe program built beside this test.
fs::path ProbeProgram()
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Looked for beside the running test and not in the current folder, so it does not matter
    // where the tests are started from.
    return fs::path(self).parent_path() / MASCOT_START_PROBE;
}

bool AppearsWithin(const fs::path& file, std::chrono::milliseconds limit)
{
    // The steady clock keeps the limit right even if the system's time is set while waiting.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(file)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One more look after the limit: a file that came during the last sleep still counts, and a
    // limit of zero still checks once.
    return fs::exists(file);
}

// Members are built from top to bottom and destroyed in reverse. The starter is made from the
// toolkit, so it must come after it and go before it; the folder is declared first and so outlives
// both.
class RealStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the body of the test from running, so the tests below may copy
        // the probe without checking for it.
        if (!fs::exists(ProbeProgram())) {
            GTEST_SKIP() << "the probe program is not built";
        }
    }
    testsupport::TempDir dir;
    int argc = 0;
    std::unique_ptr<platform::Toolkit> toolkit = platform::CreateToolkit(argc, nullptr);
    std::unique_ptr<platform::ProgramStarter> starter = platform::win32::MakeCreateProcessStarter(*toolkit);
};

// The threads of this process now.
int ThreadCount()
{
    // A thread snapshot covers the whole system whatever process id is passed, hence the
    // comparison with the owner of each entry below.
    const platform::win32::KernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    int count = 0;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is filled in beforehand, and the count would then be 0.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot.Get(), &entry); more; more = ::Thread32Next(snapshot.Get(), &entry)) {
        count += entry.th32OwnerProcessID == ::GetCurrentProcessId() ? 1 : 0;
    }
    return count;
}

TEST_F(RealStart, StartThenTellsEachResultThroughTheEventLoopAndLeavesNoThreadBehind)
{
    // Each test starts a copy in its own folder. The marker appears beside the copy and bears its
    // name, so ran-probe.exe.txt shows both which program ran and where.
    fs::copy_file(ProbeProgram(), dir.Path() / "probe.exe");
    // Counted once the toolkit and starter exist, so threads they already have are in both counts
    // and the comparison at the end sees just what the starts added.
    const int threadsBefore = ThreadCount();
    std::map<std::string, platform::StartResult> told;
    const std::string lines[] = {(dir.Path() / "probe.exe").string(), (dir.Path() / "missing.exe").string()};
    for (const std::string& line : lines) {
        // The callback runs later, from the event loop: it keeps its own copy of the line as the
        // key, and the map it refers to must still be there then.
        starter->StartThen(line, [&told, line](const platform::StartResult& result) {
            // emplace refuses a key that is already present, so a second result for the same line
            // fails here instead of replacing the first.
            EXPECT_TRUE(told.emplace(line, result).second) << "told once: " << line;
        });
    }
    EXPECT_TRUE(told.empty()) << "told inside the event loop, not by StartThen";

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends as soon as both results are in; the ten seconds merely bound a run in which one never
    // comes.
    while (told.size() < 2 && std::chrono::steady_clock::now() < end) {
        toolkit->WaitForEvents(1000);
        toolkit->ProcessEvents();
    }
    // Must stop the test here: operator[] below would add an empty result for a line that was
    // never told.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[lines[0]].started) << told[lines[0]].reason;
    EXPECT_FALSE(told[lines[1]].started);
    EXPECT_EQ(told[lines[1]].reason, "ファイルが見つかりません");
    // A successful start says that the process was created, not that it has done its work, so the
    // marker is waited for.
    EXPECT_TRUE(AppearsWithin(dir.Path() / "ran-probe.exe.txt", std::chrono::seconds(10)));
    EXPECT_EQ(ThreadCount(), threadsBefore) << "each start's thread ended with it";
}

TEST_F(RealStart, AStarterDestroyedWithAStartUnderWayWaitsForItAndTellsNothing)
{
    fs::copy_file(ProbeProgram(), dir.Path() / "probe.exe");
    bool told = false;
    starter->StartThen((dir.Path() / "probe.exe").string(), [&told](const platform::StartResult&) { told = true; });
    // Destroyed straight after the request and before the event loop has run, so no result can
    // have been told yet.
    starter.reset();
    // Gives a result left in the queue its chance to be told. Without this pass the flag would
    // stay false whatever the starter did.
    toolkit->ProcessEvents();
    EXPECT_FALSE(told);
    EXPECT_TRUE(AppearsWithin(dir.Path() / "ran-probe.exe.txt", std::chrono::seconds(10))) << "the start went on";
}

TEST_F(RealStart, AnUnquotedPathWithBlanksStartsThatProgramInItsOwnFolderNotAShorterOne)
{
    // C:\...\Program.exe is what the system would try first for the unquoted line.
    const fs::path folder = dir.Path() / "Program Files";
    fs::create_directories(folder);
    fs::copy_file(ProbeProgram(), folder / "probe.exe");
    // The decoy: cut at the blank, the line reads ...\Program, to which CreateProcessW adds .exe.
    fs::copy_file(ProbeProgram(), dir.Path() / "Program.exe");

    const platform::StartResult result = starter->Start((folder / "probe.exe").string());

    ASSERT_TRUE(result.started) << result.reason;
    EXPECT_TRUE(AppearsWithin(folder / "ran-probe.exe.txt", std::chrono::seconds(10)));
    // Looked at after the right marker has appeared, so that a program has had time to run before
    // the absence of the other marker means something.
    EXPECT_FALSE(fs::exists(dir.Path() / "ran-Program.exe.txt"));
}

TEST_F(RealStart, AnUnquotedPathWithBlanksAndArgumentsStartsTheLongestProgram)
{
    // Two blanks in the path and one before the argument give several places to cut the line.
    // ...\Program is the short candidate, the path up to probe.exe the longest that names a file.
    const fs::path folder = dir.Path() / "Program Files" / "My App";
    fs::create_directories(folder);
    fs::copy_file(ProbeProgram(), folder / "probe.exe");
    fs::copy_file(ProbeProgram(), dir.Path() / "Program.exe");

    const platform::StartResult result = starter->Start((folder / "probe.exe").string() + " --flag");

    ASSERT_TRUE(result.started) << result.reason;
    ASSERT_TRUE(AppearsWithin(folder / "ran-probe.exe.txt", std::chrono::seconds(10)));
    EXPECT_FALSE(fs::exists(dir.Path() / "ran-Program.exe.txt"));
    // The decoy's marker is looked for in both folders, since it could be started with either as
    // its working folder.
    EXPECT_FALSE(fs::exists(folder / "ran-Program.exe.txt"));
}

TEST_F(RealStart, ALineEndsAtItsFirstNul)
{
    fs::copy_file(ProbeProgram(), dir.Path() / "probe.exe");
    // The length 6 is needed: built from the literal alone, the string would end at the NUL and
    // nothing would follow it.
    const std::string line = (dir.Path() / "probe.exe").string() + std::string("\0 -x 7", 6);

    const platform::StartResult result = starter->Start(line);

    ASSERT_TRUE(result.started) << result.reason;
    const fs::path marker = dir.Path() / "ran-probe.exe.txt";
    ASSERT_TRUE(AppearsWithin(marker, std::chrono::seconds(10)));
    std::wstring written;
    // At most 200 tries 20 ms apart, about four seconds. The file can exist while it is still
    // empty, so its appearance alone is not enough.
    for (int attempt = 0; attempt < 200 && written.empty(); ++attempt) {  // the probe may still be writing
        std::ifstream in(marker, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The marker is read as wide characters, two bytes each on Windows; the division drops an
        // odd byte at the end of a half-written file.
        written.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        if (written.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_EQ(written.find(L"-x"), std::wstring::npos) << "what follows the NUL is not given to the program";
}

TEST_F(RealStart, ALineWithArgumentsIsGivenToTheProgram)
{
    fs::copy_file(ProbeProgram(), dir.Path() / "probe.exe");
    const platform::StartResult result = starter->Start("\"" + (dir.Path() / "probe.exe").string() + "\" -x 7");
    ASSERT_TRUE(result.started) << result.reason;
    ASSERT_TRUE(AppearsWithin(dir.Path() / "ran-probe.exe.txt", std::chrono::seconds(10)));
}

TEST_F(RealStart, WhatCannotStartIsToldWhy)
{
    // This file exists but is no executable, which separates the reason for a wrong format from
    // the one for a missing file.
    testsupport::WriteFile(dir.Path() / "notes.txt", "not a program\r\n");
    fs::copy_file(ProbeProgram(), dir.Path() / "probe.exe");
    struct Case {
        std::string line;
        std::string reason;
    };
    // An empty line and one of blanks name no program and get the same reason as a missing file.
    // In the last case the probe does exist, so the 40000 characters are the cause: CreateProcessW
    // takes at most 32767.
    const Case cases[] = {
        {(dir.Path() / "missing.exe").string(), "ファイルが見つかりません"},
        {"", "ファイルが見つかりません"},
        {"   ", "ファイルが見つかりません"},
        {(dir.Path() / "notes.txt").string(), "プログラムではありません"},
        {(dir.Path() / "probe.exe").string() + " " + std::string(40000, 'a'), "コマンドラインが長すぎます"},
    };
    for (const Case& c : cases) {
        const platform::StartResult result = starter->Start(c.line);
        EXPECT_FALSE(result.started) << c.line;
        EXPECT_EQ(result.reason, c.reason) << c.line;
    }
}

}  // namespace
