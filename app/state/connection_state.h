#pragma once

#include "state/protocol_messages.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace korvanta {

// The tone of the session's notice banner.
enum class AppNoticeTone { info, warning, error };

// Which phase the session is in and which notice to show. A plain value,
// copied and replaced as a whole; every replacement notifies.
struct ConnectionState {
    enum class Status {
        idle,            // no session kept: before sign-in, after sign-out or refused credentials
        connecting,      // a socket is being opened, or a reconnect is pending
        authenticating,  // open, hello sent, no welcome yet
        ready,           // welcomed
        disconnected,    // gave up; only a new connect starts again
    };

    Status status = Status::idle;
    std::optional<protocol::User> user;
    std::optional<QString> deviceId;
    std::optional<QString> connId;
    // Absent after a developer sign-in.
    std::optional<QString> bearerToken;
    std::optional<QString> lastError;
    AppNoticeTone lastNoticeTone = AppNoticeTone::error;
    std::optional<QString> lastErrorCode;
    int reconnectAttempt = 0;
    std::optional<std::int64_t> serverProtocolVersion;

    // Closes the notice: text and code go, the tone reverts to error.
    void clearNotice() {
        lastError.reset();
        lastErrorCode.reset();
        lastNoticeTone = AppNoticeTone::error;
    }
    void setNotice(std::optional<QString> text, AppNoticeTone tone = AppNoticeTone::error,
                   std::optional<QString> code = std::nullopt) {
        lastError = std::move(text);
        lastNoticeTone = tone;
        lastErrorCode = std::move(code);
    }
};

}  // namespace korvanta
