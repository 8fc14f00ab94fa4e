#pragma once

// The one rule of a screen's requests: the answer outlives the screen that
// sent it. A screen's model may go with its room (a leave, a close by
// another member, a rejoin refused) while its request is still out; what the
// server answers then is still said, once, where the user is now.

#include "services/http/http_transport.h"
#include "snack_bar_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace korvanta {

// What says a request's answers for the session: an area's commands, the
// library's feedback. It lives with the session, not with a screen, but the
// app may still close with a request out: what it says through `Outliving`
// is then dropped rather than said through a sayer that has gone.
class AnswerSayer {
public:
    AnswerSayer() = default;
    // A copy is a sayer of its own, with a life of its own.
    AnswerSayer(const AnswerSayer&) {}
    AnswerSayer& operator=(const AnswerSayer&) { return *this; }
    virtual ~AnswerSayer() = default;

    std::weak_ptr<const void> lifeline() const { return life_; }

private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
};

// A sayer held across an await: true while it still lives.
template <typename Sayer>
class Outliving {
public:
    explicit Outliving(Sayer& sayer) : sayer_(&sayer), life_(sayer.lifeline()) {}
    explicit operator bool() const { return !life_.expired(); }
    Sayer* operator->() const { return sayer_; }
    Sayer& operator*() const { return *sayer_; }

private:
    Sayer* sayer_;
    std::weak_ptr<const void> life_;
};

// Where a request's failure is said. `said` is bound before the request goes
// out to what lives with the session (the window's snack bar, through an
// area's commands or feedback), never to the model that asked, so a model
// gone meanwhile cannot swallow the answer. `inPlace`, when given, says it
// where the user acted instead (a screen's own banner), and is asked only
// while `screen` still lives.
struct FailureSink {
    std::function<void(const QString& text)> said;
    QPointer<QObject> screen = {};
    std::function<void(const QString& text)> inPlace = {};

    void say(const QString& text) const {
        if (inPlace && screen) {
            inPlace(text);
        } else if (said) {
            said(text);
        }
    }
};

// How a request ended: its value, or its failure (already said).
template <typename T>
struct RequestAnswer {
    std::optional<T> value;
    std::exception_ptr failure;
};
template <>
struct RequestAnswer<void> {
    std::exception_ptr failure;
};

// The error snack through an area's commands (their `showSnack`), which
// live with the session.
template <typename Commands>
FailureSink errorSnacksOf(Commands& commands) {
    return {[sink = Outliving<Commands>(commands)](const QString& text) {
        if (sink) sink->showSnack(text, AppToast::error);
    }};
}

using FailureWords = std::function<QString(const std::exception_ptr& failure)>;

// What is said of a request whose answer the network lost and that no list
// of the session's tells of.
inline constexpr const char* kAnswerLostNotice =
    "The connection dropped before the server answered. Check whether the change went through once you "
    "are back online.";

// Awaits `request`; a failure, put in words by `words`, is said once through
// `sink`, whether or not the screen that sent it still lives. The caller
// checks its own owner afterwards only for what the screen itself shows
// (busy, selection), never before the failure is said. Call it apart from
// its co_await (`auto answering = answerOf(…); co_await std::move(answering);`):
// GCC 12 destroys the temporaries of a suspending co_await operand twice.
template <typename T>
QCoro::Task<RequestAnswer<T>> answerOf(QCoro::Task<T> request, FailureSink sink, FailureWords words) {
    RequestAnswer<T> answer;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(request);
        } else {
            answer.value = co_await std::move(request);
        }
    } catch (const SessionEnded&) {
        // Its user is gone: whoever is signed in now hears nothing of it.
        answer.failure = std::current_exception();
        co_return answer;
    } catch (const AnswerLost&) {
        // It left and its answer did not come back: whether it was done is
        // unknown here (the session's lists told nothing of it), so no
        // failure is said for what may have been done.
        answer.failure = std::current_exception();
        sink.say(QString::fromLatin1(kAnswerLostNotice));
        co_return answer;
    } catch (...) {
        answer.failure = std::current_exception();
    }
    if (answer.failure) sink.say(words(answer.failure));
    co_return answer;
}

}  // namespace korvanta
