#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvanta {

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
    // The server (its WebSocket URL) the session belongs to; its credentials
    // go nowhere else. Empty until the session is bound to one.
    QString server{};

    static Session dev(const QString& displayName);
};

}  // namespace korvanta
