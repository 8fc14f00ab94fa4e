#pragma once

#include "core/notifier.h"

#include "core/completion.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

namespace korvanta {

class KeyValueStore;

// The server's WebSocket URL. Starts at the built-in default (or the
// KORVANTA_SERVER_URL environment override); load() puts a stored URL in
// place. Start-up awaits it before anything reads the URL: a request to the
// default server meant for the stored one would, at worst, carry a sign-in
// to the wrong server.
class ServerUrlNotifier final : public Notifier {
    Q_OBJECT
public:
    ServerUrlNotifier(KeyValueStore& store, QObject* parent = nullptr);

    static QString defaultServerUrl();

    const QString& value() const { return url_; }

    // Reads "server_url" once; a call while that read runs waits for it, later
    // calls return at once. An environment override wins over the stored URL.
    QCoro::Task<> load();

    // The form the URL is held in: trimmed, and the default when blank.
    static QString normalized(const QString& text);

    // The trimmed text, or the default when blank. Stores it (or deletes the
    // key for the default) without waiting; store failures are ignored.
    // Does not reconnect: the caller restarts the connection where needed.
    void update(const QString& text);

private:
    static QCoro::Task<> persist(KeyValueStore* store, QString url);

    KeyValueStore& store_;
    QString url_;
    bool loaded_ = false;
    bool loading_ = false;
    std::vector<std::shared_ptr<Completion<std::exception_ptr>>> waiting_;
    bool updatedBeforeLoad_ = false;
};

inline constexpr auto kServerUrlKey = "server_url";
inline constexpr auto kServerUrlEnvironment = "KORVANTA_SERVER_URL";

}  // namespace korvanta
