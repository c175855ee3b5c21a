// The channel between starts of the program on Windows: one runs, later ones hand over.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "InstanceChannel.h"

namespace {

using platform::InstanceClaim;
using platform::InstanceCommand;
using Outcome = platform::InstanceClaim::Outcome;

void DispatchWaitingMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&message);
    }
}

// Claims from another thread, as a later start would, while this thread pumps
// the messages the running one answers in.
InstanceClaim ClaimElsewhere(InstanceCommand command, bool startIfNone)
{
    // This thread reads its queue before the later start can send, as the
    // running program does all the time: a thread that has not read it for 5 s
    // and is not waiting on it counts as hung, and the hand-over gives up on a
    // hung one at once (the tests before this one can keep the thread from its
    // queue that long on a loaded machine).
    DispatchWaitingMessages();
    std::atomic<bool> done = false;
    InstanceClaim claim;
    std::thread later([&] {
        claim = platform::ClaimInstance(command, startIfNone);
        done = true;
    });
    while (!done) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        DispatchWaitingMessages();
    }
    later.join();
    return claim;
}

TEST(InstanceChannelWin32, LaterStartsHandTheirCommandsOverInOrder)
{
    InstanceClaim first = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    ASSERT_EQ(first.outcome, Outcome::ThisOneRuns) << first.error;
    EXPECT_TRUE(first.error.empty()) << first.error;
    for (const InstanceCommand command :
         {InstanceCommand::ShowBalloon, InstanceCommand::ToggleBalloon, InstanceCommand::Quit}) {
        const InstanceClaim later = ClaimElsewhere(command, command != InstanceCommand::Quit);
        EXPECT_EQ(later.outcome, Outcome::HandedOver) << later.error;
        EXPECT_FALSE(later.inbox);
    }
    EXPECT_EQ(first.inbox->TakeCommands(), (std::vector<InstanceCommand>{InstanceCommand::ShowBalloon,
                                                                         InstanceCommand::ToggleBalloon,
                                                                         InstanceCommand::Quit}));
    EXPECT_TRUE(first.inbox->TakeCommands().empty());

    // Once the running one is gone, the next start runs, and a quit finds none.
    first.inbox.reset();
    EXPECT_EQ(platform::ClaimInstance(InstanceCommand::Quit, false).outcome, Outcome::NoneRuns);
    const InstanceClaim next = platform::ClaimInstance(InstanceCommand::ShowBalloon, true);
    EXPECT_EQ(next.outcome, Outcome::ThisOneRuns) << next.error;
}

}  // namespace
