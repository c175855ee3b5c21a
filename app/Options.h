// The program's command line.
#pragma once

#include <string>
#include <vector>

namespace app {

enum class Action {
    Run,      // start her, or show the balloon of the one that runs
    Toggle,   // show or hide the balloon of the one that runs; start her if none
    Quit,     // end the one that runs
    Help,     // print the usage
    Version,  // print the version
    AutostartOn,   // start her at log-in from now on
    AutostartOff,  // no longer start her at log-in
    Invalid,  // a mistake on the command line; `error` says which
};

struct Options {
    Action action = Action::Run;
    std::string error;  // for Invalid, Japanese
};

// Reads the arguments after the program's name: at most one action, given
// once or more; any other word is a mistake.
Options ParseOptions(const std::vector<std::string>& arguments);

// The text of --help and --version (each ends with a line break).
std::string UsageText();
std::string VersionText();

}  // namespace app
