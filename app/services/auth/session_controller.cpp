#include "services/auth/session_controller.h"

#include "core/completion.h"
#include "core/logging.h"
#include "protocol/errors.h"
#include "protocol/humanize_error.h"
#include "services/account/theme_seed.h"
#include "services/api/account_api.h"
#include "services/auth/session_store.h"
#include "services/http/rest_conventions.h"
#include "state/server_url_notifier.h"
#include "ws/connection_controller.h"

#include <QDebug>

#include <memory>

namespace korvanta {

SessionController::SessionController(AuthService& auth, SessionStore& store, ConnectionController& connection,
                                     ServerUrlNotifier& serverUrl, MyThemeColorNotifier& myThemeColor,
                                     AccountSource account, QObject* parent)
    : QObject(parent),
      auth_(auth),
      store_(store),
      connection_(connection),
      serverUrl_(serverUrl),
      myThemeColor_(myThemeColor),
      account_(std::move(account)) {}

QCoro::Task<> SessionController::signInDev(QString displayName) {
    QPointer<SessionController> self(this);
    AuthService& auth = auth_;
    const Session session = co_await auth.signInDev(std::move(displayName), serverUrl_.value());
    if (!self) co_return;
    co_await startAndWait(self, session);
}

QCoro::Task<> SessionController::signInWithGoogle() {
    QPointer<SessionController> self(this);
    AuthService& auth = auth_;
    const QString server = serverUrl_.value();
    const Session session = co_await auth.signInWithGoogle(wsUrlToHttpBase(server), server);
    if (!self) co_return;
    co_await startAndWait(self, session);
}

QCoro::Task<> SessionController::startAndWait(QPointer<SessionController> self, Session session) {
    using Status = ConnectionState::Status;
    ConnectionController* connection = &self->connection_;
    // Settled: ready, or the session ended (refused, or given up) with a notice.
    auto settled = Completion<std::optional<QString>>::create();
    const auto check = [connection, settled] {
        const ConnectionState& state = connection->state();
        if (state.status == Status::ready) {
            settled->complete(std::nullopt);
        } else if (state.status == Status::disconnected ||
                   (state.status == Status::idle && !connection->session())) {
            settled->complete(state.lastError.value_or(QStringLiteral("Could not sign in.")));
        }
    };
    const QMetaObject::Connection watch =
        QObject::connect(connection, &Notifier::changed, self.data(), check);
    QObject::connect(self.data(), &QObject::destroyed, [settled] {
        settled->complete(QStringLiteral("The app closed before the sign-in finished."));
    });
    co_await connection->start(std::move(session));
    if (self) check();
    const std::optional<QString> failure = co_await *settled;
    QObject::disconnect(watch);
    if (failure) throw UserFacingError(failure->toStdString());
}

QCoro::Task<> SessionController::signOut() {
    // Every source falls silent while the session that reaches it still exists.
    if (beforeSignOut_) beforeSignOut_();
    QPointer<SessionController> self(this);
    ConnectionController* connection = &connection_;
    connection->stop();
    try {
        co_await store_.forget();
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[session] sign-out could not clear the stored session:"
                                     << error.what();
        // Signed out all the same; the user learns what was left behind.
        if (self)
            connection->showNotice(QString::fromStdString(protocol::humanizeError(std::current_exception())));
    }
}

QCoro::Task<> SessionController::setThemeColor(std::uint32_t color) {
    myThemeColor_.set(static_cast<std::int64_t>(color));
    const std::optional<AccountApi> account = account_ ? account_() : std::nullopt;
    if (!account) co_return;
    co_await account->setThemeColor(static_cast<std::int64_t>(color));
}

}  // namespace korvanta
