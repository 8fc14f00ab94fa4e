#pragma once

#include "protocol/errors.h"
#include "services/auth/session_store.h"
#include "state/session.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvanta {

class Clock;
class HttpTransport;

// A sign-in that did not complete; what() is written for the user. `message`
// is the service's own account, which for a refused start also holds the
// reply's status and body: those go to the log, never on screen.
class SignInException : public UserFacingError {
public:
    explicit SignInException(std::string message) : UserFacingError(message), message(std::move(message)) {}
    SignInException(std::string message, const std::string& shown)
        : UserFacingError(shown), message(std::move(message)) {}

    std::string textForm() const { return "SignInException: " + message; }

    std::string message;
};

// Signs the user in (browser sign-in brokered by the server, or a developer
// identity) and keeps the result in the store across restarts. It holds no
// state between calls.
class AuthService {
public:
    // Opens an address in the system browser; false when it could not.
    using BrowserOpener = std::function<bool(const QUrl&)>;

    static constexpr std::int64_t kPollIntervalMs = 2'000;
    static constexpr std::int64_t kPollDeadlineMs = 300'000;

    AuthService(SessionStore& sessions, Clock& clock, HttpTransport& transport, BrowserOpener openBrowser);

    QCoro::Task<std::optional<Session>> loadSession();
    // `httpBase` is the server's REST base (see wsUrlToHttpBase); `server`
    // the WebSocket URL it was derived from, which the session is bound to.
    QCoro::Task<Session> signInWithGoogle(QString httpBase, QString server = {});
    QCoro::Task<Session> signInDev(QString displayName, QString server = {});
    QCoro::Task<> signOut();

private:
    QCoro::Task<Session> signInWithGoogleDesktop(QString httpBase, QString server);

    SessionStore& sessions_;
    Clock& clock_;
    HttpTransport& transport_;
    BrowserOpener openBrowser_;
};

}  // namespace korvanta
