#pragma once

#include "state/notifier.h"

#include <QCoroTask>
#include <QString>

namespace korvanta {

class KeyValueStore;

// The server's WebSocket URL. Starts at the built-in default (or the
// KORVANTA_SERVER_URL environment override); load() puts a stored URL in
// place, and must have finished before the first connection attempt.
class ServerUrlNotifier final : public Notifier {
    Q_OBJECT
public:
    ServerUrlNotifier(KeyValueStore& store, QObject* parent = nullptr);

    static QString defaultServerUrl();

    const QString& value() const { return url_; }

    // Reads "server_url" once; later calls return at once. An environment
    // override wins over the stored URL.
    QCoro::Task<> load();

    // The trimmed text, or the default when blank. Stores it (or deletes the
    // key for the default) without waiting; store failures are ignored.
    // Does not reconnect: the caller restarts the connection where needed.
    void update(const QString& text);

private:
    static QCoro::Task<> persist(KeyValueStore* store, QString url);

    KeyValueStore& store_;
    QString url_;
    bool loaded_ = false;
    bool updatedBeforeLoad_ = false;
};

inline constexpr auto kServerUrlKey = "server_url";
inline constexpr auto kServerUrlEnvironment = "KORVANTA_SERVER_URL";

}  // namespace korvanta
