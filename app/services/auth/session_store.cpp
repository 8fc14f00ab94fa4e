#include "services/auth/session_store.h"

#include "platform/key_value_store.h"

namespace korvanta {

SessionStore::SessionStore(KeyValueStore& store)
    : store_(store), initial_([store = &store] { return read(store); }) {}

QCoro::Task<std::optional<Session>> SessionStore::load() {
    return read(&store_);
}

QCoro::Task<std::optional<Session>> SessionStore::read(KeyValueStore* store) {
    const auto token = co_await store->read(QString::fromLatin1(kSessionTokenKey));
    const auto userJson = co_await store->read(QString::fromLatin1(kSessionUserJsonKey));
    if (!userJson) {
        const auto devName = co_await store->read(QString::fromLatin1(kDevDisplayNameKey));
        if (devName && !devName->isEmpty()) co_return Session::dev(*devName);
        co_return std::nullopt;
    }
    Session session;
    session.user = UserProfile::fromJsonText(userJson->toUtf8().toStdString());
    session.sessionToken = token;
    co_return session;
}

QCoro::Task<> SessionStore::saveBrowserSession(Session session) {
    co_await store_.write(QString::fromLatin1(kSessionTokenKey), session.sessionToken.value_or(QString()));
    co_await store_.write(QString::fromLatin1(kSessionUserJsonKey),
                          QString::fromStdString(session.user.toJsonText()));
    co_await store_.remove(QString::fromLatin1(kDevDisplayNameKey));
}

QCoro::Task<> SessionStore::saveDevSession(QString displayName) {
    co_await store_.write(QString::fromLatin1(kDevDisplayNameKey), displayName);
    co_await store_.remove(QString::fromLatin1(kSessionTokenKey));
    co_await store_.remove(QString::fromLatin1(kSessionUserJsonKey));
}

QCoro::Task<> SessionStore::forget() {
    initial_.invalidate();
    co_await store_.remove(QString::fromLatin1(kSessionTokenKey));
    co_await store_.remove(QString::fromLatin1(kSessionUserJsonKey));
    co_await store_.remove(QString::fromLatin1(kDevDisplayNameKey));
}

}  // namespace korvanta
