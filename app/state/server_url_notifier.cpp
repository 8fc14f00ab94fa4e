#include "state/server_url_notifier.h"

#include "core/logging.h"
#include "platform/key_value_store.h"

#include <QDebug>

namespace korvanta {

namespace {

// Until the user names a server on the connect form, the client talks to one
// on this machine: a guessed public host would receive a sign-in meant for
// someone's own server. One place, so a build for a deployment changes only
// this line.
constexpr auto kDefaultServerUrl = "ws://localhost:8080/ws";

QString environmentOverride() {
    return qEnvironmentVariable(kServerUrlEnvironment).trimmed();
}

}  // namespace

ServerUrlNotifier::ServerUrlNotifier(KeyValueStore& store, QObject* parent)
    : Notifier(parent), store_(store) {
    const QString fromEnvironment = environmentOverride();
    url_ = fromEnvironment.isEmpty() ? defaultServerUrl() : fromEnvironment;
}

QString ServerUrlNotifier::defaultServerUrl() {
    return QString::fromLatin1(kDefaultServerUrl);
}

QString ServerUrlNotifier::normalized(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? defaultServerUrl() : trimmed;
}

QCoro::Task<> ServerUrlNotifier::load() {
    if (loaded_) co_return;
    if (loading_) {
        auto done = Completion<std::exception_ptr>::create();
        waiting_.push_back(done);
        if (auto error = co_await *done) std::rethrow_exception(error);
        co_return;
    }
    loading_ = true;
    std::optional<QString> stored;
    std::exception_ptr failure;
    if (environmentOverride().isEmpty()) {
        try {
            stored = co_await store_.read(QString::fromLatin1(kServerUrlKey));
        } catch (...) {
            // Not loaded: the next caller reads again, and nobody goes on to
            // the default server as if nothing were stored.
            failure = std::current_exception();
        }
    }
    loading_ = false;
    loaded_ = !failure;
    // A URL chosen by the user while the read ran is newer than the stored one.
    if (!updatedBeforeLoad_ && stored && !stored->trimmed().isEmpty()) {
        url_ = stored->trimmed();
        Q_EMIT changed();
    }
    for (const auto& done : std::exchange(waiting_, {})) done->complete(failure);
    if (failure) std::rethrow_exception(failure);
}

void ServerUrlNotifier::update(const QString& text) {
    url_ = normalized(text);
    updatedBeforeLoad_ = true;
    Q_EMIT changed();
    persist(&store_, url_);
}

QCoro::Task<> ServerUrlNotifier::persist(KeyValueStore* store, QString url) {
    try {
        if (url == defaultServerUrl()) {
            co_await store->remove(QString::fromLatin1(kServerUrlKey));
        } else {
            co_await store->write(QString::fromLatin1(kServerUrlKey), url);
        }
    } catch (const std::exception& error) {
        qCDebug(lcSession).noquote() << "[server-url] could not store the server URL:" << error.what();
    }
}

}  // namespace korvanta
