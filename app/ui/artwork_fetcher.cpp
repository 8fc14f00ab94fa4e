#include "ui/artwork_fetcher.h"

#include <memory>

namespace korvanta {

namespace {

struct Pending {
    ArtworkFetcher::Done done;
    TimerHandle limit;
    bool settled = false;

    void settle(std::optional<NetReply> reply) {
        if (settled) return;
        settled = true;
        limit.cancel();
        auto callback = std::move(done);
        if (callback) callback(std::move(reply));
    }
};

QCoro::Task<> run(HttpTransport* transport, NetRequest request, std::shared_ptr<Pending> pending) {
    std::optional<NetReply> reply;
    try {
        reply = co_await transport->send(std::move(request));
    } catch (...) {
        reply.reset();
    }
    pending->settle(std::move(reply));
}

}  // namespace

void ArtworkFetcher::get(const QUrl& url, std::int64_t totalLimitMs, Done done) {
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    if (totalLimitMs > 0) {
        std::weak_ptr<Pending> weak = pending;
        pending->limit = clock_.singleShot(totalLimitMs, [weak] {
            if (auto alive = weak.lock()) alive->settle(std::nullopt);
        });
    }
    NetRequest request;
    request.method = "GET";
    request.url = url;
    // The transport's idle limit ends the socket of a request given up on.
    request.inactivityTimeoutMs = totalLimitMs > 0 ? static_cast<int>(totalLimitMs) : 60'000;
    // A picture or a waveform is small; anything far larger is not one.
    request.maxReplyBytes = kMaxReplyBytes;
    run(&transport_, std::move(request), pending);
}

}  // namespace korvanta
