#pragma once

#include "services/http/http_transport.h"

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::testing {

// Records every request and answers from a script: queued one-off outcomes
// first (in order), then standing replies per method and path, else 404.
// A held request waits until the test releases it, so tests decide when a
// reply lands relative to other events. A held request whose caller aborts
// it ends then, with RequestAborted, and leaves the held list.
class FakeHttpTransport final : public HttpTransport {
public:
    QCoro::Task<NetReply> send(NetRequest request) override;

    void reply(int status, QByteArray body = {});
    void failNext(std::string message);
    void holdNext();
    // Every later request with this method and path (no query) gets this;
    // an empty method or path stands for any. The newest match wins.
    void always(const QByteArray& method, const QString& path, int status, QByteArray body = {});

    int heldCount() const;
    // Requests their callers aborted before a reply.
    int abortedCount() const { return aborted_; }
    // Answers the oldest held request.
    void release(int status, QByteArray body = {});
    void releaseWithError(std::string message);

    const std::vector<NetRequest>& requests() const { return requests_; }
    const NetRequest& last() const { return requests_.back(); }
    void clear() { requests_.clear(); }

private:
    struct Outcome {
        int status = 200;
        QByteArray body;
        std::optional<std::string> error;
        bool hold = false;
        bool aborted = false;
    };
    struct Held {
        std::coroutine_handle<> waiter;
        std::optional<Outcome> outcome;
    };
    // Holds a plain pointer: the frame owns the Held, and an awaiter with a
    // non-trivial member in a co_await temporary is mis-destroyed by GCC 12.
    struct HeldAwaiter {
        Held* held;
        bool await_ready() const noexcept { return held->outcome.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { held->waiter = handle; }
        void await_resume() const noexcept {}
    };
    struct Standing {
        QByteArray method;
        QString path;
        Outcome outcome;
    };
    void resolve(Outcome outcome);
    void abortHeld(const std::shared_ptr<Held>& held);

    std::vector<NetRequest> requests_;
    std::deque<Outcome> queued_;
    std::vector<Standing> standing_;
    std::deque<std::shared_ptr<Held>> held_;
    int aborted_ = 0;
};

}  // namespace korvanta::testing
