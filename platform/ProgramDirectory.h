// Where the program's executable lives: its data folder is beside it.
#pragma once

#include <string>

namespace platform {

// The folder that holds the running executable, UTF-8, without a trailing separator.
std::string ProgramDirectory();

}  // namespace platform
