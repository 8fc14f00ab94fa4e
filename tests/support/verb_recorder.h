#pragma once

// What a recording fake of an area's commands shares: each verb is
// recorded as "<verb> <arg> <arg>…" (its patch or source kept aside, typed),
// then answered from a queue the test fills per verb: a value, a failure,
// or nothing (a value-initialised answer). holdNext() keeps the next verb on
// its way until release(), as a request still in flight.

#include "protocol/api_errors.h"

#include <QCoroTask>

#include <QString>
#include <QStringList>

#include <any>
#include <coroutine>
#include <deque>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvanta::testing {

class VerbRecorder {
public:
    QStringList calls;
    std::vector<std::any> patches;
    // Each call with the fields its patch carries, where its fake writes
    // them out: "<verb> <arg>… <fields>".
    QStringList sent;

    // The next `verb` answers `value` (a create: what it made; a play: its result).
    template <typename T>
    void answer(const QString& verb, T value) {
        answers_[verb].push_back(std::any(std::move(value)));
    }
    // The next `verb` succeeds with a value-initialised answer (so that a
    // failure queued after it reaches the one after).
    void succeed(const QString& verb) { answers_[verb].push_back(std::any()); }
    // The next `verb` fails with `error`.
    void fail(const QString& verb, std::exception_ptr error) { answers_[verb].push_back(std::any(error)); }
    // The next `verb` is refused by the server with `status` and `body`.
    void refuse(const QString& verb, int status = 500, std::string body = R"({"message":"down"})") {
        fail(verb, std::make_exception_ptr(ApiException(verb.toStdString(), status, std::move(body))));
    }
    // Each call holds one more of the verbs to come.
    void holdNext() { ++holdNext_; }
    int heldCount() const { return static_cast<int>(held_.size()); }
    // Lets the oldest waiting verb take its answer.
    void release() {
        if (held_.empty()) return;
        auto next = held_.front();
        held_.pop_front();
        next.resume();
    }
    template <typename Patch>
    const Patch& patch(std::size_t index) const {
        return std::any_cast<const Patch&>(patches.at(index));
    }
    template <typename Patch>
    const Patch& lastPatch() const {
        return std::any_cast<const Patch&>(patches.back());
    }

protected:
    struct Hold {
        VerbRecorder* self;
        bool await_ready() const noexcept { return !self->holding_; }
        void await_suspend(std::coroutine_handle<> h) {
            self->holding_ = false;
            self->held_.push_back(h);
        }
        void await_resume() const noexcept {}
    };
    Hold held() {
        holding_ = holdNext_ > 0;
        if (holding_) --holdNext_;
        return Hold{this};
    }
    void record(const QString& verb, const QStringList& args, std::any patch = {},
                const QString& fields = {}) {
        calls.push_back((QStringList{verb} + args).join(QLatin1Char(' ')));
        sent.push_back(fields.isEmpty() ? calls.back() : calls.back() + QLatin1Char(' ') + fields);
        if (patch.has_value()) patches.push_back(std::move(patch));
    }
    // A verb's whole life in a fake: recorded at once, then held if asked,
    // then answered.
    template <typename T>
    QCoro::Task<T> recorded(QString verb, QStringList args, std::any patch = {}, QString fields = {}) {
        record(verb, args, std::move(patch), fields);
        co_await held();
        co_return take<T>(verb);
    }
    // Whether the test queued an answer for the next `verb` (a fake with
    // answers of its own gives those otherwise).
    bool answerQueued(const QString& verb) const {
        const auto it = answers_.find(verb);
        return it != answers_.end() && !it->second.empty();
    }
    template <typename T>
    T take(const QString& verb) {
        std::any next;
        if (auto it = answers_.find(verb); it != answers_.end() && !it->second.empty()) {
            next = std::move(it->second.front());
            it->second.pop_front();
        }
        if (const auto* error = std::any_cast<std::exception_ptr>(&next)) std::rethrow_exception(*error);
        if constexpr (!std::is_void_v<T>) {
            if (const auto* value = std::any_cast<T>(&next)) return *value;
            // A value with no empty form is the fake's to give.
            if constexpr (!std::is_default_constructible_v<T>)
                throw std::logic_error("no answer for " + verb.toStdString());
            else
                return T{};
        }
    }

private:
    std::map<QString, std::deque<std::any>> answers_;
    int holdNext_ = 0;
    bool holding_ = false;
    std::deque<std::coroutine_handle<>> held_;
};

}  // namespace korvanta::testing
