// The channel between starts of the program: one runs, later ones hand over.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "InstanceChannel.h"
#include "LocalInstance.h"
#include "QtTestSupport.h"
#include "TempDir.h"

namespace {

using platform::InstanceClaim;
using platform::InstanceCommand;
using Outcome = platform::InstanceClaim::Outcome;

// Tests how starts of the program find each other through a Unix socket in the user's runtime
// folder, named after the display. The first ClaimInstance gets an inbox; later ones send their
// command to it, wait for its answer and end as HandedOver. The running side answers from the Qt
// event loop, so the client side runs on a second thread while the test's thread handles events.
// The fixture sets XDG_RUNTIME_DIR and DISPLAY before the first claim, since both decide which
// socket is meant.
TEST(DisplayKey, TellsDisplaysApartButNotScreens)
{
    // The key becomes part of a file name, so "../x/:3" must lose its dots and slashes and gives
    // x_3. The screen after the dot is dropped: :0.0 and :0.1 are both display 0. An empty display
    // still needs a key and gets "none".
    const struct {
        const char* display;
        const char* key;
    } cases[] = {
        {":0", "0"},          {":0.0", "0"},           {":0.1", "0"},     {":12", "12"},
        {"host:10.0", "host_10"}, {"wayland-0", "wayland-0"}, {"", "none"}, {"../x/:3", "x_3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::qt::DisplayKey(c.display), c.key) << c.display;
    }
}

// A runtime folder and display of the test's own.
class LocalInstanceTest : public qt_test::QtApplicationTest {
protected:
    LocalInstanceTest()
    {
        // A runtime folder is by convention open to its owner alone.
        std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.Str().c_str(), 1);
        // Set for each test anew, so a test that changes DISPLAY does not affect the next. The
        // environment belongs to the whole process and must be set before a second thread runs.
        setenv("DISPLAY", ":77", 1);
    }
    // The display :77 has the key 77, which gives this name.
    [[nodiscard]] std::filesystem::path SocketPath() const { return runtime.Path() / "mascot-77.socket"; }

    // Claims from another thread, as a later start would, while this thread
    // waits for and handles events as the program's loop does. `afterEvents`
    // runs after each round, as the program's pass does.
    InstanceClaim ClaimElsewhere(InstanceCommand command, bool startIfNone,
                                 const std::function<void()>& afterEvents = {})
    {
        // The claim itself needs no lock: the thread writes it before setting done, and it is read
        // here after join.
        std::atomic<bool> done = false;
        InstanceClaim claim;
        std::thread later([&] {
            claim = platform::ClaimInstance(command, startIfNone);
            done = true;
            // Posted after done is set. The other way round, the loop could wake, still find done
            // false and then wait for an event that does not come.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);  // wakes the wait
        });
        while (!done) {
            // Sleeps until there is something to handle, such as the client's connection or the
            // wake-up posted at its end.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (afterEvents) {
                afterEvents();
            }
        }
        later.join();
        return claim;
    }

    testsupport::TempDir runtime;
};

TEST_F(LocalInstanceTest, LaterStartsHandTheirCommandsOverInOrder)
{
    InstanceClaim first = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    ASSERT_EQ(first.outcome, Outcome::ThisOneRuns) << first.error;
    EXPECT_TRUE(first.error.empty()) << first.error;
    // The first start's own command is not put in its inbox; it holds what later starts send.
    EXPECT_TRUE(first.inbox->TakeCommands().empty());

    for (const InstanceCommand command :
         {InstanceCommand::ShowBalloon, InstanceCommand::ToggleBalloon, InstanceCommand::Quit}) {
        // Quit is claimed with startIfNone false, as there is no point in starting a program to
        // end it.
        const InstanceClaim later = ClaimElsewhere(command, command != InstanceCommand::Quit);
        EXPECT_EQ(later.outcome, Outcome::HandedOver) << later.error;
        // A start that handed over does not run, so it has no inbox.
        EXPECT_FALSE(later.inbox);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(first.inbox->TakeCommands(), (std::vector<InstanceCommand>{InstanceCommand::ShowBalloon,
                                                                         InstanceCommand::ToggleBalloon,
                                                                         InstanceCommand::Quit}));
    // Taking the commands empties the inbox, so none is carried out twice.
    EXPECT_TRUE(first.inbox->TakeCommands().empty());
}

TEST_F(LocalInstanceTest, AQuitIsAnsweredThoughTheRunningOneEndsAtOnce)
{
    InstanceClaim first = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    ASSERT_EQ(first.outcome, Outcome::ThisOneRuns) << first.error;
    bool quitSeen = false;
    const InstanceClaim later = ClaimElsewhere(InstanceCommand::Quit, false, [&] {
        // The program ends in the pass that takes the quit, before its loop runs again.
        if (first.inbox && !first.inbox->TakeCommands().empty()) {
            quitSeen = true;
            first.inbox.reset();
        }
    });
    EXPECT_TRUE(quitSeen);
    // The inbox was destroyed in the same pass that saw the quit; the client must have its answer
    // all the same and not take this for a failure.
    EXPECT_EQ(later.outcome, Outcome::HandedOver) << later.error;
}

TEST_F(LocalInstanceTest, TheSocketIsTheUsersAloneAndGoesWithTheRunningOne)
{
    InstanceClaim first = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    ASSERT_EQ(first.outcome, Outcome::ThisOneRuns) << first.error;
    ASSERT_TRUE(std::filesystem::is_socket(SocketPath()));
    const auto perms = std::filesystem::status(SocketPath()).permissions();
    // Masks out the owner's bits and asks for nothing in the rest: 0600 and 0700 both pass, 0660
    // does not.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // Destroying the inbox must remove the socket file as well, which leaves the path free for the
    // next start.
    first.inbox.reset();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
    const InstanceClaim next = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    EXPECT_EQ(next.outcome, Outcome::ThisOneRuns) << next.error;
}

TEST_F(LocalInstanceTest, QuitWithNoneRunningStartsNothing)
{
    const InstanceClaim claim = platform::ClaimInstance(InstanceCommand::Quit, false);
    EXPECT_EQ(claim.outcome, Outcome::NoneRuns) << claim.error;
    EXPECT_FALSE(claim.inbox);
    // Looking for a running one must not leave a socket behind.
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

TEST_F(LocalInstanceTest, ASocketLeftByACrashDoesNotCount)
{
    // A socket file nobody listens on, as a killed program leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketPath().string();
    // Strictly less, so that a zero byte is left after the path; address was zeroed when it was
    // declared.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    // bind creates the file, and closing the descriptor does not remove it. Without listen,
    // connections to it are refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::is_socket(SocketPath()));

    // The file alone would make a plain bind fail as already in use, so the claim has to find out
    // that nobody answers and take its place.
    InstanceClaim claim = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    ASSERT_EQ(claim.outcome, Outcome::ThisOneRuns) << claim.error;
    EXPECT_TRUE(claim.error.empty()) << claim.error;
    // Shows that the new socket is really listening, not just that the claim succeeded.
    EXPECT_EQ(ClaimElsewhere(InstanceCommand::ToggleBalloon, true).outcome, Outcome::HandedOver);
}

// What a client that writes by hand gets back, from another thread while this
// one handles events: each piece is sent once the one before was read.
std::string AnswerTo(const std::filesystem::path& socket, const std::vector<std::string>& pieces)
{
    std::atomic<bool> done = false;
    std::string answer;
    std::thread client([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds, so the path stays zero-terminated.
        socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
        // If the connection fails the answer stays empty, which looks the same as being closed
        // unanswered.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            for (const std::string& piece : pieces) {
                ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
                // Nothing tells when the server has read a piece: a pause makes
                // it likely that it reads each alone; the answers hold either way.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::shutdown(fd, SHUT_WR);
            char bytes[64];
            // Reads until the server closes the connection, so the client ends only when the
            // server has finished with it. Only the sending side was shut down before: the server
            // sees the end of the input but can still answer.
            for (ssize_t got; (got = ::recv(fd, bytes, sizeof bytes, 0)) > 0;) {
                answer.append(bytes, static_cast<std::size_t>(got));
            }
        }
        ::close(fd);
        // Set before the wake-up is posted, for the same reason as in ClaimElsewhere.
        done = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);  // wakes the wait
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    client.join();
    return answer;
}

TEST_F(LocalInstanceTest, ALineIsAnsweredHoweverItArrivesAndOnlyAKnownWordCounts)
{
    InstanceClaim first = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    ASSERT_EQ(first.outcome, Outcome::ThisOneRuns) << first.error;
    struct Case {
        std::vector<std::string> pieces;
        std::string answer;
        std::vector<InstanceCommand> queued;
    };
    // A command is a whole line, with spaces and a carriage return around the word ignored. "tog"
    // and "gle" must be joined into one toggle. An unknown word is answered but not queued; input
    // without a line end gets no answer, whether it runs to 40 characters or stops after two.
    const Case cases[] = {
        {{"tog", "gle\n"}, "ok\n", {InstanceCommand::ToggleBalloon}},
        {{"  quit \r\n"}, "ok\n", {InstanceCommand::Quit}},
        {{"hide\n"}, "unknown\n", {}},
        {{std::string(40, 's')}, "", {}},  // too long for a command: closed unanswered
        {{"sh"}, "", {}},                  // gone before the line ended
    };
    for (const Case& c : cases) {
        const std::string& shown = c.pieces.front();
        EXPECT_EQ(AnswerTo(SocketPath(), c.pieces), c.answer) << shown;
        // Handles what is still pending before the inbox is read, so a command that came late is
        // not counted in the next case.
        QCoreApplication::processEvents();
        EXPECT_EQ(first.inbox->TakeCommands(), c.queued) << shown;
    }
}

TEST_F(LocalInstanceTest, EachDisplayHasItsOwnMaid)
{
    InstanceClaim first = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    ASSERT_EQ(first.outcome, Outcome::ThisOneRuns) << first.error;
    // Another display means another key and so another socket, while the first inbox is still
    // alive in this same process.
    setenv("DISPLAY", ":78", 1);
    const InstanceClaim other = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    EXPECT_EQ(other.outcome, Outcome::ThisOneRuns) << other.error;
}

}  // namespace
