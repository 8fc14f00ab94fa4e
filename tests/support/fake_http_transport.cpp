#include "fake_http_transport.h"

#include <QScopeGuard>

#include <algorithm>

namespace korvanta::testing {

QCoro::Task<NetReply> FakeHttpTransport::send(NetRequest request) {
    requests_.push_back(request);
    const std::shared_ptr<NetAbort> abort = request.abort;
    if (abort && abort->aborted()) {
        ++aborted_;
        throw RequestAborted();
    }
    Outcome outcome{404, "no scripted reply", std::nullopt, false};
    if (!queued_.empty()) {
        outcome = queued_.front();
        queued_.pop_front();
    } else {
        for (auto it = standing_.rbegin(); it != standing_.rend(); ++it) {
            if ((it->method.isEmpty() || it->method == request.method) &&
                (it->path.isEmpty() || it->path == request.url.path())) {
                outcome = it->outcome;
                break;
            }
        }
    }
    if (outcome.hold) {
        auto held = std::make_shared<Held>();
        held_.push_back(held);
        if (abort)
            abort->setHook([this, weak = std::weak_ptr<Held>(held)] {
                if (auto running = weak.lock()) abortHeld(running);
            });
        const auto unhook = qScopeGuard([&abort] {
            if (abort) abort->setHook({});
        });
        co_await HeldAwaiter{held.get()};
        outcome = *held->outcome;
    }
    if (outcome.aborted) throw RequestAborted();
    if (outcome.error) throw NetworkError(*outcome.error);
    if (request.maxReplyBytes > 0 && outcome.body.size() > request.maxReplyBytes) throw ReplyTooLarge();
    if (request.sink) {
        if (!outcome.body.isEmpty()) request.sink->write(outcome.body);
        co_return NetReply{outcome.status, {}, "application/json"};
    }
    co_return NetReply{outcome.status, outcome.body, "application/json"};
}

void FakeHttpTransport::reply(int status, QByteArray body) {
    queued_.push_back({status, std::move(body), std::nullopt, false});
}

void FakeHttpTransport::failNext(std::string message) {
    queued_.push_back({0, {}, std::move(message), false});
}

void FakeHttpTransport::holdNext() {
    queued_.push_back({0, {}, std::nullopt, true});
}

void FakeHttpTransport::always(const QByteArray& method, const QString& path, int status, QByteArray body) {
    standing_.push_back({method, path, {status, std::move(body), std::nullopt, false}});
}

int FakeHttpTransport::heldCount() const {
    return static_cast<int>(held_.size());
}

void FakeHttpTransport::resolve(Outcome outcome) {
    if (held_.empty()) return;
    auto held = held_.front();
    held_.pop_front();
    held->outcome = std::move(outcome);
    if (held->waiter) held->waiter.resume();
}

void FakeHttpTransport::abortHeld(const std::shared_ptr<Held>& held) {
    const auto it = std::find(held_.begin(), held_.end(), held);
    if (it == held_.end()) return;
    held_.erase(it);
    ++aborted_;
    held->outcome = Outcome{0, {}, std::nullopt, false, true};
    if (held->waiter) held->waiter.resume();
}

void FakeHttpTransport::release(int status, QByteArray body) {
    resolve({status, std::move(body), std::nullopt, false});
}

void FakeHttpTransport::releaseWithError(std::string message) {
    resolve({0, {}, std::move(message), false});
}

}  // namespace korvanta::testing
