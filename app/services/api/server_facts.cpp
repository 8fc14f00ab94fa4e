#include "services/api/server_facts.h"

#include "core/completion.h"
#include "platform/clock.h"
#include "protocol/json_decode.h"
#include "services/http/rest_conventions.h"

namespace korvanta {

namespace {

QCoro::Task<bool> askAppleConfig(HttpTransport* transport, NetRequest request) {
    try {
        const NetReply reply = co_await transport->send(std::move(request));
        if (reply.status != 200) co_return false;
        co_return protocol::parseJsonObject(reply.text(), [](const protocol::JsonObject& json) {
            auto value = json.raw()["configured"];
            return !value.error() && value.value().is_bool() && value.value().get_bool().value();
        });
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> askLanOrigin(HttpTransport* transport, NetRequest request,
                           std::shared_ptr<Completion<std::optional<QString>>> done) {
    std::optional<QString> origin;
    try {
        const NetReply reply = co_await transport->send(std::move(request));
        if (reply.status == 200) {
            const auto text = protocol::parseJsonObject(
                reply.text(), [](const protocol::JsonObject& json) { return json.optString("origin"); });
            if (text && !text->empty()) origin = QString::fromStdString(*text);
        }
    } catch (...) {
        origin.reset();
    }
    done->complete(origin);
}

// The first of the reply and the deadline wins; a reply after the deadline
// is ignored.
QCoro::Task<std::optional<QString>> lanOriginWithin(HttpTransport* transport, Clock* clock,
                                                    NetRequest request) {
    auto done = Completion<std::optional<QString>>::create();
    TimerHandle deadline =
        clock->singleShot(LanOriginNotifier::kTimeoutMs, [done] { done->complete(std::nullopt); });
    askLanOrigin(transport, std::move(request), done);
    co_return co_await *done;
}

bool isLoopbackHost(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1");
}

}  // namespace

AppleMusicConfiguredNotifier::AppleMusicConfiguredNotifier(Watched<ConnectionState> session,
                                                           Watched<QString> serverUrl,
                                                           HttpTransport& transport, QObject* parent)
    : AsyncComputation(parent),
      session_(std::move(session)),
      serverUrl_(std::move(serverUrl)),
      transport_(transport) {
    if (session_.changes)
        QObject::connect(session_.changes, &Notifier::changed, this, [this] { recompute(); });
    recompute();
}

void AppleMusicConfiguredNotifier::recompute() {
    const ConnectionState state = session_();
    if (!state.user) return finishNow(false);
    const RestContext context{&transport_, wsUrlToHttpBase(serverUrl_()),
                              QString::fromStdString(state.user->id), state.bearerToken};
    NetRequest request =
        authRequest(context, "GET", restUrl(context.base, QStringLiteral("/api/apple/config")));
    await(askAppleConfig(&transport_, std::move(request)));
}

LanOriginNotifier::LanOriginNotifier(Watched<ConnectionState> session, Watched<QString> serverUrl,
                                     HttpTransport& transport, Clock& clock, QObject* parent)
    : AsyncComputation(parent),
      session_(std::move(session)),
      serverUrl_(std::move(serverUrl)),
      transport_(transport),
      clock_(clock) {
    const auto credentialsOf = [this] {
        const ConnectionState state = session_();
        std::optional<std::string> userId;
        if (state.user) userId = state.user->id;
        return std::pair{state.bearerToken, userId};
    };
    credentials_ = credentialsOf();
    if (session_.changes) {
        QObject::connect(session_.changes, &Notifier::changed, this, [this, credentialsOf] {
            auto now = credentialsOf();
            if (now == credentials_) return;
            credentials_ = std::move(now);
            recompute();
        });
    }
    if (serverUrl_.changes)
        QObject::connect(serverUrl_.changes, &Notifier::changed, this, [this] { recompute(); });
    recompute();
}

void LanOriginNotifier::recompute() {
    const QString base = wsUrlToHttpBase(serverUrl_());
    if (!isLoopbackHost(QUrl(base).host())) return finishNow(std::nullopt);
    NetRequest request;
    request.method = "GET";
    request.url = restUrl(base, QStringLiteral("/api/net/lan-origin"));
    request.inactivityTimeoutMs = static_cast<int>(kTimeoutMs);
    const auto& [token, userId] = credentials_;
    if (token && !token->isEmpty()) {
        request.headers = {{"Authorization", "Bearer " + token->toUtf8()}};
    } else if (userId) {
        request.headers = {{"X-Dev-User-Id", QByteArray::fromStdString(*userId)}};
    }
    await(lanOriginWithin(&transport_, &clock_, std::move(request)));
}

}  // namespace korvanta
