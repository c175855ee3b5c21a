#include "linux/DetachedSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

void WriteError(int fd, int error)
{
    while (::write(fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

// In the grandchild: only async-signal-safe calls from here until exec.
[[noreturn]] void BecomeProgram(const char* program, char* const* argv, const char* folder, int devNull, int report)
{
    if (::chdir(folder) != 0 && ::chdir("/") != 0) {
        WriteError(report, errno);
        ::_exit(127);
    }
    if (::dup2(devNull, STDIN_FILENO) < 0) {
        WriteError(report, errno);
        ::_exit(127);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        ::sigaction(sig, &byDefault, nullptr);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (report > STDERR_FILENO + 1) {
        ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(report - 1), 0);
    }
    ::close_range(static_cast<unsigned>(report + 1), ~0u, 0);
    ::execv(program, argv);
    WriteError(report, errno);
    ::_exit(127);
}

}  // namespace

int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingFolder)
{
    // Everything the children need is made before fork: after it only
    // async-signal-safe calls are allowed, as other threads may hold locks.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) {
        return errno;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(devNull);
        return error;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(devNull);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return error;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            WriteError(pipeFds[1], errno);
            ::_exit(1);
        }
        if (grandchild > 0) {
            ::_exit(0);  // the program is adopted by init (or the session's reaper)
        }
        BecomeProgram(program.c_str(), argv.data(), workingFolder.c_str(), devNull, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    ::close(devNull);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(pipeFds[0]);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace platform
