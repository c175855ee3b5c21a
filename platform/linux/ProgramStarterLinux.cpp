// Starting the programs of the launch list on Linux: never through a shell, in
// a session of their own, in the user's home folder.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "linux/DetachedSpawn.h"
#include "linux/ExecutableSearch.h"
#include "linux/LinuxServices.h"
#include "portable/CommandLine.h"

namespace platform {
namespace {

const char* const kMissingFile = "ファイルが見つかりません";
const char* const kNoPermission = "実行する権限がありません";
const char* const kIsFolder = "フォルダーは起動できません";
const char* const kNotProgram = "プログラムではありません";

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// $HOME, else the home folder of the user's account, else the root folder.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr) {
        return account->pw_dir;
    }
    return "/";
}

std::string ReasonFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kMissingFile;
    case EACCES:
    case EPERM: return kNoPermission;
    case EISDIR: return kIsFolder;
    case ENOEXEC:
    case ELIBBAD: return kNotProgram;
    default: return std::strerror(error);
    }
}

struct Invocation {
    std::string program;  // the file to execute
    std::vector<std::string> arguments;  // arguments[0] is the name as written
};

// The program and arguments the command line stands for: the whole text when it
// is a path to something that exists (so spaces in it do not split it), else
// its words, the first looked up on the search path when it has no slash.
Invocation Resolve(const std::string& commandLine)
{
    struct stat info {};
    if (commandLine.find('/') != std::string::npos && ::stat(commandLine.c_str(), &info) == 0) {
        return {commandLine, {commandLine}};
    }
    Invocation invocation;
    invocation.arguments = SplitCommandLine(commandLine);
    const std::string& name = invocation.arguments.front();
    invocation.program = name.find('/') == std::string::npos ? FindOnSearchPath(name, SearchPathFromEnvironment()) : name;
    return invocation;
}

class LinuxProgramStarter final : public ProgramStarter {
public:
    StartResult Start(const std::string& commandLine) override
    {
        if (IsBlank(commandLine)) {
            return {false, ""};
        }
        const Invocation invocation = Resolve(commandLine);
        struct stat info {};
        if (invocation.program.empty() || ::stat(invocation.program.c_str(), &info) != 0) {
            return {false, kMissingFile};
        }
        if (S_ISDIR(info.st_mode)) {
            return {false, kIsFolder};
        }
        const int error = SpawnDetached(invocation.program, invocation.arguments, HomeFolder());
        if (error != 0) {
            return {false, ReasonFor(error)};
        }
        return {true, ""};
    }
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeLinuxProgramStarter() { return std::make_unique<LinuxProgramStarter>(); }

}  // namespace platform
