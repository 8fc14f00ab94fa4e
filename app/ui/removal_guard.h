#pragma once

// One remove per item for the removals of one list (the queue's rows, a
// round's slots, a heat's rounds, a social's dances, a playlist's items):
// not again while the remove of that item is on its way. A remove the
// server answers with "not found" found the item gone already: it is done.
// Whether a press aimed at the item at all (one that slid under a still
// pointer) is the window's rule, for every list alike (see PressAim).

#include "request_answer.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <set>
#include <string>

namespace korvanta {

class RemovalGuard {
public:
    // A remove of `id` pressed now: true when it may go, and then it is on
    // its way until settled.
    bool admit(const std::string& id);
    // The remove of `id` has its answer: it may be pressed again.
    void settled(const std::string& id);

    // How a removal ended: no failure once it went or found the item gone
    // already.
    struct Outcome {
        std::exception_ptr failure;
    };
    // The removal `call` of `id`, admitted. Settles `id` whatever becomes of
    // the guard's owner meanwhile.
    template <typename Reply>
    QCoro::Task<Outcome> run(std::string id, QCoro::Task<Reply> call) {
        auto state = state_;
        std::exception_ptr failure;
        try {
            co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
        }
        state->onItsWay.erase(id);
        co_return Outcome{alreadyGone(failure) ? nullptr : failure};
    }

    // A removal's failure that says the item was not there.
    static bool alreadyGone(const std::exception_ptr& failure);

private:
    struct State {
        std::set<std::string> onItsWay;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A removal `guard` admitted for `id`, answered as every request is: a
// failure other than the item found gone already is said through `sink`,
// whether or not the list that asked still lives.
template <typename Reply>
QCoro::Task<RemovalGuard::Outcome> answerRemoval(RemovalGuard& guard, std::string id, QCoro::Task<Reply> call,
                                                 FailureSink sink, FailureWords words) {
    // Apart from its co_await: see answerOf.
    auto running = guard.run<Reply>(std::move(id), std::move(call));
    RemovalGuard::Outcome outcome = co_await std::move(running);
    if (outcome.failure) sink.say(words(outcome.failure));
    co_return outcome;
}

}  // namespace korvanta
