#pragma once

#include "platform/clock.h"
#include "services/http/http_transport.h"

#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace korvanta {

// The one path by which covers and waveform peaks are fetched: a plain GET
// without the session's headers (the URLs may name other hosts, which must
// never see the token). A total limit is kept by a timer on the clock: the
// transport's own limit only counts silence, so a server that trickles
// bytes could otherwise hold a request for ever.
class ArtworkFetcher {
public:
    using Done = std::function<void(std::optional<NetReply>)>;
    static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

    ArtworkFetcher(HttpTransport& transport, Clock& clock) : transport_(transport), clock_(clock) {}

    // `done` runs exactly once: with the reply (any status), or with nothing
    // on a transport failure or when `totalLimitMs` (> 0) ran out first. A
    // reply that lands after the limit is dropped.
    void get(const QUrl& url, std::int64_t totalLimitMs, Done done);

private:
    HttpTransport& transport_;
    Clock& clock_;
};

}  // namespace korvanta
