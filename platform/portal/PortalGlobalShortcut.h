// The global shortcut through org.freedesktop.portal.GlobalShortcuts.
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <string>

#include "GlobalShortcut.h"

namespace platform::portal {

// The portal's session and request protocol: the interface's version is read
// first (a portal without GlobalShortcuts fails there), then CreateSession and
// BindShortcuts each answer through the Response signal of their Request
// object, whose path is known before the call from the handle token and the
// connection's unique name, so no answer can come before it is listened for.
// Activated signals of the session and shortcut run `activated`; the session's
// Closed signal ends it. Every failure runs `unavailable` once and nothing after.
class PortalGlobalShortcut final : public QObject, public GlobalShortcut {
    Q_OBJECT

public:
    PortalGlobalShortcut(QDBusConnection bus, std::function<void(const std::string& why)> unavailable);
    // Closes the session, if one is open, without waiting for the portal.
    ~PortalGlobalShortcut() override;
    PortalGlobalShortcut(const PortalGlobalShortcut&) = delete;
    PortalGlobalShortcut& operator=(const PortalGlobalShortcut&) = delete;

    void Register(std::function<void()> activated) override;

private slots:
    void OnResponse(uint response, const QVariantMap& results);
    void OnActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                     const QVariantMap& options);
    void OnSessionClosed(const QVariantMap& details);

private:
    enum class Stage { Idle, CheckingVersion, CreatingSession, Binding, Bound, GaveUp };

    void CheckVersion();
    void CreateSession();
    void BindShortcut();
    void SessionCreated(const QVariantMap& results);
    void ShortcutBound(const QVariantMap& results);
    // Calls a portal method whose answer comes as a Response on the request
    // object made from `token`.
    void CallWithRequest(const QString& method, const QList<QVariant>& arguments, const QString& token);
    void ListenForResponse(const QString& requestPath);
    void StopListeningForResponse();
    void GiveUp(const std::string& why);
    void CloseSession();

    QDBusConnection bus_;
    std::function<void(const std::string&)> unavailable_;
    std::function<void()> activated_;
    Stage stage_ = Stage::Idle;
    QString requestPath_;  // the request whose Response is awaited
    QString session_;      // the session handle once created
};

}  // namespace platform::portal
