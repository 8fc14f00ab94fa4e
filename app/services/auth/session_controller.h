#pragma once

#include "core/notifier.h"
#include "services/auth/auth_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace korvanta {

class AccountApi;
class ConnectionController;
class MyThemeColorNotifier;
class ServerUrlNotifier;
class SessionStore;

// The one sign-in flow: a sign-in (browser or developer) stores the session
// and starts the connection with it, and completes once the server has
// welcomed it; a sign-out stops the connection and then forgets the stored
// session. A form calls one method.
class SessionController final : public QObject {
    Q_OBJECT
public:
    using AccountSource = std::function<std::optional<AccountApi>()>;

    SessionController(AuthService& auth, SessionStore& store, ConnectionController& connection,
                      ServerUrlNotifier& serverUrl, MyThemeColorNotifier& myThemeColor, AccountSource account,
                      QObject* parent = nullptr);

    // Throws what sign-in throws, or the connection's notice (a
    // UserFacingError) when the session ends before it is ready.
    QCoro::Task<> signInDev(QString displayName);
    QCoro::Task<> signInWithGoogle();
    QCoro::Task<> signOut();
    // Runs first on sign-out, while the session still holds its credentials
    // (the player silences the pages it plays on).
    void setBeforeSignOut(std::function<void()> hook) { beforeSignOut_ = std::move(hook); }

    // The user's colour (ARGB) is shown at once and then sent to the server.
    QCoro::Task<> setThemeColor(std::uint32_t color);

    AuthService& auth() const { return auth_; }

private:
    static QCoro::Task<> startAndWait(QPointer<SessionController> self, Session session);

    AuthService& auth_;
    SessionStore& store_;
    ConnectionController& connection_;
    ServerUrlNotifier& serverUrl_;
    MyThemeColorNotifier& myThemeColor_;
    AccountSource account_;
    std::function<void()> beforeSignOut_;
};

}  // namespace korvanta
