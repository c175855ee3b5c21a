#include "LocalInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "InstanceChannel.h"

namespace platform {
namespace qt {
namespace {

// A later start waits this long for the running one to take its command.
constexpr int kHandOverMs = 5000;
// Longest line a start sends ("toggle\n").
constexpr qint64 kMaxLine = 32;

const char* CommandWord(InstanceCommand command)
{
    switch (command) {
    case InstanceCommand::ShowBalloon:
        return "show";
    case InstanceCommand::ToggleBalloon:
        return "toggle";
    case InstanceCommand::Quit:
        return "quit";
    }
    return "show";
}

bool ParseCommand(const QByteArray& word, InstanceCommand& command)
{
    for (InstanceCommand known :
         {InstanceCommand::ShowBalloon, InstanceCommand::ToggleBalloon, InstanceCommand::Quit}) {
        if (word == CommandWord(known)) {
            command = known;
            return true;
        }
    }
    return false;
}

// Whether the other end of a connected local socket runs as this user.
bool PeerIsThisUser(int descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return false;
    }
    return peer.uid == ::getuid();
}

// The address of the socket file, or false when the path is too long for one.
bool SocketAddress(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Writes all of `bytes` to a connected socket; false on an error.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, 1000) > 0) {
                    continue;
                }
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// One later start's connection: its line is read as it comes, answered and closed.
struct Connection {
    int fd;
    std::string line;
    std::unique_ptr<QSocketNotifier> readable;
};

// The running program's end: holds the lock for its life, listens on the
// socket (watched by the event loop) and answers each later start with "ok"
// once its command is queued.
class LocalSocketInbox final : public InstanceInbox {
public:
    LocalSocketInbox(int lockFd, int listenFd, QByteArray socketPath)
        : lockFd_(lockFd), listenFd_(listenFd), socketPath_(std::move(socketPath))
    {
        if (listenFd_ >= 0) {
            listening_ = std::make_unique<QSocketNotifier>(listenFd_, QSocketNotifier::Read);
            QObject::connect(listening_.get(), &QSocketNotifier::activated, listening_.get(), [this] { Accept(); });
        }
    }
    ~LocalSocketInbox() override
    {
        for (auto& connection : connections_) {
            connection->readable.reset();
            ::close(connection->fd);
        }
        if (listenFd_ >= 0) {
            listening_.reset();
            ::close(listenFd_);
            ::unlink(socketPath_.constData());
        }
        ::close(lockFd_);  // lets the next start run
    }
    LocalSocketInbox(const LocalSocketInbox&) = delete;
    LocalSocketInbox& operator=(const LocalSocketInbox&) = delete;

    std::vector<InstanceCommand> TakeCommands() override
    {
        std::vector<InstanceCommand> taken(received_.begin(), received_.end());
        received_.clear();
        return taken;
    }

private:
    void Accept()
    {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) {
                    continue;
                }
                return;  // none waiting (EAGAIN), or no room for one now
            }
            if (!PeerIsThisUser(fd)) {
                ::close(fd);
                continue;
            }
            auto connection = std::make_unique<Connection>(Connection{fd, {}, nullptr});
            Connection* raw = connection.get();
            connection->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(connection->readable.get(), &QSocketNotifier::activated, connection->readable.get(),
                             [this, raw] { Read(*raw); });
            connections_.push_back(std::move(connection));
            Read(*raw);
        }
    }

    void Read(Connection& connection)
    {
        char bytes[kMaxLine + 1];
        for (;;) {
            const ssize_t got = ::recv(connection.fd, bytes, sizeof bytes, 0);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && errno == EAGAIN) {
                return;  // the rest of the line comes later
            }
            if (got <= 0) {
                Close(connection);  // gone before its line ended
                return;
            }
            connection.line.append(bytes, static_cast<std::size_t>(got));
            const std::size_t end = connection.line.find('\n');
            if (end != std::string::npos) {
                Answer(connection, QByteArray(connection.line.data(), static_cast<qsizetype>(end)).trimmed());
                return;
            }
            if (connection.line.size() > static_cast<std::size_t>(kMaxLine)) {
                Close(connection);
                return;
            }
        }
    }

    void Answer(Connection& connection, const QByteArray& word)
    {
        InstanceCommand command{};
        if (!ParseCommand(word, command)) {
            WriteAll(connection.fd, "unknown\n");
        } else {
            received_.push_back(command);
            // Written now, not from the event loop: a quit may end the program
            // before the loop runs again.
            WriteAll(connection.fd, "ok\n");
        }
        Close(connection);
    }

    void Close(Connection& connection)
    {
        connection.readable->setEnabled(false);
        ::close(connection.fd);
        // Destroyed later: this may run inside the notifier's own signal.
        connection.readable.release()->deleteLater();
        std::erase_if(connections_, [&](const std::unique_ptr<Connection>& c) { return c.get() == &connection; });
    }

    int lockFd_;
    int listenFd_;
    QByteArray socketPath_;
    std::unique_ptr<QSocketNotifier> listening_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::deque<InstanceCommand> received_;
};

// Hands the command to the program listening at `path`. False when nobody
// listens there (yet); true, with `answered` telling whether it said "ok", once
// connected.
bool SendCommand(const QByteArray& path, InstanceCommand command, QDeadlineTimer deadline, bool& answered)
{
    sockaddr_un address{};
    if (!SocketAddress(path, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    answered = false;
    const std::string line = std::string(CommandWord(command)) + "\n";
    if (WriteAll(fd, line)) {
        std::string answer;
        char bytes[kMaxLine + 1];
        while (answer.find('\n') == std::string::npos && answer.size() <= static_cast<std::size_t>(kMaxLine)) {
            pollfd ready{fd, POLLIN, 0};
            const int left = static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
            const int polled = ::poll(&ready, 1, left);
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            if (polled <= 0) {
                break;
            }
            const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            answer.append(bytes, static_cast<std::size_t>(got));
        }
        answered = QByteArray::fromStdString(answer).trimmed() == "ok";
    }
    ::close(fd);
    return true;
}

// A socket listening at `path` that only this user may connect to; -1 with
// `error` set when it cannot be made.
int Listen(const QByteArray& path, std::string& error)
{
    sockaddr_un address{};
    if (!SocketAddress(path, address)) {
        error = "名前が長すぎます";
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    ::unlink(path.constData());  // a socket a crashed program left
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 16) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        ::unlink(path.constData());
        return -1;
    }
    return fd;
}

std::string Describe(const char* what, const QString& path, const std::string& reason)
{
    return std::string(what) + ": " + path.toStdString() + " (" + reason + ")";
}

}  // namespace

std::string DisplayKey(const std::string& display)
{
    std::string name = display;
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        const std::size_t dot = name.find('.', colon);
        if (dot != std::string::npos) {
            name.erase(dot);
        }
    }
    std::string key;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (plain) {
            key += c;
        } else if (!key.empty() && key.back() != '_') {
            key += '_';
        }
    }
    while (!key.empty() && key.back() == '_') {
        key.pop_back();
    }
    return key.empty() ? "none" : key;
}

std::string CurrentDisplay()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace qt

InstanceClaim ClaimInstance(InstanceCommand command, bool startIfNone)
{
    InstanceClaim claim;
    // $XDG_RUNTIME_DIR, or a private folder of Qt's making when it is unset.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        claim.error = "実行時フォルダーがありません ($XDG_RUNTIME_DIR)";
        return claim;
    }
    const QString base = folder + "/mascot-" + QString::fromStdString(qt::DisplayKey(qt::CurrentDisplay()));
    const QString lockPath = base + ".lock";
    const QString socketPath = base + ".socket";

    const int lockFd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        claim.error = qt::Describe("ロックファイルを開けません", lockPath, std::strerror(errno));
        return claim;
    }
    const QDeadlineTimer deadline(qt::kHandOverMs);
    for (;;) {
        // The lock is held while a program runs and goes with its process, so a
        // crash leaves nothing that stops the next start.
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            if (!startIfNone) {
                ::close(lockFd);
                claim.outcome = InstanceClaim::Outcome::NoneRuns;
                return claim;
            }
            std::string why;
            const int listenFd = qt::Listen(QFile::encodeName(socketPath), why);
            if (listenFd < 0) {
                claim.error = qt::Describe("他の起動からの指示を受け取れません", socketPath, why);
            }
            claim.outcome = InstanceClaim::Outcome::ThisOneRuns;
            claim.inbox = std::make_unique<qt::LocalSocketInbox>(lockFd, listenFd, QFile::encodeName(socketPath));
            return claim;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            claim.error = qt::Describe("ロックファイルを使えません", lockPath, std::strerror(errno));
            ::close(lockFd);
            return claim;
        }
        bool answered = false;
        if (qt::SendCommand(QFile::encodeName(socketPath), command, deadline, answered)) {
            ::close(lockFd);
            if (answered) {
                claim.outcome = InstanceClaim::Outcome::HandedOver;
            } else {
                claim.error = "起動しているメイドが応答しません";
            }
            return claim;
        }
        if (deadline.hasExpired()) {
            ::close(lockFd);
            claim.error = "起動しているメイドが応答しません";
            return claim;
        }
        // The running one holds the lock but is not listening yet: it is starting.
        QThread::msleep(10);
    }
}

}  // namespace platform
