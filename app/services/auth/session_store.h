#pragma once

#include "core/async_provider.h"
#include "state/session.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace korvanta {

class KeyValueStore;
class ServerUrlNotifier;

// Keys of the stored session.
inline constexpr auto kSessionTokenKey = "session_token";
inline constexpr auto kSessionUserJsonKey = "session_user_json";
inline constexpr auto kDevDisplayNameKey = "dev_display_name";
// The server the stored session was issued by, kept beside the token.
inline constexpr auto kSessionServerKey = "session_server_url";
// Said when a stored sign-in is forgotten because another server is set.
inline constexpr auto kForeignSessionNotice =
    "You were signed out because the saved sign-in belongs to another server. Please sign in again.";

// The one owner of the stored session: what the last sign-in kept across
// restarts, read once per run (`initial()`) and forgotten on sign-out.
class SessionStore {
public:
    // With `serverUrl`, a stored session is handed out only for the server
    // that issued it.
    explicit SessionStore(KeyValueStore& store, ServerUrlNotifier* serverUrl = nullptr);

    // The stored session, loaded once and kept until forget() (a failed read
    // is not kept).
    AsyncProvider<std::optional<Session>>& initial() { return initial_; }

    // A browser session (user and token) or none; a developer session (its
    // display name only). Errors of decoding the stored user are passed on.
    // A browser session issued by another server than the current one (or
    // by an unknown one) is forgotten and none is given: its token must
    // not reach the server now configured.
    QCoro::Task<std::optional<Session>> load();
    // Both keep `session.server` (or `server`) beside the session.
    QCoro::Task<> saveBrowserSession(Session session);
    QCoro::Task<> saveDevSession(QString displayName, QString server = {});
    // Called after a stored session was forgotten for belonging to another
    // server, so the user learns why they are signed out.
    void setOnForeignSessionDropped(std::function<void()> hook) { foreignDropped_ = std::move(hook); }
    // All the session's keys, the token first. The cached initial session
    // goes too. Every key is tried even when one fails; the first failure
    // is then thrown.
    QCoro::Task<> forget();

private:
    static QCoro::Task<std::optional<Session>> read(KeyValueStore* store, ServerUrlNotifier* serverUrl,
                                                    const std::function<void()>* foreignDropped);
    static QCoro::Task<> forgetKeys(KeyValueStore* store);

    KeyValueStore& store_;
    ServerUrlNotifier* serverUrl_;
    std::function<void()> foreignDropped_;
    AsyncProvider<std::optional<Session>> initial_;
};

}  // namespace korvanta
