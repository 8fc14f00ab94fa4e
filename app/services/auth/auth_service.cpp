#include "services/auth/auth_service.h"

#include "core/logging.h"
#include "platform/clock.h"
#include "platform/key_value_store.h"
#include "protocol/api_errors.h"
#include "protocol/humanize_error.h"
#include "protocol/json_decode.h"
#include "services/auth/browser_url.h"
#include "services/http/lenient_json.h"
#include "services/http/rest_conventions.h"

#include <QDebug>

namespace korvanta {

namespace {

QString qs(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct StartReply {
    std::string state;
    std::string url;
};

struct PollReply {
    bool ready = false;
    std::optional<Session> session;
};

PollReply decodePoll(const QByteArray& body) {
    return protocol::parseJsonObject(
        std::string_view(body.constData(), body.size()), [](const protocol::JsonObject& json) {
            PollReply poll;
            auto status = json.raw()["status"];
            poll.ready = !status.error() && status.value().is_string() &&
                         status.value().get_string().value() == "ready";
            if (!poll.ready) return poll;
            Session session;
            session.user = UserProfile::fromJsonText(json.requireRawObject("user"));
            session.sessionToken = qs(json.requireString("sessionToken"));
            poll.session = std::move(session);
            return poll;
        });
}

NetRequest bareRequest(QByteArray method, QUrl url) {
    NetRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    return request;
}

}  // namespace

AuthService::AuthService(SessionStore& sessions, Clock& clock, HttpTransport& transport,
                         BrowserOpener openBrowser)
    : sessions_(sessions), clock_(clock), transport_(transport), openBrowser_(std::move(openBrowser)) {}

QCoro::Task<std::optional<Session>> AuthService::loadSession() {
    co_return co_await sessions_.load();
}

QCoro::Task<Session> AuthService::signInWithGoogle(QString httpBase, QString server) {
    co_return co_await signInWithGoogleDesktop(std::move(httpBase), std::move(server));
}

QCoro::Task<Session> AuthService::signInWithGoogleDesktop(QString httpBase, QString server) {
    const NetReply start = co_await transport_.send(
        bareRequest("POST", restUrl(httpBase, QStringLiteral("/api/auth/sign-in/google/start"))));
    if (start.status == 503) {
        throw SignInException(readLenient(start.body)
                                  .text("message")
                                  .value_or("Server has no Google OAuth credentials configured."));
    }
    if (start.status != 200) {
        SignInException refused(
            "Sign-in start failed (" + std::to_string(start.status) + "): " + start.text(),
            protocol::humanizeError(
                ApiException("POST /api/auth/sign-in/google/start", start.status, start.text())));
        qCWarning(lcSession).noquote() << QString::fromStdString(refused.message);
        throw refused;
    }
    const auto started = protocol::parseJsonObject(start.text(), [](const protocol::JsonObject& json) {
        return StartReply{json.requireString("state"), json.requireString("url")};
    });

    const QUrl signInUrl(qs(started.url));
    if (!isSafeBrowserUrl(signInUrl)) {
        throw SignInException("The server sent a sign-in address that is not safe to open.");
    }
    if (!openBrowser_ || !openBrowser_(signInUrl)) {
        throw SignInException("Failed to open the browser. Sign-in URL is in the server log.");
    }

    const QUrl pollUrl = restUrl(httpBase, QStringLiteral("/api/auth/sign-in/poll"),
                                 {{QStringLiteral("state"), qs(started.state)}});
    const std::int64_t deadline = clock_.nowMs() + kPollDeadlineMs;
    for (;;) {
        if (clock_.nowMs() >= deadline) throw SignInException("Sign-in timed out after 5 minutes.");
        co_await clock_.sleep(kPollIntervalMs);
        const NetReply poll = co_await transport_.send(bareRequest("GET", pollUrl));
        if (poll.status == 404) throw SignInException("Sign-in state expired before completion.");
        if (poll.status == 400) {
            const auto body = readLenient(poll.body);
            throw SignInException(body.isObject ? body.text("message").value_or("Sign-in failed.")
                                                : poll.text());
        }
        if (poll.status != 200) {
            throw SignInException("Unexpected poll response (" + std::to_string(poll.status) + ").");
        }
        auto decoded = decodePoll(poll.body);
        if (!decoded.ready) continue;
        decoded.session->server = server;
        co_await sessions_.saveBrowserSession(*decoded.session);
        co_return *decoded.session;
    }
}

QCoro::Task<Session> AuthService::signInDev(QString displayName, QString server) {
    Session session = Session::dev(displayName);
    session.server = server;
    co_await sessions_.saveDevSession(session.user.displayName, server);
    co_return session;
}

QCoro::Task<> AuthService::signOut() {
    co_await sessions_.forget();
}

}  // namespace korvanta
