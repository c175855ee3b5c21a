#include "linux/DetachedSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {
namespace {

// Blocks every signal in the calling thread while it lives: no handler of ours
// may run in a child that shares our memory.
class AllSignalsBlocked {
public:
    AllSignalsBlocked()
    {
        sigset_t all;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &before_);
    }
    ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

private:
    sigset_t before_;
};

// What the program starts with: every signal handled by default and none blocked.
struct SpawnAttributes {
    SpawnAttributes()
    {
        ::posix_spawnattr_init(&attributes);
        sigset_t set;
        ::sigfillset(&set);
        ::posix_spawnattr_setsigdefault(&attributes, &set);
        ::sigemptyset(&set);
        ::posix_spawnattr_setsigmask(&attributes, &set);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    posix_spawnattr_t attributes;
};

}  // namespace

int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingFolder)
{
    // Everything the children need is made before they are: the intermediate
    // process shares our memory until it ends, and other threads may hold locks.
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
    const SpawnAttributes spawn;
    // Written by the intermediate process, which shares our memory.
    volatile int error = 0;
    pid_t child = -1;
    {
        const AllSignalsBlocked blocked;
        // Neither step copies our address space: the intermediate process runs
        // on our memory while we wait (vfork), and the program is started from
        // it the same way (posix_spawn), so starting costs the same whatever
        // pictures she holds. The intermediate makes the session and ends at
        // once, so the program is adopted by init (or the session's reaper)
        // and is not the leader of its session. Only system calls run in it.
        child = ::vfork();
        if (child == 0) {
            ::setsid();
            if (::chdir(workingFolder.c_str()) != 0 && ::chdir("/") != 0) {
                error = errno;
                ::_exit(127);
            }
            if (::dup2(devNull, STDIN_FILENO) < 0) {
                error = errno;
                ::_exit(127);
            }
            ::close_range(STDERR_FILENO + 1, ~0u, 0);
            pid_t started = -1;
            const int spawned = ::posix_spawn(&started, program.c_str(), nullptr, &spawn.attributes, argv.data(), environ);
            error = spawned;
            ::_exit(spawned == 0 ? 0 : 127);
        }
        if (child < 0) {
            error = errno;
        }
    }
    ::close(devNull);
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return error;
}

}  // namespace platform
