#include "services/library/queue_upload_run.h"

#include "core/logging.h"
#include "protocol/humanize_error.h"

namespace korvanta {

QueueUploadRun::QueueUploadRun(ApiSource api, QObject* parent) : QObject(parent), api_(std::move(api)) {}

bool QueueUploadRun::canUpload() const {
    return api_ && api_().has_value();
}

void QueueUploadRun::start(std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt,
                           QString roomId, QPointer<QueueUploadSink> sink, int generation) {
    auto api = api_ ? api_() : std::nullopt;
    if (!api) {
        if (sink) sink->queueUploadRunEnded(generation, insertAt.has_value());
        return;
    }
    run(this, std::move(*api), std::move(files), insertAt, std::move(roomId), std::move(sink), generation);
}

std::vector<UploadQueueController::Unsent> QueueUploadRun::unsent() const {
    std::vector<UploadQueueController::Unsent> out;
    for (const auto& run : waiting_)
        if (!run.names.isEmpty()) out.push_back(run);
    return out;
}

QCoro::Task<> QueueUploadRun::run(QPointer<QueueUploadRun> self, LibraryApi api,
                                  std::vector<QueueUploadFile> files, std::optional<std::int64_t> insertAt,
                                  QString roomId, QPointer<QueueUploadSink> sink, int generation) {
    if (!self) co_return;
    ++self->running_;
    const std::uint64_t epoch = self->epoch_;
    QStringList names;
    for (const auto& file : files) names << file.name;
    const auto waiting = self->waiting_.insert(
        self->waiting_.end(), UploadQueueController::Unsent{api.context().userId, api.context().base, names});
    std::int64_t successes = 0;
    for (auto& file : files) {
        if (!self || self->epoch_ != epoch) {
            qCDebug(lcRest).noquote() << "[queue-drop] signed out; the rest of the files stay";
            break;
        }
        std::optional<QString> error;
        try {
            UploadContent content;
            content.path = file.path;
            if (content.path.isEmpty()) {
                if (!file.read) throw std::runtime_error("nothing to read.");
                content.bytes = co_await file.read();
            }
            const auto position =
                insertAt ? std::optional<std::int64_t>(*insertAt + successes) : std::nullopt;
            co_await api.uploadToQueue(std::move(content), file.name, position, roomId);
            ++successes;
        } catch (...) {
            error = QString::fromStdString(protocol::humanizeError(std::current_exception()));
        }
        if (error) {
            qCDebug(lcRest).noquote() << "[queue-drop] upload failed" << file.name << *error;
            if (sink) {
                sink->queueUploadFailed(*error, generation, insertAt.has_value());
            } else if (self && self->reportWithoutPanel_) {
                self->reportWithoutPanel_(QStringLiteral("Failed to upload %1: %2").arg(file.name, *error));
            }
        }
        if (self) waiting->names.removeFirst();
        if (sink) sink->queueUploadSettled();
    }
    if (self) {
        --self->running_;
        self->waiting_.erase(waiting);
    }
    if (sink) sink->queueUploadRunEnded(generation, insertAt.has_value());
}

}  // namespace korvanta
