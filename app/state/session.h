#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvanta {

class KeyValueStore;

// The signed-in user as the sign-in flows and the store know it.
struct UserProfile {
    QString id;
    QString email;
    QString displayName;
    QString oauthProvider;  // "dev" for a developer identity
    std::optional<QString> pictureUrl{};
    bool isAdmin = false;
    std::optional<std::int64_t> colorSeed{};

    // Strict: a required key missing or not text, or a picture or colour of
    // the wrong type, throws protocol::JsonTypeError; text that is not a JSON
    // object throws a protocol::DecodeError.
    static UserProfile fromJsonText(std::string_view text);
    std::string toJsonText() const;
};

// The credentials of the session being kept.
struct Session {
    UserProfile user;
    // Absent for a developer session, which carries no credential.
    std::optional<QString> sessionToken;

    static Session dev(const QString& displayName);
};

// Keys of the stored session.
inline constexpr auto kSessionTokenKey = "session_token";
inline constexpr auto kSessionUserJsonKey = "session_user_json";
inline constexpr auto kDevDisplayNameKey = "dev_display_name";

// Reads the session stored by the last sign-in: a browser session (user and
// token), a developer session (display name only) or none. Errors of
// decoding the stored user are passed on.
QCoro::Task<std::optional<Session>> loadStoredSession(KeyValueStore& store);

// Forgets the stored session: all three keys, token first.
QCoro::Task<> removeStoredSession(KeyValueStore& store);

}  // namespace korvanta
