#include "library_upload_flow.h"

#include "core/logging.h"
#include "library_file_picker.h"
#include "library_text.h"
#include "protocol/humanize_error.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace korvanta::library {

namespace {

void log(const QString& line) {
    qCDebug(lcLibrary).noquote() << QStringLiteral("[upload] ") + line;
}

double number(const QVariantMap& map, const char* key) {
    return map.value(QLatin1String(key)).toDouble();
}

DropGeometry geometryOf(const QVariantMap& map) {
    DropGeometry g;
    g.grid = map.value(QStringLiteral("grid")).toBool();
    g.gridPoint = QPointF(number(map, "x"), number(map, "y"));
    g.gridWidth = number(map, "width");
    g.y = number(map, "y");
    for (const QVariant& entry : map.value(QStringLiteral("rows")).toList()) {
        const QVariantMap row = entry.toMap();
        g.rows.push_back(
            {row.value(QStringLiteral("index")).toInt(), number(row, "top"), number(row, "height")});
    }
    return g;
}

// The name a dropped file's pending row shows: without its extension.
QString baseName(const QString& name) {
    return QFileInfo(name).completeBaseName();
}

}  // namespace

QCoro::Task<std::optional<std::string>> ensureServerFolder(QStringList names, FolderCache& cache,
                                                           CreateFolder create) {
    const QString key = names.join(QLatin1Char('/'));
    if (auto found = cache.constFind(key); found != cache.constEnd()) co_return *found;
    if (names.isEmpty()) co_return std::nullopt;
    // Named tasks: GCC 12 can destroy the temporaries of a suspending
    // co_await expression twice.
    const QString name = names.takeLast();
    auto parentTask = ensureServerFolder(names, cache, create);
    const std::optional<std::string> parent = co_await std::move(parentTask);
    auto createTask = create(name, parent);
    const std::string id = co_await std::move(createTask);
    cache.insert(key, id);
    co_return id;
}

// --- the chip ------------------------------------------------------------------

LibraryUploadChip::LibraryUploadChip(UploadQueueController* queue, QObject* parent)
    : QObject(parent), queue_(queue) {
    if (queue_) connect(queue_, &Notifier::changed, this, &LibraryUploadChip::refresh);
    refresh();
}

void LibraryUploadChip::refresh() {
    const UploadChipView next = queue_ ? uploadChipView(queue_->state()) : UploadChipView{};
    if (next == view_) return;
    view_ = next;
    Q_EMIT changed();
}

void LibraryUploadChip::retry() {
    if (queue_) queue_->retryFailed();
}

void LibraryUploadChip::dismiss() {
    if (!queue_) return;
    queue_->clearError();
    queue_->reset();
}

// --- the flow ------------------------------------------------------------------

LibraryUploadFlow::LibraryUploadFlow(LibraryUploadTools tools, QObject* parent)
    : QObject(parent), tools_(std::move(tools)), chip_(tools_.queue, this) {
    if (!tools_.picker) dialogs_ = new QuickFilePicker(this);
    if (tools_.queue) connect(tools_.queue, &Notifier::changed, this, &LibraryUploadFlow::queueChanged);
}

LibraryUploadFlow::~LibraryUploadFlow() = default;

FilePicker* LibraryUploadFlow::picker() const {
    return tools_.picker ? tools_.picker : dialogs_;
}

void LibraryUploadFlow::report(const QString& text) {
    if (tools_.feedback) tools_.feedback->report(text, AppToast::info);
}

bool LibraryUploadFlow::pendingShown() const {
    // Folder ids are the server's own, but every library has a root.
    return pending_ && tools_.owner && tools_.owner() == std::optional<LibraryOwner>(pendingOwner_);
}

std::optional<DropPhantom> LibraryUploadFlow::phantom(int count) const {
    return dropPhantom(hoverIndex_, hoverItems_, pendingShown() ? pending_ : std::nullopt, generation_,
                       tools_.currentFolder(), count);
}

int LibraryUploadFlow::insertIndex(const DropGeometry& geometry) const {
    const int count = static_cast<int>(tools_.shownTracks().size());
    if (geometry.grid) {
        const auto shown = phantom(count);
        return gridInsertIndex(geometry.gridPoint, geometry.gridWidth, tools_.tileSize(), count,
                               shown ? std::optional<int>(shown->index) : std::nullopt);
    }
    return rowsInsertIndex(geometry.y, geometry.rows, count);
}

void LibraryUploadFlow::dragEntered(const QVariantMap& geometry) {
    hoverEntered(geometryOf(geometry), captureOsDropHoverItems());
}

void LibraryUploadFlow::dragMoved(const QVariantMap& geometry) {
    hoverMoved(geometryOf(geometry));
}

void LibraryUploadFlow::hoverEntered(const DropGeometry& geometry, std::vector<DropHoverItem> items) {
    hoverItems_ = std::move(items);
    const int index = insertIndex(geometry);
    lastIndex_ = index;
    hoverIndex_ = index;
    Q_EMIT phantomChanged();
}

void LibraryUploadFlow::hoverMoved(const DropGeometry& geometry) {
    const int index = insertIndex(geometry);
    lastIndex_ = index;
    if (hoverIndex_ == index) return;
    hoverIndex_ = index;
    Q_EMIT phantomChanged();
}

void LibraryUploadFlow::dragExited() {
    if (!hoverIndex_ && hoverItems_.empty()) return;
    hoverIndex_.reset();
    hoverItems_.clear();
    Q_EMIT phantomChanged();
}

void LibraryUploadFlow::dropped(const QStringList& paths) {
    const std::optional<int> index = lastIndex_;
    lastIndex_.reset();
    dragExited();
    uploadDropped(paths, index);
}

void LibraryUploadFlow::setPending(std::optional<PendingDrop> pending) {
    if (pending_ == pending) return;
    pending_ = std::move(pending);
    Q_EMIT phantomChanged();
}

void LibraryUploadFlow::libraryShown() {
    if (!pendingShown()) return;
    const auto library = tools_.shownLibrary();
    if (!library) return;
    int arrived = 0;
    for (const auto& track : library->tracks) {
        if (track->folderId == pending_->folderId && !pendingKnownIds_.count(track->id)) ++arrived;
    }
    const int remaining = std::clamp(pending_->total - arrived, 0, pending_->total);
    if (remaining == pending_->remaining) return;
    if (remaining == 0) {
        setPending(std::nullopt);
        return;
    }
    PendingDrop next = *pending_;
    next.remaining = remaining;
    setPending(std::move(next));
}

void LibraryUploadFlow::queueChanged() {
    if (!pending_ || !tools_.queue || !tools_.clock || !tools_.queue->state().idle()) return;
    std::erase_if(idleClears_, [](const TimerHandle& timer) { return !timer.active(); });
    const int generation = generation_;
    idleClears_.push_back(tools_.clock->singleShot(kPendingClearMs, [this, generation] {
        if (pending_ && generation_ == generation) setPending(std::nullopt);
    }));
}

std::optional<LibraryUploadFlow::Destination> LibraryUploadFlow::destination() const {
    if (!tools_.verbs || !tools_.verbs->available() || !tools_.owner) return std::nullopt;
    const std::optional<LibraryOwner> owner = tools_.owner();
    if (!owner) return std::nullopt;
    const QString user = tools_.userId ? tools_.userId() : QString();
    const QString server = tools_.server ? tools_.server() : QString();
    return Destination{*owner, UploadTarget{user, *owner, server}, tools_.currentFolder()};
}

QCoro::Task<> LibraryUploadFlow::uploadDropped(QStringList paths, std::optional<int> index) {
    QPointer<LibraryUploadFlow> self(this);
    log(QStringLiteral("_uploadDropped called with %1 files").arg(paths.size()));
    const std::optional<Destination> to = destination();
    if (!to) {
        log(QStringLiteral("no api; user not authed"));
        co_return;
    }
    if (paths.isEmpty()) {
        log(QStringLiteral("empty files list"));
        co_return;
    }
    // What the drop landed on, as it was shown when it landed.
    const std::optional<std::string> folder = to->folder;
    const std::vector<protocol::Track> tracks = tools_.shownTracks();
    const auto shown = tools_.shownLibrary();

    std::vector<DroppedFile> files;
    std::exception_ptr failure;
    try {
        auto expansion = expandDrop(paths);
        files = co_await std::move(expansion);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        const QString text = QString::fromStdString(protocol::humanizeError(failure));
        log(QStringLiteral("expandDrop failed: ") + text);
        tools_.showError(text);
        co_return;
    }
    log(QStringLiteral("expandDrop yielded %1 jobs, insertAt=%2")
            .arg(files.size())
            .arg(index ? QString::number(*index) : QStringLiteral("null")));

    std::optional<std::vector<double>> keys;
    int generation = generation_;
    if (index) {
        const int count = static_cast<int>(tracks.size());
        const int at = std::clamp(*index, 0, count);
        const auto previous = at >= 1 ? std::optional<double>(tracks[at - 1]->sortOrder) : std::nullopt;
        const auto next = at < count ? std::optional<double>(tracks[at]->sortOrder) : std::nullopt;
        std::vector<DropHoverItem> items;
        for (const auto& file : files) {
            if (file.relativeFolders.isEmpty()) items.push_back({false, baseName(file.name)});
        }
        const std::vector<double> single = droppedFileKeys(previous, next, static_cast<int>(items.size()));
        keys = std::vector<double>(files.size(), 0.0);
        for (std::size_t i = 0, k = 0; i < files.size(); ++i) {
            if (files[i].relativeFolders.isEmpty()) (*keys)[i] = single[k++];
        }
        if (!items.empty()) {
            generation = ++generation_;
            pendingKnownIds_.clear();
            if (shown) {
                for (const auto& track : shown->tracks) {
                    if (track->folderId == folder) pendingKnownIds_.insert(track->id);
                }
            }
            const int total = static_cast<int>(items.size());
            pendingOwner_ = to->owner;
            setPending(PendingDrop{folder, at, std::move(items), total, total});
        }
    }
    auto enqueueing = enqueueDroppedFiles(*to, std::move(files),
                                          QStringLiteral("No audio files in the drop — nothing to upload."),
                                          std::move(keys), generation);
    co_await std::move(enqueueing);
}

QCoro::Task<> LibraryUploadFlow::enqueueDroppedFiles(Destination to, std::vector<DroppedFile> files,
                                                     QString emptyMessage,
                                                     std::optional<std::vector<double>> keys,
                                                     int generation) {
    QPointer<LibraryUploadFlow> self(this);
    if (files.empty()) {
        setPending(std::nullopt);
        report(emptyMessage);
        co_return;
    }
    FolderCache cache;
    cache.insert(QString(), to.folder);
    // The verbs are held for the whole drop: a screen closing under it
    // leaves them whole.
    const std::shared_ptr<LibraryCommands> verbs = tools_.verbs;
    const LibraryOwner owner = to.owner;
    const CreateFolder create = [verbs, owner](QString name, std::optional<std::string> parent) {
        return verbs->createFolder(owner, std::move(name), qsOpt(parent));
    };
    // The jobs go to the library their folders were made in, whichever one
    // is shown or signed in by the time each file's turn comes.
    const UploadTarget target = to.target;
    std::vector<UploadJob> jobs;
    std::exception_ptr failure;
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const DroppedFile& file = files[i];
            auto folderTask = ensureServerFolder(file.relativeFolders, cache, create);
            const std::optional<std::string> folderId = co_await std::move(folderTask);
            if (!self) co_return;
            UploadJob job;
            job.name = file.name;
            if (folderId) job.folderId = QString::fromStdString(*folderId);
            if (keys && file.relativeFolders.isEmpty())
                job.sortOrder = (*keys)[i];
            else if (file.trackNumber)
                job.sortOrder = static_cast<double>(*file.trackNumber);
            job.path = file.path;
            job.target = target;
            jobs.push_back(std::move(job));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        const QString text = QString::fromStdString(protocol::humanizeError(failure));
        log(QStringLiteral("folder pre-creation failed: ") + text);
        tools_.showError(text);
        // Nothing of the drop will come: its pending rows go with it.
        if (generation == generation_) setPending(std::nullopt);
        co_return;
    }
    log(QStringLiteral("enqueueing %1 jobs").arg(jobs.size()));
    const int count = static_cast<int>(jobs.size());
    if (tools_.queue) tools_.queue->enqueue(std::move(jobs));
    report(queuedUploadsText(count));
}

QCoro::Task<> LibraryUploadFlow::pickAndUpload() {
    QPointer<LibraryUploadFlow> self(this);
    // The files go where the user was when they asked, whatever is shown
    // once the dialog answers.
    const std::optional<Destination> to = destination();
    if (!to || !picker()) co_return;
    auto picking = picker()->pickAudioFiles();
    const QStringList paths = co_await std::move(picking);
    if (!self || paths.isEmpty()) co_return;
    const UploadTarget target = to->target;
    const std::optional<std::string> folder = to->folder;
    std::vector<UploadJob> jobs;
    for (const QString& path : paths) {
        UploadJob job;
        job.name = QFileInfo(path).fileName();
        if (folder) job.folderId = QString::fromStdString(*folder);
        job.path = path;
        job.target = target;
        jobs.push_back(std::move(job));
    }
    const int count = static_cast<int>(jobs.size());
    if (tools_.queue) tools_.queue->enqueue(std::move(jobs));
    report(queuedUploadsText(count));
}

QCoro::Task<> LibraryUploadFlow::pickDirectoryAndUpload() {
    QPointer<LibraryUploadFlow> self(this);
    const std::optional<Destination> to = destination();
    if (!to || !picker()) co_return;
    auto picking = picker()->pickFolder();
    const std::optional<QString> path = co_await std::move(picking);
    if (!self || !path) co_return;
    std::vector<DroppedFile> files;
    std::exception_ptr failure;
    try {
        auto expansion = expandDirectoryPath(*path);
        files = co_await std::move(expansion);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        tools_.showError(QString::fromStdString(protocol::humanizeError(failure)));
        co_return;
    }
    auto enqueueing = enqueueDroppedFiles(
        *to, std::move(files), QStringLiteral("No audio files in that folder — nothing to upload."),
        std::nullopt, -1);
    co_await std::move(enqueueing);
}

}  // namespace korvanta::library
