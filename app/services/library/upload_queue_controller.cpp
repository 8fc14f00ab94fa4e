#include "services/library/upload_queue_controller.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "platform/clock.h"
#include "protocol/humanize_error.h"
#include "services/http/http_transport.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace korvanta {

namespace {

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void log(const QString& line) {
    qCDebug(lcRest).noquote() << QStringLiteral("[upload-queue] ") + line;
}

}  // namespace

UploadQueueController::UploadQueueController(Clock& clock, ApiSource api, QObject* parent)
    : Notifier(parent), clock_(clock), api_(std::move(api)) {}

UploadQueueController::~UploadQueueController() = default;

void UploadQueueController::setState(UploadQueueState state) {
    state_ = std::move(state);
    Q_EMIT changed();
}

int UploadQueueController::enqueue(std::vector<UploadJob> jobs) {
    if (jobs.empty()) return 0;
    log(QStringLiteral("enqueue %1 jobs (was running=%2, pending=%3)")
            .arg(jobs.size())
            .arg(flag(running_))
            .arg(state_.pending.size()));
    std::optional<UploadTarget> target;
    const std::optional<LibraryApi> api = api_();
    if (api) target = UploadTarget{api->context().userId, api->owner(), api->context().base};
    UploadQueueState next = state_;
    int queued = 0;
    for (auto& job : jobs) {
        if (!job.target) job.target = target;
        if (job.target && job.target->server.isEmpty() && api) job.target->server = api->context().base;
        // Made ready for a user who has signed out meanwhile (an import
        // still making its folders): it waits for them, not in this queue.
        const bool theirs = job.target && (!api || job.target->userId != api->context().userId ||
                                           job.target->server != api->context().base);
        if (theirs && !job.target->userId.isEmpty()) {
            putAway_.push_back(std::move(job));
            continue;
        }
        next.pending.push_back(std::move(job));
        ++queued;
    }
    if (queued == 0) return 0;
    next.total += queued;
    setState(std::move(next));
    if (!running_) drain(this);
    return queued;
}

void UploadQueueController::retryFailed() {
    if (state_.active || !state_.pending.empty()) return;
    if (state_.failedJobs.empty() && intakesBack_.empty()) return;
    std::vector<StoppedIntake> intakes = std::move(intakesBack_);
    intakesBack_.clear();
    UploadQueueState next = state_;
    next.pending = std::move(next.failedJobs);
    next.failedJobs.clear();
    next.failed = 0;
    next.intakesBack.clear();
    next.lastError.reset();
    setState(std::move(next));
    if (!state_.pending.empty() && !running_) drain(this);
    // Each takes up where the sign-out stopped it, and queues its files
    // itself.
    for (auto& intake : intakes)
        if (intake.resume) intake.resume();
}

void UploadQueueController::clearError() {
    if (!state_.lastError) return;
    UploadQueueState next = state_;
    next.lastError.reset();
    setState(std::move(next));
}

void UploadQueueController::reset() {
    if (!state_.idle()) return;
    setState(UploadQueueState{});
}

int UploadQueueController::putAwayUnsent(int queueFiles) {
    ++generation_;
    std::vector<UploadJob> unsent;
    if (state_.active) unsent.push_back(*state_.active);
    for (const auto& job : state_.pending) unsent.push_back(job);
    for (const auto& job : state_.failedJobs) unsent.push_back(job);
    const int count = static_cast<int>(unsent.size());
    if (count > 0) log(QStringLiteral("signed out with %1 jobs not uploaded; put away").arg(count));
    for (auto& job : unsent) putAway_.push_back(std::move(job));
    // Back and not taken up again: away again, for the same user.
    QStringList intakes;
    for (auto& intake : intakesBack_) {
        intakes << intake.name;
        putAwayIntakes_.push_back(std::move(intake));
    }
    intakesBack_.clear();
    // Still making their folders: they stop and put themselves away.
    for (const auto& p : preparing_) intakes << p.name;
    // Whoever signs in next starts with an empty queue: not even the
    // counts of someone else's uploads.
    setState(UploadQueueState{});
    if (count > 0 || !intakes.isEmpty() || queueFiles > 0)
        Q_EMIT putAway(count, putAwayText(count, intakes, queueFiles));
    return count;
}

bool UploadQueueController::signedInFor(const UploadTarget& target) const {
    const std::optional<LibraryApi> api = api_ ? api_() : std::nullopt;
    return api && !target.userId.isEmpty() && api->context().userId == target.userId &&
           api->context().base == target.server;
}

void UploadQueueController::putAwayIntake(StoppedIntake intake) {
    log(QStringLiteral("an intake of %1 files was stopped by a sign-out; put away").arg(intake.files));
    // Its user signed in again before it stopped: it is back at once.
    if (signedInFor(intake.target)) {
        std::vector<StoppedIntake> back;
        back.push_back(std::move(intake));
        bringBack(std::move(back), {});
        return;
    }
    putAwayIntakes_.push_back(std::move(intake));
    Q_EMIT changed();
}

void UploadQueueController::signedIn(const QString& userId, const QString& server) {
    std::vector<UploadJob> back;
    std::erase_if(putAway_, [&](UploadJob& job) {
        if (!job.target || job.target->userId != userId || job.target->server != server) return false;
        back.push_back(std::move(job));
        return true;
    });
    std::vector<StoppedIntake> intakes;
    std::erase_if(putAwayIntakes_, [&](StoppedIntake& intake) {
        if (intake.target.userId != userId || intake.target.server != server) return false;
        intakes.push_back(std::move(intake));
        return true;
    });
    bringBack(std::move(intakes), std::move(back));
}

void UploadQueueController::bringBack(std::vector<StoppedIntake> intakes, std::vector<UploadJob> back) {
    if (back.empty() && intakes.empty()) return;
    log(QStringLiteral("%1 jobs and %2 intakes put away at a sign-out are back")
            .arg(back.size())
            .arg(intakes.size()));
    UploadQueueState next = state_;
    next.failed += static_cast<int>(back.size());
    next.total += static_cast<int>(back.size());
    for (auto& job : back) next.failedJobs.push_back(std::move(job));
    for (auto& intake : intakes) {
        next.intakesBack << intake.name;
        intakesBack_.push_back(std::move(intake));
    }
    next.lastError = backText(static_cast<int>(next.failedJobs.size()), next.intakesBack);
    setState(std::move(next));
}

namespace {

// "3 uploads", "the import of "Waltz"", "2 files dropped on a queue", as
// one list; whether it names more than one thing.
std::pair<QString, bool> whatDidNotGo(int uploads, const QStringList& intakes, int queueFiles) {
    QStringList parts;
    int things = 0;
    if (uploads > 0) {
        parts << (uploads == 1 ? QStringLiteral("1 upload") : QStringLiteral("%1 uploads").arg(uploads));
        things += uploads;
    }
    if (intakes.size() == 1) {
        parts << QStringLiteral("the import of \"%1\"").arg(embeddedName(intakes.front()));
    } else if (intakes.size() > 1) {
        parts << QStringLiteral("%1 imports").arg(intakes.size());
    }
    things += static_cast<int>(intakes.size());
    if (queueFiles > 0) {
        parts << (queueFiles == 1 ? QStringLiteral("1 file dropped on a queue")
                                  : QStringLiteral("%1 files dropped on a queue").arg(queueFiles));
        things += queueFiles;
    }
    QString text;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += parts[i];
    }
    return {text, things > 1};
}

QString sentenceStart(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

QString UploadQueueController::putAwayText(int count, const QStringList& intakes, int queueFiles) {
    const auto [what, many] = whatDidNotGo(count, intakes, queueFiles);
    return sentenceStart(what) + (many
                                      ? QStringLiteral(" did not go. They come back when you sign in again.")
                                      : QStringLiteral(" did not go. It comes back when you sign in again."));
}

QString UploadQueueController::backText(int count, const QStringList& intakes) {
    return sentenceStart(whatDidNotGo(count, intakes, 0).first) +
           QStringLiteral(" did not go before you signed out.");
}

UploadQueueController::PreparingHold UploadQueueController::holdPreparing(QString name, UploadTarget target) {
    const std::uint64_t id = nextPreparing_++;
    preparing_.push_back({id, std::move(name), std::move(target)});
    Q_EMIT changed();
    return PreparingHold(static_cast<const void*>(this), [self = QPointer<UploadQueueController>(this), id](const void*) {
        if (!self) return;
        std::erase_if(self->preparing_, [id](const Preparing& p) { return p.id == id; });
        Q_EMIT self->changed();
    });
}

int UploadQueueController::unfinished() const {
    return (state_.active ? 1 : 0) +
           static_cast<int>(state_.pending.size() + state_.failedJobs.size() + intakesBack_.size());
}

std::vector<UploadQueueController::Unsent> UploadQueueController::unsent() const {
    std::vector<Unsent> out;
    const auto add = [&out](const std::optional<UploadTarget>& target, const QString& name) {
        const QString user = target ? target->userId : QString();
        const QString server = target ? target->server : QString();
        auto at = std::find_if(out.begin(), out.end(),
                               [&](const Unsent& u) { return u.userId == user && u.server == server; });
        if (at == out.end()) {
            out.push_back({user, server, {}});
            at = out.end() - 1;
        }
        at->names << name;
    };
    if (state_.active) add(state_.active->target, state_.active->name);
    for (const auto& job : state_.pending) add(job.target, job.name);
    for (const auto& job : state_.failedJobs) add(job.target, job.name);
    for (const auto& p : preparing_) add(p.target, p.name);
    for (const auto& job : putAway_) add(job.target, job.name);
    for (const auto& intake : putAwayIntakes_) add(intake.target, intake.name);
    for (const auto& intake : intakesBack_) add(intake.target, intake.name);
    return out;
}

QCoro::Task<> UploadQueueController::drain(QPointer<UploadQueueController> self) {
    log(QStringLiteral("_drain start"));
    self->running_ = true;
    // The flag must drop on every way out, also when the controller goes away
    // mid-upload (then there is nothing left to reset).
    struct RunningGuard {
        QPointer<UploadQueueController>& owner;
        ~RunningGuard() {
            log(QStringLiteral("_drain done"));
            if (owner) owner->running_ = false;
        }
    } guard{self};

    while (self && !self->state_.pending.empty()) {
        const std::uint64_t generation = self->generation_;
        std::optional<LibraryApi> api = self->api_();
        for (int attempt = 0; !api && attempt < kSpinAttempts; ++attempt) {
            co_await self->clock_.sleep(kSpinDelayMs);
            if (!self) co_return;
            if (self->generation_ != generation) break;
            api = self->api_();
        }
        if (self->generation_ != generation) continue;
        if (!api) {
            log(QStringLiteral("no api after spin; aborting"));
            UploadQueueState next = self->state_;
            const int moved = static_cast<int>(next.pending.size());
            for (auto& job : next.pending) next.failedJobs.push_back(std::move(job));
            next.pending.clear();
            next.failed += moved;
            next.lastError = QString::fromUtf8(kNoConnection);
            self->setState(std::move(next));
            break;
        }

        UploadQueueState next = self->state_;
        UploadJob job = std::move(next.pending.front());
        next.pending.erase(next.pending.begin());
        next.active = job;
        self->setState(std::move(next));
        log(QStringLiteral("uploading %1 (folderId=%2)")
                .arg(job.name, job.folderId.value_or(QStringLiteral("null"))));

        std::optional<QString> error;
        bool duplicate = false;
        bool answerLost = false;
        try {
            if (job.target && job.target->userId != api->context().userId) {
                throw std::runtime_error("signed in as another user since the file was added.");
            }
            if (job.target && !job.target->server.isEmpty() && job.target->server != api->context().base) {
                throw std::runtime_error("connected to another server since the file was added.");
            }
            const LibraryApi target = job.target ? api->withOwner(job.target->owner) : *api;
            UploadContent content;
            content.path = job.path;
            if (content.path.isEmpty()) {
                if (!job.read) throw std::runtime_error("nothing to read.");
                content.bytes = co_await job.read();
                // Discarded while it was read: it belongs to a session that
                // is over.
                if (!self || self->generation_ != generation) continue;
            }
            const UploadResult result =
                co_await target.uploadFile(content, job.name, job.folderId, job.sortOrder);
            duplicate = result.duplicate;
        } catch (const RequestAborted& e) {
            log(QStringLiteral("upload failed %1: %2").arg(job.name, QString::fromUtf8(e.what())));
            error = QString::fromStdString(protocol::humanizeError(e));
        } catch (const NetworkError& e) {
            log(QStringLiteral("upload failed %1: %2").arg(job.name, QString::fromStdString(e.reason())));
            error = QString::fromStdString(protocol::humanizeError(e));
            answerLost = true;
        } catch (const std::exception& e) {
            // The log keeps the request's details; the chip shows one sentence.
            log(QStringLiteral("upload failed %1: %2").arg(job.name, QString::fromUtf8(e.what())));
            error = QString::fromStdString(protocol::humanizeError(e));
        }
        if (!self) co_return;
        if (self->generation_ != generation) continue;

        // No answer is no refusal: the file may be there. It goes first
        // again once the session is back, where the server tells.
        if (answerLost && self->online_.read && job.answersLost < kAnswersLostAtMost) {
            ++job.answersLost;
            log(QStringLiteral("no answer for %1; sent again once connected").arg(job.name));
            UploadQueueState again = self->state_;
            again.active.reset();
            again.pending.insert(again.pending.begin(), job);
            self->setState(std::move(again));
            // Looked at on the clock rather than awaited on the notifier: the
            // notifier may go with the session while this waits.
            while (self && self->generation_ == generation && !self->online_() && self->online_.changes) {
                co_await self->clock_.sleep(kSpinDelayMs);
            }
            if (!self) co_return;
            continue;
        }

        UploadQueueState after = self->state_;
        after.active.reset();
        if (error) {
            after.failedJobs.push_back(job);
            after.failed += 1;
            after.lastError = QStringLiteral("Failed to upload %1: %2").arg(embeddedName(job.name), *error);
        } else {
            log(QStringLiteral("uploaded %1 (duplicate=%2)").arg(job.name, flag(duplicate)));
            after.completed += 1;
            // After a lost answer "already there" is this very file.
            if (duplicate && job.answersLost == 0) after.duplicates += 1;
        }
        self->setState(std::move(after));
    }
}

}  // namespace korvanta
