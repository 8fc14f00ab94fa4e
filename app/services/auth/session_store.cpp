#include "services/auth/session_store.h"

#include "core/logging.h"
#include "platform/key_value_store.h"
#include "state/server_url_notifier.h"

#include <QDebug>

#include <exception>

namespace korvanta {

namespace {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

QCoro::Task<> writeServer(KeyValueStore& store, QString server) {
    if (server.trimmed().isEmpty()) {
        co_await store.remove(key(kSessionServerKey));
    } else {
        co_await store.write(key(kSessionServerKey), ServerUrlNotifier::normalized(server));
    }
}

// What an earlier browser sign-in left. One the credential store will not
// let go of (a locked keyring) is marked by the store, never handed out
// again and removed at a later start: a developer sign-in stands all the
// same, as the next start will find it, and says no sign-out's words, as it
// is no sign-out.
QCoro::Task<> removeLeftover(KeyValueStore& store, QString name) {
    try {
        co_await store.remove(name);
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[session] what the previous sign-in left stays in the credential"
                                     << "store for now:" << error.what();
    }
}

}  // namespace

SessionStore::SessionStore(KeyValueStore& store, ServerUrlNotifier* serverUrl)
    : store_(store),
      serverUrl_(serverUrl),
      initial_([this] { return read(&store_, serverUrl_, &foreignDropped_); }) {}

QCoro::Task<std::optional<Session>> SessionStore::load() {
    return read(&store_, serverUrl_, &foreignDropped_);
}

QCoro::Task<std::optional<Session>> SessionStore::read(KeyValueStore* store, ServerUrlNotifier* serverUrl,
                                                       const std::function<void()>* foreignDropped) {
    std::optional<QString> current;
    if (serverUrl) {
        co_await serverUrl->load();
        current = serverUrl->value();
    }
    const auto token = co_await store->read(key(kSessionTokenKey));
    const auto userJson = co_await store->read(key(kSessionUserJsonKey));
    const auto issuer = co_await store->read(key(kSessionServerKey));
    const auto bound = [&] { return issuer && ServerUrlNotifier::normalized(*issuer) == *current; };
    if (!userJson) {
        const auto devName = co_await store->read(key(kDevDisplayNameKey));
        if (!devName || devName->isEmpty()) co_return std::nullopt;
        // A developer session carries no credential; one stored before
        // sessions were bound to a server is kept.
        if (current && issuer && !bound()) {
            co_await forgetKeys(store);
            if (*foreignDropped) (*foreignDropped)();
            co_return std::nullopt;
        }
        Session session = Session::dev(*devName);
        if (current) session.server = *current;
        co_return session;
    }
    if (current && !bound()) {
        qCDebug(lcSession).noquote()
            << "[session] the stored sign-in belongs to another server; it is forgotten";
        co_await forgetKeys(store);
        if (*foreignDropped) (*foreignDropped)();
        co_return std::nullopt;
    }
    Session session;
    session.user = UserProfile::fromJsonText(userJson->toUtf8().toStdString());
    session.sessionToken = token;
    if (current) session.server = *current;
    co_return session;
}

QCoro::Task<> SessionStore::saveBrowserSession(Session session) {
    // The server first: a token is never stored without the one it belongs to.
    co_await writeServer(store_, session.server);
    co_await store_.write(key(kSessionTokenKey), session.sessionToken.value_or(QString()));
    co_await store_.write(key(kSessionUserJsonKey), QString::fromStdString(session.user.toJsonText()));
    co_await store_.remove(key(kDevDisplayNameKey));
}

QCoro::Task<> SessionStore::saveDevSession(QString displayName, QString server) {
    co_await store_.write(key(kDevDisplayNameKey), displayName);
    co_await removeLeftover(store_, key(kSessionTokenKey));
    co_await removeLeftover(store_, key(kSessionUserJsonKey));
    if (server.trimmed().isEmpty()) {
        co_await removeLeftover(store_, key(kSessionServerKey));
    } else {
        co_await writeServer(store_, server);
    }
}

QCoro::Task<> SessionStore::forget() {
    initial_.invalidate();
    co_await forgetKeys(&store_);
}

QCoro::Task<> SessionStore::forgetKeys(KeyValueStore* store) {
    std::exception_ptr failure;
    for (const char* name : {kSessionTokenKey, kSessionUserJsonKey, kDevDisplayNameKey, kSessionServerKey}) {
        try {
            co_await store->remove(key(name));
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace korvanta
