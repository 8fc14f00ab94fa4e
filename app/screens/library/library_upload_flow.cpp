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
    if (!tools_.work && tools_.feedback)
        ownWork_ = std::make_unique<LibraryUploadWork>(tools_.queue, *tools_.feedback);
    if (tools_.queue) connect(tools_.queue, &Notifier::changed, this, &LibraryUploadFlow::queueChanged);
}

LibraryUploadFlow::~LibraryUploadFlow() = default;

FilePicker* LibraryUploadFlow::picker() const {
    return tools_.picker ? tools_.picker : dialogs_;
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
    return uploadDestinationNow(tools_.verbs, *owner, UploadTarget{user, *owner, server},
                                tools_.currentFolder());
}

LibraryUploadWork* LibraryUploadFlow::work() const {
    return tools_.work ? tools_.work : ownWork_.get();
}

UploadIntakeView LibraryUploadFlow::intakeView(int generation) {
    UploadIntakeView view;
    if (LibraryUploadWork* carrier = work()) view.failure = errorReportsOf(carrier->feedback());
    view.failure.screen = this;
    view.failure.inPlace = tools_.showError;
    view.nothingComes = [self = QPointer<LibraryUploadFlow>(this), generation] {
        if (self && generation == self->generation_) self->setPending(std::nullopt);
    };
    return view;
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
    // The drop goes on with the session should the screen go while its
    // files are read.
    const QPointer<LibraryUploadWork> carrier = work();
    UploadIntakeView view = intakeView(-1);

    std::vector<DroppedFile> files;
    std::exception_ptr failure;
    try {
        auto expansion = expandDrop(paths);
        files = co_await std::move(expansion);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = QString::fromStdString(protocol::humanizeError(failure));
        log(QStringLiteral("expandDrop failed: ") + text);
        view.failure.say(text);
        co_return;
    }
    log(QStringLiteral("expandDrop yielded %1 jobs, insertAt=%2")
            .arg(files.size())
            .arg(index ? QString::number(*index) : QStringLiteral("null")));

    std::optional<std::vector<double>> keys;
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
        // The pending rows are the screen's own: none once it has gone.
        if (!items.empty() && self) {
            const int generation = ++generation_;
            pendingKnownIds_.clear();
            if (shown) {
                for (const auto& track : shown->tracks) {
                    if (track->folderId == folder) pendingKnownIds_.insert(track->id);
                }
            }
            const int total = static_cast<int>(items.size());
            pendingOwner_ = to->owner;
            setPending(PendingDrop{folder, at, std::move(items), total, total});
            view.nothingComes = intakeView(generation).nothingComes;
        }
    } else if (self) {
        view.nothingComes = intakeView(generation_).nothingComes;
    }
    if (!carrier) co_return;
    auto enqueueing = carrier->enqueueDropped(*to, std::move(files),
                                              QStringLiteral("No audio files in the drop — nothing to upload."),
                                              std::move(keys), std::move(view));
    co_await std::move(enqueueing);
}

QCoro::Task<> LibraryUploadFlow::pickAndUpload() {
    // The files go where the user was when they asked, whatever is shown
    // once the dialog answers, and on with the session should the screen
    // go meanwhile (a dialog that went with it answers nothing).
    const std::optional<Destination> to = destination();
    FilePicker* const asked = picker();
    if (!to || !asked) co_return;
    const QPointer<LibraryUploadWork> carrier = work();
    auto picking = asked->pickAudioFiles();
    const QStringList paths = co_await std::move(picking);
    if (carrier) carrier->enqueuePicked(*to, paths);
}

QCoro::Task<> LibraryUploadFlow::pickDirectoryAndUpload() {
    const std::optional<Destination> to = destination();
    FilePicker* const asked = picker();
    if (!to || !asked) co_return;
    const QPointer<LibraryUploadWork> carrier = work();
    UploadIntakeView view = intakeView(generation_);
    auto picking = asked->pickFolder();
    const std::optional<QString> path = co_await std::move(picking);
    if (!path || !carrier) co_return;
    auto importing = carrier->importFolder(*to, *path, std::move(view));
    co_await std::move(importing);
}

}  // namespace korvanta::library
