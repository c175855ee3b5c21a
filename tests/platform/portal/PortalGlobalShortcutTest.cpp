// The desktop's global shortcut through the portal, against a stand-in portal
// on a private session bus of each test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "portal/PortalGlobalShortcut.h"
#include "TempDir.h"

namespace {

using platform::portal::PortalGlobalShortcut;

// Runs PortalGlobalShortcut for real against a Python process that plays the portal on a D-Bus
// daemon started for the test. The fixture's constructor starts the daemon and connects to it,
// StartPortal launches the script on the same bus, and Register builds the shortcut over the
// test's connection. What happened comes back by two routes: callbacks raise activations or fill
// reasons, and the script logs the calls it received as JSON lines, which Calls reads back.
// Callbacks need a running event loop, so tests wait through WaitFor. The destructor takes the
// pieces down in the reverse order: shortcut, connection, portal, bus.
QCoreApplication& App()
{
    // Static, because QCoreApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "portal_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Handles events until the condition holds or five seconds pass.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // handling an event. The 10 is an upper limit in milliseconds, not a sleep: with nothing
    // pending the call returns at once and the condition is tried again.
    while (!condition()) {
        if (timer.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// GoogleTest builds a new fixture for each test, so the bus, the log folder and the counters start
// fresh.
class PortalTest : public ::testing::Test {
protected:
    // A constructor cannot skip or fail a test by returning, so on trouble it leaves address_
    // empty and connection_ null; SetUp turns the empty address into a skip and the destructor
    // checks the null.
    PortalTest()
    {
        App();
        bus_.setProgram(QStringLiteral("dbus-daemon"));
        // With --nofork the daemon stays our direct child, so terminate() in the destructor
        // reaches it. The address goes to descriptor 1, its standard output, where QProcess picks
        // it up.
        bus_.setArguments({QStringLiteral("--config-file=" MASCOT_PORTAL_TEST_DIR "/private-bus.conf"),
                           QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        bus_.start();
        // canReadLine waits for a whole line, so readLine below cannot return half an address.
        if (!bus_.waitForStarted() || !WaitFor([this] { return bus_.canReadLine(); })) {
            return;
        }
        // The line still carries its line break, which is not part of the address.
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        // Qt keeps bus connections by name. The same name is needed again in the destructor to
        // disconnect this one.
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, ConnectionName()));
    }
    ~PortalTest() override
    {
        // The shortcut was built on *connection_, so it goes while the connection is still open.
        shortcut_.reset();
        if (connection_) {
            // The shortcut's last words (a Close) go out before the bus ends.
            connection_->call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                             QStringLiteral("/org/freedesktop/DBus"),
                                                             QStringLiteral("org.freedesktop.DBus"),
                                                             QStringLiteral("GetId")));
            connection_.reset();
            QDBusConnection::disconnectFromBus(ConnectionName());
        }
        // The portal stops before the bus it is connected to. A process that was not started, or
        // has ended already, is passed over.
        for (QProcess* process : {&portal_, &bus_}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
        }
    }

    void SetUp() override
    {
        if (address_.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed (package dbus-daemon)";
        }
        // execute gives a negative number if the interpreter cannot be started or crashes, so a
        // missing Python skips the test just as a missing module does.
        if (QProcess::execute(QStringLiteral(MASCOT_PORTAL_PYTHON), {QStringLiteral("-c"), QStringLiteral("import dbus, gi")}) != 0) {
            GTEST_SKIP() << "the stand-in portal needs python3-dbus and python3-gi";
        }
        // By now the daemon has given its address, so a missing connection is a failure and no
        // reason to skip.
        ASSERT_TRUE(connection_->isConnected());
    }

    void StartPortal(const char* mode)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The script inherits the environment except for this address, which makes the private bus
        // its session bus in place of the desktop's.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        portal_.setProcessEnvironment(environment);
        // The script's error output appears among the test's own, so a Python traceback can be
        // read there.
        portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal_.start(QStringLiteral(MASCOT_PORTAL_PYTHON), {QStringLiteral(MASCOT_PORTAL_TEST_DIR "/stand_in_portal.py"),
                                                  QString::fromStdString(LogPath()), QString::fromLatin1(mode)});
        // The script logs "ready" when it is up. A log left from an earlier run would satisfy this
        // at once, so it must be removed before a second start in the same test.
        ASSERT_TRUE(WaitFor([this] { return !Calls("ready").empty(); })) << "the stand-in portal did not start";
    }

    void Register()
    {
        // Reasons are collected in a list, not a flag, so that tests can tell one report from two.
        shortcut_ = std::make_unique<PortalGlobalShortcut>(*connection_, [this](const std::string& why) {
            reasons.push_back(why);
        });
        shortcut_->Register([this] { ++activations; });
    }

    // The calls the stand-in logged with that name, in order.
    std::vector<QJsonObject> Calls(const char* name) const
    {
        std::vector<QJsonObject> calls;
        // The file is read anew on each call. The empty piece after the last line break, or a line
        // still being written, parses to an empty object whose "call" is an empty string, so it
        // matches no name asked for here.
        const QList<QByteArray> lines = QByteArray::fromStdString(testsupport::ReadFile(LogPath())).split('\n');
        for (const QByteArray& line : lines) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (call.value(QStringLiteral("call")).toString() == QLatin1String(name)) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // Asks the stand-in to do something: Activate(id) or CloseSession().
    bool Drive(const char* method, const QVariantList& arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/test"), QStringLiteral("test.StandIn"),
                                                           QString::fromLatin1(method));
        call.setArguments(arguments);
        // The call blocks without running the event loop: a signal it sets off reaches the
        // shortcut when a later WaitFor handles events.
        const QDBusMessage reply = connection_->call(call);
        // An error or a timeout gives false, and so does a reply without arguments, since value(0)
        // is then an invalid QVariant.
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

    // Bound once BindShortcuts was called and its answer handled: an
    // activation then counts.
    void RegisterAndBind()
    {
        Register();
        ASSERT_TRUE(WaitFor([this] { return !Calls("BindShortcuts").empty(); })) << "no BindShortcuts";
        ASSERT_TRUE(Drive("Activate", {QStringLiteral("toggle-balloon")}));
        // Waits for exactly 1, so this belongs once in a test, before other activations. Tests
        // that go on count from 1, not from 0.
        ASSERT_TRUE(WaitFor([this] { return activations == 1; })) << "the activation did not arrive";
    }

    std::string LogPath() const { return (dir_.Path() / "portal.log").string(); }
    QString ConnectionName() const { return QStringLiteral("portal-test-") + QString::fromStdString(dir_.Path().filename().string()); }

    // Declared first and so destroyed last, after the processes that use the log inside it.
    testsupport::TempDir dir_;
    QProcess bus_;
    QProcess portal_;
    QString address_;
    std::unique_ptr<QDBusConnection> connection_;
    std::unique_ptr<PortalGlobalShortcut> shortcut_;
    int activations = 0;
    std::vector<std::string> reasons;
};

TEST_F(PortalTest, ASessionIsCreatedAndTheShortcutBoundWithF12Preferred)
{
    StartPortal("accept");
    RegisterAndBind();

    const auto created = Calls("CreateSession");
    ASSERT_EQ(created.size(), 1u);
    const QJsonObject options = created[0].value(QStringLiteral("options")).toObject();
    const QString handleToken = options.value(QStringLiteral("handle_token")).toString();
    const QString sessionToken = options.value(QStringLiteral("session_handle_token")).toString();
    EXPECT_FALSE(handleToken.isEmpty());
    EXPECT_FALSE(sessionToken.isEmpty());
    EXPECT_NE(handleToken, sessionToken);

    const auto bound = Calls("BindShortcuts");
    ASSERT_EQ(bound.size(), 1u);
    // The slash makes the whole last path element count: with the token "abc", ".../abc" passes
    // but ".../xabc" does not.
    EXPECT_TRUE(bound[0].value(QStringLiteral("session")).toString().endsWith(QLatin1Char('/') + sessionToken))
        << "bound in the session the portal made";
    const QJsonArray shortcuts = bound[0].value(QStringLiteral("shortcuts")).toArray();
    ASSERT_EQ(shortcuts.size(), 1);
    const QJsonObject shortcut = shortcuts[0].toObject();
    EXPECT_EQ(shortcut.value(QStringLiteral("id")).toString(), QStringLiteral("toggle-balloon"));
    EXPECT_EQ(shortcut.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("F12"));
    EXPECT_FALSE(shortcut.value(QStringLiteral("description")).toString().isEmpty());
    EXPECT_TRUE(reasons.empty());
}

TEST_F(PortalTest, EachActivationOfOurShortcutRunsOnceAndOthersAreIgnored)
{
    StartPortal("accept");
    RegisterAndBind();
    ASSERT_TRUE(Drive("Activate", {QStringLiteral("someone-else")}));
    ASSERT_TRUE(Drive("Activate", {QStringLiteral("toggle-balloon")}));
    // One activation came from RegisterAndBind, the foreign one adds nothing and ours makes 2.
    // With >= a count of 3 ends the wait and fails below with its number, where == could run into
    // the timeout.
    ASSERT_TRUE(WaitFor([this] { return activations >= 2; }));
    // Signals arrive in order: the foreign one came before the second of ours.
    EXPECT_EQ(activations, 2);
}

TEST_F(PortalTest, ASessionClosedByTheDesktopEndsTheShortcutWithItsReason)
{
    StartPortal("accept");
    RegisterAndBind();
    ASSERT_TRUE(Drive("CloseSession"));
    ASSERT_TRUE(WaitFor([this] { return !reasons.empty(); }));
    EXPECT_EQ(reasons.size(), 1u);
    // Ending the shortcut is what sends Close for a session that is still open, so the log is
    // checked after this.
    shortcut_.reset();
    EXPECT_TRUE(Calls("Close").empty()) << "a session the desktop closed is not closed again";
}

TEST_F(PortalTest, TheSessionIsClosedWhenTheProgramEnds)
{
    StartPortal("accept");
    RegisterAndBind();
    shortcut_.reset();
    ASSERT_TRUE(WaitFor([this] { return !Calls("Close").empty(); }));
    // Ending the shortcut ourselves is no loss to report.
    EXPECT_TRUE(reasons.empty());
}

TEST_F(PortalTest, APortalThatRefusesOrIsAbsentIsReportedOnce)
{
    struct Case {
        const char* mode;  // null: no portal on the bus
        // True where the portal made a session before the binding failed: that session must not be
        // left open.
        bool sessionToClose;
    };
    const Case cases[] = {{nullptr, false},
                          {"no-interface", false},
                          {"refuse-session", false},
                          {"refuse-bind", true},
                          {"bind-nothing", true}};
    for (const Case& c : cases) {
        const std::string name = c.mode ? c.mode : "absent";
        // One bus for all cases: each stand-in gives up its name when it ends.
        if (c.mode) {
            StartPortal(c.mode);
        }
        // Not RegisterAndBind, which would wait for an activation that cannot come in these cases.
        Register();
        EXPECT_TRUE(WaitFor([this] { return !reasons.empty(); })) << name;
        EXPECT_EQ(reasons.size(), 1u) << name;
        if (c.sessionToClose) {
            EXPECT_TRUE(WaitFor([this] { return !Calls("Close").empty(); })) << name << ": the session is closed";
        }
        // The shortcut ends before the reasons are cleared, so nothing from this case can count in
        // the next.
        shortcut_.reset();
        reasons.clear();
        if (c.mode) {
            portal_.terminate();
            portal_.waitForFinished(5000);
            // The name is free again before the next stand-in asks for it.
            ASSERT_TRUE(WaitFor([this] {
                return !connection_->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"));
            })) << name;
            // Otherwise the old "ready" line would let the next StartPortal return too early, and
            // an old Close would pass for the next case's.
            std::filesystem::remove(LogPath());
        }
    }
}

}  // namespace
