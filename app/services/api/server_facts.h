#pragma once

#include "core/async_value.h"
#include "services/library/viewed_library.h"

#include <functional>
#include <optional>

namespace korvanta {

class Clock;
class HttpTransport;

// The server URL as the derived values see it.
struct ServerUrlSource {
    Notifier* changes = nullptr;
    std::function<QString()> value;
};

// Whether the server has Apple Music set up; asked again on every session
// change. Never fails: any error reads as false.
class AppleMusicConfiguredNotifier final : public AsyncComputation<bool> {
public:
    AppleMusicConfiguredNotifier(SessionSource session, ServerUrlSource serverUrl, HttpTransport& transport,
                                 QObject* parent = nullptr);
    void recompute();

private:
    SessionSource session_;
    ServerUrlSource serverUrl_;
    HttpTransport& transport_;
};

// The server's address on the local network, asked only of a server on this
// machine; nothing on any error or after 4 s without an answer.
class LanOriginNotifier final : public AsyncComputation<std::optional<QString>> {
public:
    static constexpr std::int64_t kTimeoutMs = 4'000;

    LanOriginNotifier(SessionSource session, ServerUrlSource serverUrl, HttpTransport& transport,
                      Clock& clock, QObject* parent = nullptr);
    void recompute();

private:
    SessionSource session_;
    ServerUrlSource serverUrl_;
    HttpTransport& transport_;
    Clock& clock_;
    std::pair<std::optional<QString>, std::optional<std::string>> credentials_;
};

}  // namespace korvanta
