#include "state/server_url_notifier.h"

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

QCoro::Task<> ServerUrlNotifier::load() {
    if (loaded_) co_return;
    loaded_ = true;
    if (!environmentOverride().isEmpty()) co_return;
    const auto stored = co_await store_.read(QString::fromLatin1(kServerUrlKey));
    // A URL chosen by the user while the read ran is newer than the stored one.
    if (updatedBeforeLoad_) co_return;
    if (stored && !stored->trimmed().isEmpty()) {
        url_ = stored->trimmed();
        emit changed();
    }
}

void ServerUrlNotifier::update(const QString& text) {
    const QString trimmed = text.trimmed();
    url_ = trimmed.isEmpty() ? defaultServerUrl() : trimmed;
    updatedBeforeLoad_ = true;
    emit changed();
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
        qDebug().noquote() << "[server-url] could not store the server URL:" << error.what();
    }
}

}  // namespace korvanta
