#pragma once

#include "core/async_value.h"
#include "core/watched.h"
#include "services/library/viewed_library.h"

#include <functional>
#include <optional>

namespace korvanta {

class Clock;
class HttpTransport;

// Whether the server has Apple Music set up; asked again on every session
// change. Never fails: any error reads as false.
class AppleMusicConfiguredNotifier final : public AsyncComputation<bool> {
public:
    AppleMusicConfiguredNotifier(Watched<ConnectionState> session, Watched<QString> serverUrl,
                                 HttpTransport& transport, QObject* parent = nullptr);
    void recompute();

private:
    Watched<ConnectionState> session_;
    Watched<QString> serverUrl_;
    HttpTransport& transport_;
};

// The server's address on the local network, asked only of a server on this
// machine; nothing on any error or after 4 s without an answer.
class LanOriginNotifier final : public AsyncComputation<std::optional<QString>> {
public:
    static constexpr std::int64_t kTimeoutMs = 4'000;

    LanOriginNotifier(Watched<ConnectionState> session, Watched<QString> serverUrl, HttpTransport& transport,
                      Clock& clock, QObject* parent = nullptr);
    void recompute();

private:
    Watched<ConnectionState> session_;
    Watched<QString> serverUrl_;
    HttpTransport& transport_;
    Clock& clock_;
    std::pair<std::optional<QString>, std::optional<std::string>> credentials_;
};

}  // namespace korvanta
