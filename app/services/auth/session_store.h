#pragma once

#include "core/async_provider.h"
#include "state/session.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvanta {

class KeyValueStore;

// Keys of the stored session.
inline constexpr auto kSessionTokenKey = "session_token";
inline constexpr auto kSessionUserJsonKey = "session_user_json";
inline constexpr auto kDevDisplayNameKey = "dev_display_name";

// The one owner of the stored session: what the last sign-in kept across
// restarts, read once per run (`initial()`) and forgotten on sign-out.
class SessionStore {
public:
    explicit SessionStore(KeyValueStore& store);

    // The stored session, loaded once and kept until forget() (a failed read
    // is not kept).
    AsyncProvider<std::optional<Session>>& initial() { return initial_; }

    // A browser session (user and token) or none; a developer session (its
    // display name only). Errors of decoding the stored user are passed on.
    QCoro::Task<std::optional<Session>> load();
    QCoro::Task<> saveBrowserSession(Session session);
    QCoro::Task<> saveDevSession(QString displayName);
    // All three keys, the token first. The cached initial session goes too.
    QCoro::Task<> forget();

private:
    static QCoro::Task<std::optional<Session>> read(KeyValueStore* store);

    KeyValueStore& store_;
    AsyncProvider<std::optional<Session>> initial_;
};

}  // namespace korvanta
