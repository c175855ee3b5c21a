/*
 * Registers one desktop shortcut through the portal as a chain of asynchronous D-Bus steps.
 * Register starts with CheckVersion, whose reply leads to CreateSession; that call's Response
 * brings the session handle, and BindShortcut then asks for the shortcut in that session. stage_
 * records which answer is awaited, and late or unexpected answers are dropped by comparing against
 * it. CallWithRequest and OnResponse are shared by both portal calls, with requestPath_ naming the
 * one request listened to. Failures end in GiveUp, which undoes the subscriptions, closes the
 * session and reports the reason.
 */
#include "PortalGlobalShortcut.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <string>

#include "PortalServices.h"

namespace platform::portal {

// One element of a(sa{sv}): a shortcut's id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

}  // namespace platform::portal

Q_DECLARE_METATYPE(platform::portal::PortalShortcut)

namespace platform::portal {

// Writes one (sa{sv}) structure. The field order is the wire format, so it has to stay the same as
// in the reading operator below.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kShortcutId = QStringLiteral("toggle-balloon");
const QString kDescription = QStringLiteral("吹き出しの表示・非表示を切り替える");
const QString kPreferredTrigger = QStringLiteral("F12");

// Request response codes.
constexpr uint kSuccess = 0;
constexpr uint kCancelled = 1;

// The static initialiser runs once per process, however many objects are made. Qt can only marshal
// the shortcut list in BindShortcuts after both the element and the list type are registered.
void RegisterTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    (void)registered;
}

// A fresh token: a valid object path element of our own.
QString NewToken()
{
    return QStringLiteral("mascot%1").arg(QRandomGenerator::global()->generate());
}

// The path of the Request object the portal makes for a call with this token:
// the caller's unique name without its ':' and with '_' for each '.'.
QString RequestPath(const QDBusConnection& bus, const QString& token)
{
    // For example, the unique name ":1.42" becomes "1_42", and with token "mascot7" the path ends
    // in "/request/1_42/mascot7".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// The session handle of CreateSession's results: a string by the published
// interface, an object path in some portals.
QString SessionHandleOf(const QVariantMap& results)
{
    // A missing handle gives an invalid variant and so an empty string, which SessionCreated
    // treats as a failure.
    const QVariant value = results.value(QStringLiteral("session_handle"));
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    return value.toString();
}

std::string Text(const QString& text) { return text.toStdString(); }

}  // namespace

PortalGlobalShortcut::PortalGlobalShortcut(QDBusConnection bus, std::function<void(const std::string&)> unavailable)
    : bus_(std::move(bus)), unavailable_(std::move(unavailable))
{
    RegisterTypes();
}

PortalGlobalShortcut::~PortalGlobalShortcut()
{
    StopListeningForResponse();
    CloseSession();
}

// Only the first call has an effect. Once the stage has left Idle, later calls return without
// replacing the callback, even after GiveUp.
void PortalGlobalShortcut::Register(std::function<void()> activated)
{
    if (stage_ != Stage::Idle) {
        return;
    }
    activated_ = std::move(activated);
    if (!bus_.isConnected()) {
        // Reported from the event loop, as every other answer is.
        stage_ = Stage::CheckingVersion;
        // With this object as context, the queued call is dropped if the object is destroyed
        // before the event loop gets to it.
        QMetaObject::invokeMethod(
            this, [this] { GiveUp("D-Bus のセッションバスにつながりません"); }, Qt::QueuedConnection);
        return;
    }
    CheckVersion();
}

// Reads the interface's version property merely to see whether it can be read; the number itself
// is not used.
void PortalGlobalShortcut::CheckVersion()
{
    stage_ = Stage::CheckingVersion;
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    // Owned by this object, so a call still pending at destruction goes away with it; otherwise
    // the handler deletes the watcher.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (stage_ != Stage::CheckingVersion) {
            return;
        }
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            GiveUp("デスクトップのポータルに GlobalShortcuts がありません: " + Text(reply.error().message()));
            return;
        }
        CreateSession();
    });
}

void PortalGlobalShortcut::CreateSession()
{
    // Set before the call, because CallWithRequest remembers the current stage to recognise a late
    // reply.
    stage_ = Stage::CreatingSession;
    const QString token = NewToken();
    // The first token fixes the path of the request object and must be the one passed to
    // CallWithRequest; the second is for the session's own handle.
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), NewToken()}};
    CallWithRequest(QStringLiteral("CreateSession"), {options}, token);
}

void PortalGlobalShortcut::BindShortcut()
{
    stage_ = Stage::Binding;
    // Listened for before the shortcut exists, so the first press is not lost.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    const QString token = NewToken();
    const QList<PortalShortcut> shortcuts{
        {kShortcutId,
         {{QStringLiteral("description"), kDescription}, {QStringLiteral("preferred_trigger"), kPreferredTrigger}}}};
    const QVariantMap options{{QStringLiteral("handle_token"), token}};
    // fromValue keeps the D-Bus types: the session goes out as an object path, not a string, and
    // the shortcuts as a(sa{sv}).
    CallWithRequest(QStringLiteral("BindShortcuts"),
                    {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString(), options},
                    token);
}

// Subscribes to the Response before sending, then watches the method's direct reply. That reply
// carries only the request's path or an error; the real outcome arrives in OnResponse, possibly
// before the watcher fires.
void PortalGlobalShortcut::CallWithRequest(const QString& method, const QList<QVariant>& arguments,
                                           const QString& token)
{
    ListenForResponse(RequestPath(bus_, token));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    const Stage stage = stage_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, stage, method](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (stage_ != stage) {
            return;  // answered already, or given up
        }
        const QDBusPendingReply<QDBusObjectPath> reply = *done;
        if (reply.isError()) {
            GiveUp(Text(method) + " が失敗しました: " + Text(reply.error().message()));
            return;
        }
        // A portal older than handle tokens makes a request path of its own.
        if (reply.value().path() != requestPath_) {
            // Must come first: ListenForResponse overwrites requestPath_, and the old path is
            // needed to disconnect.
            StopListeningForResponse();
            ListenForResponse(reply.value().path());
        }
    });
}

void PortalGlobalShortcut::ListenForResponse(const QString& requestPath)
{
    requestPath_ = requestPath;
    bus_.connect(kService, requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));
}

// Clearing the path makes a second call do nothing, so OnResponse, GiveUp and the destructor can
// each call it.
void PortalGlobalShortcut::StopListeningForResponse()
{
    if (requestPath_.isEmpty()) {
        return;
    }
    bus_.disconnect(kService, requestPath_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
    requestPath_.clear();
}

void PortalGlobalShortcut::OnResponse(uint response, const QVariantMap& results)
{
    // Copied because the steps below move stage_ on.
    const Stage stage = stage_;
    if (stage != Stage::CreatingSession && stage != Stage::Binding) {
        return;
    }
    // Has to precede the next step: SessionCreated leads to a new request, and stopping afterwards
    // would drop that request's subscription instead of this one.
    StopListeningForResponse();
    if (response != kSuccess) {
        const char* what = stage == Stage::CreatingSession ? "セッション" : "ショートカット";
        GiveUp(std::string("デスクトップが") + what + "を断りました (" +
               (response == kCancelled ? "利用者が取り消し" : "応答 " + std::to_string(response)) + ")");
        return;
    }
    if (stage == Stage::CreatingSession) {
        SessionCreated(results);
    } else {
        ShortcutBound(results);
    }
}

// Stores the handle before binding, since BindShortcut sends it and OnActivated compares against
// it. Closed is subscribed first as well, so a session that ends during binding is noticed.
void PortalGlobalShortcut::SessionCreated(const QVariantMap& results)
{
    session_ = SessionHandleOf(results);
    if (session_.isEmpty()) {
        GiveUp("デスクトップのポータルがセッションを返しませんでした");
        return;
    }
    bus_.connect(kService, session_, kSessionInterface, QStringLiteral("Closed"), this,
                 SLOT(OnSessionClosed(QVariantMap)));
    BindShortcut();
}

// A response without a shortcuts entry counts as success with no trigger text; a list that lacks
// our id counts as a refusal.
void PortalGlobalShortcut::ShortcutBound(const QVariantMap& results)
{
    QString trigger;
    if (results.contains(QStringLiteral("shortcuts"))) {
        QList<PortalShortcut> bound;
        // The nested list arrives still marshalled as a QDBusArgument, so it is unpacked here with
        // the reading operator above.
        results.value(QStringLiteral("shortcuts")).value<QDBusArgument>() >> bound;
        const auto ours = std::find_if(bound.begin(), bound.end(),
                                       [](const PortalShortcut& shortcut) { return shortcut.id == kShortcutId; });
        if (ours == bound.end()) {
            GiveUp("デスクトップがショートカットを登録しませんでした");
            return;
        }
        trigger = ours->properties.value(QStringLiteral("trigger_description")).toString();
    }
    stage_ = Stage::Bound;
    // The temporary string behind c_str() lives until the whole fprintf call has finished.
    std::fprintf(stderr, "mascot: デスクトップのショートカット%sで吹き出しを出し入れできます\n",
                 trigger.isEmpty() ? "" : (" (" + Text(trigger) + ")").c_str());
}

// The signal comes from the portal's common object path, so the session and id are both checked.
// Binding is accepted too, because a press can arrive before the BindShortcuts response has been
// handled.
void PortalGlobalShortcut::OnActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                                       const QVariantMap&)
{
    if ((stage_ == Stage::Bound || stage_ == Stage::Binding) && session.path() == session_ &&
        shortcutId == kShortcutId && activated_) {
        activated_();
    }
}

void PortalGlobalShortcut::OnSessionClosed(const QVariantMap&)
{
    session_.clear();  // closed by the desktop: nothing left to close
    GiveUp("デスクトップがショートカットのセッションを閉じました");
}

// The stage changes first, so replies still on their way are ignored and a second failure is not
// reported. The callback runs last, when the subscriptions and the session are already gone.
void PortalGlobalShortcut::GiveUp(const std::string& why)
{
    if (stage_ == Stage::GaveUp) {
        return;
    }
    stage_ = Stage::GaveUp;
    StopListeningForResponse();
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                    SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    CloseSession();
    if (unavailable_) {
        unavailable_(why);
    }
}

// Does nothing without a session. Closed is disconnected before Close is sent, so ending the
// session ourselves does not come back as a failure through OnSessionClosed.
void PortalGlobalShortcut::CloseSession()
{
    if (session_.isEmpty()) {
        return;
    }
    bus_.disconnect(kService, session_, kSessionInterface, QStringLiteral("Closed"), this,
                    SLOT(OnSessionClosed(QVariantMap)));
    if (bus_.isConnected()) {
        bus_.send(QDBusMessage::createMethodCall(kService, session_, kSessionInterface, QStringLiteral("Close")));
    }
    session_.clear();
}

}  // namespace platform::portal

namespace platform {

// A missing session bus does not show here; Register finds it and reports it through the callback.
std::unique_ptr<GlobalShortcut> MakePortalGlobalShortcut(std::function<void(const std::string& why)> unavailable)
{
    return std::make_unique<portal::PortalGlobalShortcut>(QDBusConnection::sessionBus(), std::move(unavailable));
}

}  // namespace platform
