#include "queue_drop_controller.h"

#include "queue_dialog_models.h"
#include "queue_logging.h"
#include "queue_rows_controller.h"

#include "platform/clock.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace korvanta::queue {

namespace {

// The extensions a drop or pick takes as audio until the kit's drop
// expansion (folders, track numbers) takes over.
bool looksLikeAudio(const QString& path) {
    static const QStringList kAudio{QStringLiteral("mp3"),  QStringLiteral("m4a"), QStringLiteral("aac"),
                                    QStringLiteral("flac"), QStringLiteral("wav"), QStringLiteral("ogg"),
                                    QStringLiteral("opus"), QStringLiteral("wma")};
    return kAudio.contains(QFileInfo(path).suffix().toLower());
}

QString noAudioText() {
    return QStringLiteral("Dropped items contain no recognized audio.");
}

}  // namespace

QueueDropController::QueueDropController(QueueRowsController& rows, const QueuePanelTools& tools,
                                         QObject* parent)
    : QueueUploadSink(parent),
      rows_(rows),
      clock_(tools.clock),
      uploads_(tools.uploads),
      expand_(tools.expandDrop),
      pickerRoute_(new QueueDialogRoute(tools.routes, QStringLiteral("queue-pick-files"), this)) {}

QueueDropController::~QueueDropController() = default;

QString QueueDropController::uploadingText() const {
    return QStringLiteral("Uploading %1…").arg(uploadsRunning_);
}

int QueueDropController::pendingDropIndex() const {
    const auto& pending = rows_.tracker().pendingDrop();
    return pending ? static_cast<int>(pending->insertAt) : -1;
}

QStringList QueueDropController::pendingDropNames() const {
    QStringList out;
    if (const auto& pending = rows_.tracker().pendingDrop())
        for (const auto& name : pending->names) out << QString::fromStdString(name);
    return out;
}

void QueueDropController::setHover(std::optional<std::int64_t> index) {
    rows_.setDropHover(index, index ? hoverItems_ : std::vector<DropHoverItem>{});
    if (hoverIndex_ == index) return;
    hoverIndex_ = index;
    Q_EMIT hoverChanged();
}

void QueueDropController::setError(QString text) {
    if (errorText_ == text) return;
    errorText_ = std::move(text);
    Q_EMIT errorChanged();
}

// --- the drag ------------------------------------------------------------------

void QueueDropController::dragEntered(double y) {
    dropEntered(y, captureOsDropHoverItems());
}

void QueueDropController::dropEntered(double y, std::vector<DropHoverItem> items) {
    hoverItems_ = items;
    enterItems_ = std::move(items);
    dragMoved(y);
}

void QueueDropController::dragMoved(double y) {
    auto geometry = rows_.geometry();
    geometry.resize(static_cast<std::size_t>(rows_.queueLength()));
    const auto index = insertIndexForY(geometry, y);
    lastDropIndex_ = index;
    setHover(index);
}

void QueueDropController::dragExited() {
    hoverItems_.clear();
    setHover(std::nullopt);
}

std::optional<std::int64_t> QueueDropController::beginDrop(qsizetype itemCount) {
    const auto insertAt = lastDropIndex_;
    lastDropIndex_.reset();
    qCDebug(lcQueue).noquote() << QStringLiteral("[queue-drop] released at insertAt=%1 files=%2")
                                      .arg(insertAt ? QString::number(*insertAt) : QStringLiteral("null"))
                                      .arg(itemCount);
    if (insertAt) {
        ++dropGeneration_;
        std::vector<std::string> names;
        for (const auto& item : enterItems_) names.push_back(item.name.toStdString());
        rows_.setPendingDrop(PendingDrop{*insertAt, std::move(names)});
    }
    enterItems_.clear();
    hoverItems_.clear();
    setHover(std::nullopt);
    return insertAt;
}

void QueueDropController::dropPaths(const QStringList& paths) {
    const auto insertAt = beginDrop(paths.size());
    expandThenUpload(paths, insertAt);
}

void QueueDropController::expandThenUpload(QStringList paths, std::optional<std::int64_t> insertAt) {
    DropExpander expand =
        expand_ ? expand_ : DropExpander([](QStringList p) { return expandDrop(std::move(p)); });
    const auto* room = rows_.room();
    expandAndUpload(this, uploads_, std::move(expand), std::move(paths), insertAt, dropGeneration_,
                    room ? QString::fromStdString(room->id) : QString());
}

QCoro::Task<> QueueDropController::expandAndUpload(QPointer<QueueDropController> self,
                                                   QPointer<QueueUploadRun> uploads, DropExpander expand,
                                                   QStringList paths, std::optional<std::int64_t> insertAt,
                                                   int generation, QString roomId) {
    std::vector<DroppedFile> jobs;
    try {
        jobs = co_await expand(std::move(paths));
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        if (self) {
            self->expansionFailed(error, insertAt, generation);
        } else if (uploads && !roomId.isEmpty()) {
            uploads->reportWithoutPanel(QStringLiteral("Upload failed: ") + error);
        }
        co_return;
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const DroppedFile& a, const DroppedFile& b) {
        auto key = [](const DroppedFile& f) {
            UploadJobKey k;
            for (const auto& folder : f.relativeFolders) k.relativeFolders.push_back(folder.toStdString());
            k.trackNumber = f.trackNumber;
            k.name = f.name.toStdString();
            return k;
        };
        return uploadJobBefore(key(a), key(b));
    });
    std::vector<QueueUploadFile> files;
    files.reserve(jobs.size());
    for (const auto& job : jobs) files.push_back(QueueUploadFile{job.name, job.path, {}});
    if (self) {
        if (files.empty()) {
            self->noAudio(generation);
        } else {
            self->uploadFilesOf(std::move(files), insertAt, generation, roomId);
        }
        co_return;
    }
    // The panel went while the folders were read: the files still go to the
    // room they were dropped on, and what goes wrong is said on the session.
    if (!uploads || !uploads->canUpload() || roomId.isEmpty()) co_return;
    if (files.empty()) {
        uploads->reportWithoutPanel(noAudioText());
        co_return;
    }
    uploads->start(std::move(files), insertAt, roomId, nullptr, generation);
}

void QueueDropController::noAudio(int generation) {
    setError(noAudioText());
    // A later drop's placeholders are not this drop's to clear.
    if (generation == dropGeneration_) rows_.setPendingDrop(std::nullopt);
}

void QueueDropController::expansionFailed(const QString& error, std::optional<std::int64_t> insertAt,
                                          int generation) {
    // Without this the drop's placeholders would stand for files that never
    // upload; a later drop's placeholders are not this drop's to clear.
    setError(QStringLiteral("Upload failed: ") + error);
    if (insertAt && generation == dropGeneration_) rows_.setPendingDrop(std::nullopt);
}

void QueueDropController::dropReleased(const QStringList& localFiles) {
    const auto insertAt = beginDrop(localFiles.size());
    std::vector<QueueUploadFile> files;
    for (const auto& path : localFiles) {
        if (!looksLikeAudio(path)) continue;
        files.push_back(QueueUploadFile{QFileInfo(path).fileName(), path, {}});
    }
    std::stable_sort(files.begin(), files.end(), [](const QueueUploadFile& a, const QueueUploadFile& b) {
        return uploadJobBefore({{}, std::nullopt, a.name.toStdString()},
                               {{}, std::nullopt, b.name.toStdString()});
    });
    if (files.empty()) {
        noAudio(dropGeneration_);
        return;
    }
    uploadFiles(std::move(files), insertAt);
}

void QueueDropController::filesPicked(const QStringList& localFiles) {
    if (localFiles.isEmpty()) return;
    // A pick appends: no index, no placeholders. Otherwise it is a drop of
    // those files: named, numbered and ordered the same way.
    lastDropIndex_.reset();
    enterItems_.clear();
    expandThenUpload(localFiles, std::nullopt);
}

void QueueDropController::pickerAnswered(const QVariantList& files) {
    QStringList paths;
    for (const auto& file : files) {
        const QUrl url = file.toUrl();
        paths << (url.isLocalFile() ? url.toLocalFile() : file.toString());
    }
    filesPicked(paths);
}

void QueueDropController::dismissError() {
    setError({});
}

// --- uploads ---------------------------------------------------------------------

void QueueDropController::uploadFiles(std::vector<QueueUploadFile> files,
                                      std::optional<std::int64_t> insertAt) {
    const auto* room = rows_.room();
    uploadFilesOf(std::move(files), insertAt, dropGeneration_,
                  room ? QString::fromStdString(room->id) : QString());
}

void QueueDropController::uploadFilesOf(std::vector<QueueUploadFile> files,
                                        std::optional<std::int64_t> insertAt, int generation,
                                        const QString& roomId) {
    // A drop whose folders took a while to walk may have been overtaken by a
    // later one: the placeholders then belong to the later drop.
    const bool current = generation == dropGeneration_;
    if (!uploads_ || !uploads_->canUpload() || roomId.isEmpty()) {
        // Signed out or no room: nothing is uploaded and nothing is said.
        if (current) rows_.setPendingDrop(std::nullopt);
        return;
    }
    qCDebug(lcQueue).noquote() << QStringLiteral("[queue-drop] expanded to %1 jobs, insertAt=%2")
                                      .arg(files.size())
                                      .arg(insertAt ? QString::number(*insertAt) : QStringLiteral("null"));
    uploadsRunning_ += static_cast<int>(files.size());
    setError({});
    if (insertAt && current) {
        std::vector<std::string> names;
        for (const auto& f : files) names.push_back(placeholderName(f.name.toStdString()));
        rows_.setPendingDrop(PendingDrop{*insertAt, std::move(names)});
    }
    Q_EMIT uploadsChanged();
    uploads_->start(std::move(files), insertAt, roomId, this, generation);
}

void QueueDropController::queueUploadFailed(const QString& error, int generation, bool placed) {
    setError(QStringLiteral("Upload failed: ") + error);
    const auto& pending = rows_.tracker().pendingDrop();
    if (placed && generation == dropGeneration_ && pending)
        rows_.setPendingDrop(withoutFirstPlaceholder(*pending));
}

void QueueDropController::queueUploadSettled() {
    uploadsRunning_ = std::max(0, uploadsRunning_ - 1);
    Q_EMIT uploadsChanged();
}

void QueueDropController::queueUploadRunEnded(int generation, bool placed) {
    if (!placed) return;
    // Placeholders never outlive their drop by more than a few seconds, and a
    // later drop's placeholders are not this drop's to clear.
    placeholderExpiry_.push_back(
        std::make_unique<TimerHandle>(clock_.singleShot(kPlaceholderExpiryMs, [this, generation] {
            if (generation == dropGeneration_) rows_.setPendingDrop(std::nullopt);
        })));
}

}  // namespace korvanta::queue
