#include "services/library/upload_queue_controller.h"

#include "core/embedded_name.h"
#include "core/logging.h"
#include "platform/clock.h"
#include "protocol/humanize_error.h"

#include <QDebug>
#include <QPointer>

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

void UploadQueueController::enqueue(std::vector<UploadJob> jobs) {
    if (jobs.empty()) return;
    log(QStringLiteral("enqueue %1 jobs (was running=%2, pending=%3)")
            .arg(jobs.size())
            .arg(flag(running_))
            .arg(state_.pending.size()));
    std::optional<UploadTarget> target;
    const std::optional<LibraryApi> api = api_();
    if (api) target = UploadTarget{api->context().userId, api->owner(), api->context().base};
    UploadQueueState next = state_;
    for (auto& job : jobs) {
        if (!job.target) job.target = target;
        if (job.target && job.target->server.isEmpty() && api) job.target->server = api->context().base;
        next.pending.push_back(std::move(job));
    }
    next.total += static_cast<int>(jobs.size());
    setState(std::move(next));
    if (!running_) drain(this);
}

void UploadQueueController::retryFailed() {
    if (state_.failedJobs.empty() || state_.active || !state_.pending.empty()) return;
    UploadQueueState next = state_;
    next.pending = std::move(next.failedJobs);
    next.failedJobs.clear();
    next.failed = 0;
    next.lastError.reset();
    setState(std::move(next));
    if (!running_) drain(this);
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

void UploadQueueController::failUnsent() {
    ++generation_;
    UploadQueueState next = state_;
    std::vector<UploadJob> unsent;
    if (next.active) unsent.push_back(std::move(*next.active));
    for (auto& job : next.pending) unsent.push_back(std::move(job));
    next.active.reset();
    next.pending.clear();
    if (unsent.empty()) return;
    log(QStringLiteral("signed out with %1 jobs unsent; failing them").arg(unsent.size()));
    next.failed += static_cast<int>(unsent.size());
    for (auto& job : unsent) next.failedJobs.push_back(std::move(job));
    next.lastError = QString::fromUtf8(kNoConnection);
    setState(std::move(next));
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
        } catch (const std::exception& e) {
            // The log keeps the request's details; the chip shows one sentence.
            log(QStringLiteral("upload failed %1: %2").arg(job.name, QString::fromUtf8(e.what())));
            error = QString::fromStdString(protocol::humanizeError(e));
        }
        if (!self) co_return;
        if (self->generation_ != generation) continue;

        UploadQueueState after = self->state_;
        after.active.reset();
        if (error) {
            after.failedJobs.push_back(job);
            after.failed += 1;
            after.lastError = QStringLiteral("Failed to upload %1: %2").arg(embeddedName(job.name), *error);
        } else {
            log(QStringLiteral("uploaded %1 (duplicate=%2)").arg(job.name, flag(duplicate)));
            after.completed += 1;
            if (duplicate) after.duplicates += 1;
        }
        self->setState(std::move(after));
    }
}

}  // namespace korvanta
