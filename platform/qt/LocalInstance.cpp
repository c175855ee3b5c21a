#include "LocalInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>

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
bool PeerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return false;
    }
    return peer.uid == ::getuid();
}

// The running program's end: holds the lock for its life and answers each
// later start with "ok" once its command is queued.
class LocalSocketInbox final : public InstanceInbox {
public:
    LocalSocketInbox(int lockFd, std::unique_ptr<QLocalServer> server) : lockFd_(lockFd), server_(std::move(server))
    {
        if (server_) {
            QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { Accept(); });
        }
    }
    ~LocalSocketInbox() override
    {
        if (server_) {
            server_->close();  // removes the socket file
            server_.reset();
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
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Read(*socket); });
            if (socket->bytesAvailable() > 0) {
                Read(*socket);
            }
        }
    }

    void Read(QLocalSocket& socket)
    {
        if (!socket.canReadLine()) {
            if (socket.bytesAvailable() > kMaxLine) {
                socket.abort();
            }
            return;
        }
        const QByteArray word = socket.readLine(kMaxLine + 1).trimmed();
        InstanceCommand command{};
        if (!ParseCommand(word, command)) {
            socket.write("unknown\n");
            socket.flush();
            socket.disconnectFromServer();
            return;
        }
        received_.push_back(command);
        socket.write("ok\n");
        // Written now, not from the event loop: a quit may end the program
        // before the loop runs again.
        socket.flush();
        socket.disconnectFromServer();
    }

    int lockFd_;
    std::unique_ptr<QLocalServer> server_;
    std::deque<InstanceCommand> received_;
};

// Hands the command to the program listening at `path`. False when nobody
// listens there (yet); true, with `answered` telling whether it said "ok", once
// connected.
bool SendCommand(const QString& path, InstanceCommand command, QDeadlineTimer deadline, bool& answered)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return false;
    }
    answered = false;
    socket.write(CommandWord(command));
    socket.write("\n");
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        return true;
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= kMaxLine) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        answer += socket.readAll();
    }
    answered = answer.trimmed() == "ok";
    return true;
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
            QLocalServer::removeServer(socketPath);  // a socket a crashed program left
            auto server = std::make_unique<QLocalServer>();
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (!server->listen(socketPath)) {
                claim.error = qt::Describe("他の起動からの指示を受け取れません", socketPath,
                                           server->errorString().toStdString());
                server.reset();
            }
            claim.outcome = InstanceClaim::Outcome::ThisOneRuns;
            claim.inbox = std::make_unique<qt::LocalSocketInbox>(lockFd, std::move(server));
            return claim;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            claim.error = qt::Describe("ロックファイルを使えません", lockPath, std::strerror(errno));
            ::close(lockFd);
            return claim;
        }
        bool answered = false;
        if (qt::SendCommand(socketPath, command, deadline, answered)) {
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
