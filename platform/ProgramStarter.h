// Starting a program from a command line.
#pragma once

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
    // normally and focused. The text is never given to a shell: when it names an
    // existing file as a whole that file is started, otherwise it is split into
    // program and arguments by the usual quoting rules.
    virtual StartResult Start(const std::string& commandLine) = 0;
};

}  // namespace platform
