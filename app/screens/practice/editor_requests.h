#pragma once

// What the template editors' plain edits share: the name a rename commits,
// the edited template found again in its pushed list, and one request
// whose failure shows as an error snack. The reply is never applied: the
// next push shows the change.

#include "practice_commands.h"
#include "ui/removal_guard.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::practice {

// The typed name trimmed; nothing when that is empty or what it was.
std::optional<QString> committedName(const QString& typed, const QString& current);

// The template with this id as last pushed; nothing once it has gone.
template <typename Template>
std::optional<Template> templateWithId(const std::vector<Template>& list, const QString& id) {
    const std::string key = id.toStdString();
    for (const auto& t : list)
        if (t.id == key) return t;
    return std::nullopt;
}

// Awaits `call`; a failure is said on the error snack as `failurePrefix`
// and the error's text, whether or not `owner` still lives. True when it
// failed while `owner` still lives, for what the owner undoes itself.
template <typename Reply>
QCoro::Task<bool> sendReportingFailure(QPointer<QObject> owner, PracticeCommands& commands,
                                       QCoro::Task<Reply> call, QString failurePrefix) {
    auto answering = answerOf(
        std::move(call), errorSnacksOf(commands),
        [failurePrefix](const std::exception_ptr& failure) { return failurePrefix + failureText(failure); });
    const auto answer = co_await std::move(answering);
    co_return owner&& answer.failure;
}

// A remove `guard` admitted for `id`: a failure is said on the error snack
// as `failurePrefix` and the error's text, whether or not the editor that
// asked still lives. An item the server found gone already is removed, not
// failed.
template <typename Reply>
QCoro::Task<> sendRemoval(PracticeCommands& commands, RemovalGuard& guard, QString id,
                          QCoro::Task<Reply> call, QString failurePrefix) {
    auto removing = answerRemoval<Reply>(
        guard, id.toStdString(), std::move(call), errorSnacksOf(commands),
        [failurePrefix](const std::exception_ptr& failure) { return failurePrefix + failureText(failure); });
    co_await std::move(removing);
}

// How a start in the room is said: `started` words the server's answer
// (given the editor while it stands, else null);
// a failure is said after `failurePrefix`; `inPlace`, when given, shows a
// refusal on the editor itself while it stands (what is not configured)
// and is true when it took it.
template <typename Owner, typename Result>
struct StartOutcome {
    std::function<QString(const Result&, Owner*)> started;
    QString failurePrefix;
    std::function<bool(Owner&, const std::exception_ptr&)> inPlace = {};
};

// What is said of an editor's request that failed, after `failurePrefix`:
// a lost answer no list of the session could settle is not said as its
// failure.
QString requestFailureText(const std::exception_ptr& failure, const QString& failurePrefix);

// A start in the room, the one shape of a round's, a heat's and a
// social's: `busy(owner, on)` brackets the request while `owner` lives.
// The outcome is said on the session's snack bar through `commands`
// (which live with the session) once, whether or not the editor that
// asked still stands: a leave, a close or a rejoin unloads it while the
// request is out.
template <typename Owner, typename Result, typename Busy>
QCoro::Task<> runStart(QPointer<Owner> owner, PracticeCommands& commands, QCoro::Task<Result> call, Busy busy,
                       StartOutcome<Owner, Result> outcome) {
    busy(*owner, true);
    const Outliving<PracticeCommands> sayer(commands);
    std::optional<Result> answer;
    std::exception_ptr failure;
    try {
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (owner) busy(*owner, false);
    // The app closed with the request out: there is nowhere to say it.
    if (!sayer) co_return;
    if (answer) {
        sayer->showSnack(outcome.started(*answer, owner.data()), AppToast::success);
        co_return;
    }
    if (owner && outcome.inPlace && outcome.inPlace(*owner, failure)) co_return;
    sayer->showSnack(requestFailureText(failure, outcome.failurePrefix), AppToast::error);
}

}  // namespace korvanta::practice
