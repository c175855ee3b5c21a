// Starting the programs of the launch list on Linux: never through a shell, in
// a session of their own, in the user's home folder (where a relative program
// is looked for too).
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "linux/DetachedSpawn.h"
#include "linux/ExecutableSearch.h"
#include "linux/LinuxServices.h"
#include "CommandLine.h"
#include "RegularFile.h"

namespace platform {
namespace {

const char* const kMissingFile = "ファイルが見つかりません";
const char* const kNoPermission = "実行する権限がありません";
const char* const kNoEntry = "権限がありません（途中のフォルダーに入れません）";
const char* const kArgumentsTooLong = "コマンドラインが長すぎます";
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
    case E2BIG: return kArgumentsTooLong;
    case ENAMETOOLONG: return "ファイル名が長すぎます";
    case ELOOP: return "シンボリックリンクが循環しています";
    case ETXTBSY: return "プログラムが書き込み中です";
    case ENOMEM:
    case EAGAIN: return "メモリかプロセスの数が足りません";
    default: return "起動できませんでした（エラー番号 " + std::to_string(error) + "）";
    }
}

// Why a file that exists could not be executed with ENOENT: a script whose "#!"
// line names an interpreter that is not there (perhaps because the line ends in
// CR, as a file saved on Windows does). Empty when that is not the cause.
std::string MissingInterpreter(const std::string& program)
{
    const FileRead head = ReadRegularFileRange(program, 0, 256);
    if (!head.Ok() || head.bytes.size() < 2 || head.bytes[0] != '#' || head.bytes[1] != '!') {
        return {};
    }
    std::string line(head.bytes.begin() + 2, head.bytes.end());
    line = line.substr(0, line.find('\n'));
    const bool endsInCr = !line.empty() && line.back() == '\r';
    const std::size_t start = line.find_first_not_of(" \t");
    const std::string interpreter =
        start == std::string::npos ? std::string() : line.substr(start, line.find_first_of(" \t\r", start) - start);
    std::string reason = "1 行目（#!）で指定されたインタープリターが見つかりません";
    if (!interpreter.empty()) {
        reason += ": " + interpreter;
    }
    if (endsInCr) {
        reason += "（1 行目が CR で終わっています。改行を LF にしてください）";
    }
    return reason;
}

// `path` as seen from `folder`: unchanged when it is absolute.
std::string InFolder(const std::string& folder, const std::string& path)
{
    if (path.empty() || path.front() == '/') {
        return path;
    }
    return folder + (folder.empty() || folder.back() != '/' ? "/" : "") + path;
}

struct Invocation {
    std::string program;  // the file to execute
    std::vector<std::string> arguments;  // arguments[0] is the name as written
};

// The program and arguments the command line stands for: the whole text when it
// is a path to something that exists (so spaces in it do not split it), else
// its words, the first looked up on the search path when it has no slash. A
// relative path is taken from `folder`, the folder the program runs in.
Invocation Resolve(const std::string& commandLine, const std::string& folder)
{
    struct stat info {};
    if (commandLine.find('/') != std::string::npos && ::stat(InFolder(folder, commandLine).c_str(), &info) == 0) {
        return {InFolder(folder, commandLine), {commandLine}};
    }
    Invocation invocation;
    invocation.arguments = formats::SplitCommandLine(commandLine);
    const std::string& name = invocation.arguments.front();
    invocation.program =
        InFolder(folder, name.find('/') == std::string::npos ? FindOnSearchPath(name, SearchPathFromEnvironment()) : name);
    return invocation;
}

class LinuxProgramStarter final : public ProgramStarter {
public:
    StartResult Start(const std::string& wholeLine) override
    {
        const std::string commandLine = wholeLine.substr(0, wholeLine.find('\0'));  // as the balloon shows it
        if (IsBlank(commandLine)) {
            return {false, ""};
        }
        const std::string home = HomeFolder();
        const Invocation invocation = Resolve(commandLine, home);
        struct stat info {};
        if (invocation.program.empty()) {
            return {false, kMissingFile};
        }
        if (::stat(invocation.program.c_str(), &info) != 0) {
            return {false, errno == EACCES ? kNoEntry : ReasonFor(errno)};
        }
        if (S_ISDIR(info.st_mode)) {
            return {false, kIsFolder};
        }
        const int error = SpawnDetached(invocation.program, invocation.arguments, home);
        if (error == ENOENT) {
            if (std::string interpreter = MissingInterpreter(invocation.program); !interpreter.empty()) {
                return {false, interpreter};
            }
        }
        if (error != 0) {
            return {false, ReasonFor(error)};
        }
        return {true, ""};
    }
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeLinuxProgramStarter() { return std::make_unique<LinuxProgramStarter>(); }

}  // namespace platform
