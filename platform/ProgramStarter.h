// Starting a program from a command line.
#pragma once

#include <functional>
#include <string>

namespace platform {

struct StartResult {
    bool started = false;
    std::string reason;  // why not, in Japanese, when not started
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the command line as a program of its own, detached, its window shown
    // normally and focused, and returns once it is known whether it started. The
    // text is never given to a shell: when it names an existing file as a whole
    // that file is started, otherwise it is split into program and arguments by
    // the usual quoting rules.
    virtual StartResult Start(const std::string& commandLine) = 0;
    // Starts the command line as Start does, without keeping the caller waiting
    // where making a process takes long, and gives the result to `done`, once,
    // on the caller's thread: either before this returns, or inside a later
    // ProcessEvents of the toolkit (a start that is done wakes WaitForEvents).
    // The starter may be destroyed with starts under way: it then waits for
    // them to be done and calls no `done` of theirs.
    virtual void StartThen(const std::string& commandLine, std::function<void(const StartResult&)> done)
    {
        done(Start(commandLine));
    }
};

}  // namespace platform
