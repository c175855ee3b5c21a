// One maid per user and display: the first start runs, later starts hand their
// command to it and end.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// What a later start asks of the running program.
enum class InstanceCommand {
    ShowBalloon,    // a plain second start
    ToggleBalloon,  // --toggle
    Quit,           // --quit: ends her as her menu's 終了 does
};

// Commands from later starts, for the running program.
class InstanceInbox {
public:
    virtual ~InstanceInbox() = default;
    // Removes and returns the commands that came in since the previous call,
    // oldest first. Never blocks. Commands arrive through the toolkit's event
    // pump: one coming in wakes the toolkit's WaitForEvents, and it is here
    // after the next ProcessEvents.
    virtual std::vector<InstanceCommand> TakeCommands() = 0;
};

struct InstanceClaim {
    enum class Outcome {
        ThisOneRuns,  // no other ran: this process is now the one; `inbox` is set
        HandedOver,   // a running one took the command
        NoneRuns,     // none runs and `startIfNone` was false
        Failed,       // the channel could not be set up or reached; `error` says why
    };
    Outcome outcome = Outcome::Failed;
    std::unique_ptr<InstanceInbox> inbox;
    std::string error;  // for the user, Japanese
};

// Makes this process the running one for this user and display, or hands
// `command` to the one that already runs and waits until it has taken it.
// When none runs: with `startIfNone`, this process becomes the running one and
// its inbox holds nothing (the caller acts on its own command); without it,
// nothing changes and NoneRuns is returned. A channel left behind by a program
// that crashed does not count as running. Call after the toolkit is made, on
// the thread that pumps its events; keep the inbox for the life of the program.
InstanceClaim ClaimInstance(InstanceCommand command, bool startIfNone);

}  // namespace platform
