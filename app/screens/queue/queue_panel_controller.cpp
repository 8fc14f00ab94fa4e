#include "queue_panel_controller.h"

#include "queue_commands.h"
#include "queue_follow.h"
#include "queue_texts.h"
#include "queue_workspace.h"

#include "platform/clock.h"
#include "state/last_fade_memory.h"
#include "state/room_notifier.h"
#include "ui/snack_bar_controller.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

#include <algorithm>

namespace korvanta::queue {

Q_LOGGING_CATEGORY(lcQueuePanel, "korvanta.queue")

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

std::optional<GroupKind> kindNamed(const QString& kind) {
    if (kind == QLatin1String("round")) return GroupKind::round;
    if (kind == QLatin1String("heat")) return GroupKind::heat;
    if (kind == QLatin1String("social")) return GroupKind::social;
    return std::nullopt;
}

QString kindName(GroupKind kind) {
    switch (kind) {
        case GroupKind::round:
            return QStringLiteral("round");
        case GroupKind::heat:
            return QStringLiteral("heat");
        case GroupKind::social:
            return QStringLiteral("social");
    }
    return {};
}

QString actionName(GroupAction action) {
    switch (action) {
        case GroupAction::options:
            return QStringLiteral("options");
        case GroupAction::reshuffle:
            return QStringLiteral("reshuffle");
        case GroupAction::settings:
            return QStringLiteral("settings");
        case GroupAction::remove:
            return QStringLiteral("remove");
    }
    return {};
}

// The extensions a drop or pick takes as audio until the kit's drop
// expansion (folders, track numbers) takes over.
bool looksLikeAudio(const QString& path) {
    static const QStringList kAudio{QStringLiteral("mp3"),  QStringLiteral("m4a"), QStringLiteral("aac"),
                                    QStringLiteral("flac"), QStringLiteral("wav"), QStringLiteral("ogg"),
                                    QStringLiteral("opus"), QStringLiteral("wma")};
    return kAudio.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

QueuePanelController::QueuePanelController(Services services, bool workspaceMode, QObject* parent)
    : QueueUploadSink(parent),
      room_(services.room),
      commands_(services.commands),
      clock_(services.clock),
      lastFade_(services.lastFade),
      uploads_(services.uploads),
      snackBars_(services.snackBars),
      workspaceMode_(workspaceMode) {
    // Rows already queued when the panel opens never play the enter animation.
    if (const auto& r = room_.value()) {
        heldRoom_ = r;
        std::vector<std::string> ids;
        for (const auto& item : r->queue) {
            ids.push_back(item.id);
            lastJoinedIds_ += (lastJoinedIds_.empty() ? "" : " ") + item.id;
        }
        tracker_.snapshot(ids);
        lastActiveId_ = r->activeItemId;
    }
    rebuildRows();
    connect(&room_, &Notifier::changed, this, &QueuePanelController::onRoomChanged);
}

QueuePanelController::~QueuePanelController() = default;

const protocol::Room* QueuePanelController::room() const {
    return heldRoom_.get();
}

bool QueuePanelController::hasRoom() const {
    return room() != nullptr;
}

int QueuePanelController::queueLength() const {
    return room() ? static_cast<int>(room()->queue.size()) : 0;
}

int QueuePanelController::activeIndex() const {
    const auto* r = room();
    if (!r || !r->activeItemId) return -1;
    for (std::size_t i = 0; i < r->queue.size(); ++i)
        if (r->queue[i].id == *r->activeItemId) return static_cast<int>(i);
    return -1;
}

void QueuePanelController::onRoomChanged() {
    heldRoom_ = room_.value();
    const auto* r = room();
    std::string joined;
    std::vector<std::string> ids;
    if (r) {
        for (const auto& item : r->queue) {
            ids.push_back(item.id);
            joined += (joined.empty() ? "" : " ") + item.id;
        }
    }
    if (r && joined != lastJoinedIds_) {
        lastJoinedIds_ = joined;
        reordering_ = false;
        tracker_.apply(ids);
    }
    const auto active = r ? r->activeItemId : std::nullopt;
    if (active != lastActiveId_) {
        lastActiveId_ = active;
        // Each new song brings the list back to following, unless the user is
        // dragging a row: the list must not jump under the pointer.
        if (active && !reordering_) {
            following_ = true;
            Q_EMIT scrollToActiveRequested(true);
        }
    }
    rebuildRows();
    recomputePinned();
    Q_EMIT stateChanged();
    Q_EMIT workspaceChanged();
}

void QueuePanelController::rebuildRows() {
    const FillerLibrary fillers{library_ ? library_->value().get() : nullptr,
                                playlists_ ? &playlists_->value() : nullptr};
    rows_.update(buildQueueRows({room(), &collapsed_, positionMs_, &tracker_, fillers}));
}

void QueuePanelController::setFillerSources(LibrarySource* library, PlaylistSource* playlists) {
    if (library_) disconnect(library_, nullptr, this, nullptr);
    if (playlists_) disconnect(playlists_, nullptr, this, nullptr);
    library_ = library;
    playlists_ = playlists;
    // A break's filler is named by title or name, which arrive with these.
    if (library_) connect(library_, &Notifier::changed, this, &QueuePanelController::rebuildRows);
    if (playlists_) connect(playlists_, &Notifier::changed, this, &QueuePanelController::rebuildRows);
    rebuildRows();
}

void QueuePanelController::setHttpBase(const QString& base) {
    if (base == httpBase_) return;
    httpBase_ = base;
    Q_EMIT httpBaseChanged();
}

void QueuePanelController::setPositionMs(std::int64_t positionMs) {
    const auto whole = positionMs / 1000 * 1000;
    if (whole == positionMs_) return;
    positionMs_ = whole;
    rebuildRows();
    Q_EMIT workspaceChanged();
    if (pinned_) Q_EMIT pinnedChanged();
}

QString QueuePanelController::uploadingText() const {
    return QStringLiteral("Uploading %1…").arg(uploadsRunning_);
}

int QueuePanelController::pendingDropIndex() const {
    return tracker_.pendingDrop() ? static_cast<int>(tracker_.pendingDrop()->insertAt) : -1;
}

QStringList QueuePanelController::pendingDropNames() const {
    QStringList out;
    if (tracker_.pendingDrop())
        for (const auto& name : tracker_.pendingDrop()->names) out << q(name);
    return out;
}

// --- rows ----------------------------------------------------------------

void QueuePanelController::startHere(const QString& itemId) {
    if (!following_) {
        following_ = true;
        Q_EMIT stateChanged();
    }
    commands_.selectQueueItem(itemId.toStdString());
}

void QueuePanelController::removeItem(const QString& itemId) {
    const auto id = itemId.toStdString();
    if (const auto* r = room()) {
        const auto it =
            std::find_if(r->queue.begin(), r->queue.end(), [&](const auto& i) { return i.id == id; });
        if (it != r->queue.end() && it->track) {
            qCDebug(lcQueuePanel).noquote()
                << QStringLiteral("[queue] removed \"%1\"").arg(q(it->track->common().title));
        } else {
            qCDebug(lcQueuePanel).noquote() << "[queue] break removed";
        }
    }
    if (!tracker_.startExit(id)) return;
    rebuildRows();
    // The controller, not the row, sends the removal once the exit has played:
    // a list drops delegates scrolled out of its cache, which would lose the
    // removal or send it twice.
    exitTimers_[id] =
        std::make_unique<TimerHandle>(clock_.singleShot(kExitMs, [this, id] { rowExited(id); }));
}

void QueuePanelController::rowExited(const std::string& itemId) {
    commands_.removeFromQueue(itemId);
    returnTimers_[itemId] = std::make_unique<TimerHandle>(clock_.singleShot(kReturnMs, [this, itemId] {
        const auto* r = room();
        const bool stillQueued =
            r && std::any_of(r->queue.begin(), r->queue.end(), [&](const auto& i) { return i.id == itemId; });
        if (stillQueued && tracker_.returnRow(itemId)) rebuildRows();
    }));
}

void QueuePanelController::playNext(const QString& itemId) {
    const auto* r = room();
    if (!r) return;
    const auto id = itemId.toStdString();
    const auto to = playNextTarget(*r, id);
    if (!to) return;
    QString title;
    for (const auto& item : r->queue)
        if (item.id == id && item.track && !item.track->common().title.empty())
            title = q(item.track->common().title);
    commands_.reorderQueue(id, *to);
    const auto message =
        title.isEmpty() ? QStringLiteral("Playing next") : QStringLiteral("\"%1\" will play next").arg(title);
    if (snackBars_)
        snackBars_->show(message, AppToast::info);
    else
        qCDebug(lcQueuePanel).noquote() << "[queue]" << message;
}

void QueuePanelController::reroll(const QString& itemId) {
    commands_.rerollRandomItem(itemId.toStdString());
}

void QueuePanelController::rowEntered(const QString& itemId) {
    // No rebuild: the row has finished its animation and shows as it is.
    tracker_.entered(itemId.toStdString());
}

void QueuePanelController::reorderStarted() {
    reordering_ = true;
    recomputePinned();
}

void QueuePanelController::reorderEnded() {
    reordering_ = false;
    recomputePinned();
}

void QueuePanelController::moveItem(int from, int to) {
    const auto* r = room();
    if (!r) return;
    const int n = static_cast<int>(r->queue.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    // A copy: the local reorder patch replaces the room this id lives in.
    const std::string id = r->queue[static_cast<std::size_t>(from)].id;
    commands_.reorderQueue(id, to);
}

void QueuePanelController::moveByKey(const QString& itemId, int delta) {
    const auto* r = room();
    if (!r) return;
    const auto id = itemId.toStdString();
    for (std::size_t i = 0; i < r->queue.size(); ++i) {
        if (r->queue[i].id != id) continue;
        const int from = static_cast<int>(i);
        moveItem(from, std::clamp(from + delta, 0, static_cast<int>(r->queue.size()) - 1));
        return;
    }
}

// --- groups ----------------------------------------------------------------

void QueuePanelController::toggleGroup(const QString& kind, const QString& groupId) {
    const auto k = kindNamed(kind);
    if (!k || groupId.isEmpty()) return;
    collapsed_.toggle(*k, groupId.toStdString());
    rebuildRows();
    recomputePinned();
    Q_EMIT stateChanged();
}

void QueuePanelController::reshuffleRound(const QString& roundId) {
    commands_.reshuffleRound(roundId.toStdString());
}

void QueuePanelController::removeGroup(const QString& kind, const QString& groupId) {
    const auto k = kindNamed(kind);
    if (!k) return;
    const auto id = groupId.toStdString();
    switch (*k) {
        case GroupKind::round:
            commands_.removeRoundFromQueue(id);
            break;
        case GroupKind::heat:
            commands_.removeHeatFromQueue(id);
            break;
        case GroupKind::social:
            commands_.removeSocialFromQueue(id);
            break;
    }
}

// --- following ---------------------------------------------------------------

void QueuePanelController::userScrolled() {
    if (!following_) return;
    following_ = false;
    Q_EMIT stateChanged();
}

void QueuePanelController::resumeFollow() {
    if (!following_) {
        following_ = true;
        Q_EMIT stateChanged();
    }
    Q_EMIT scrollToActiveRequested(true);
}

QString QueuePanelController::anchorItemId() const {
    const auto* r = room();
    if (!r) return {};
    const auto id = activeScrollAnchorId(*r, collapsed_);
    return id ? q(*id) : QString();
}

int QueuePanelController::anchorVisibleIndex() const {
    const auto* r = room();
    if (!r) return -1;
    const auto id = activeScrollAnchorId(*r, collapsed_);
    return id ? visibleIndexOf(*r, collapsed_, *id) : -1;
}

double QueuePanelController::followAlignment(double viewportHeight) const {
    return queue::followAlignment(room(), collapsed_, viewportHeight, true);
}

int QueuePanelController::scrollDurationFor(double distance) const {
    return static_cast<int>(queue::scrollDurationFor(distance));
}

// --- geometry and the pinned header -----------------------------------------

void QueuePanelController::setRowGeometry(double listTop, const QVariantList& rows) {
    listTop_ = listTop;
    geometry_.assign(static_cast<std::size_t>(queueLength()), std::nullopt);
    for (const auto& entry : rows) {
        const auto m = entry.toMap();
        bool ok = false;
        const int index = m.value(QStringLiteral("index")).toInt(&ok);
        if (!ok || index < 0 || index >= static_cast<int>(geometry_.size())) continue;
        geometry_[static_cast<std::size_t>(index)] = RowGeometry{
            m.value(QStringLiteral("top")).toDouble(), m.value(QStringLiteral("height")).toDouble()};
    }
    recomputePinned();
}

void QueuePanelController::recomputePinned() {
    PinnedInputs in;
    in.room = room();
    in.collapsed = &collapsed_;
    in.reordering = reordering_;
    in.dropHovering = dropHoverIndex_.has_value();
    in.listTop = listTop_;
    in.rows = geometry_;
    if (in.room && in.rows.size() != in.room->queue.size()) in.rows.resize(in.room->queue.size());
    const auto next = resolvePinnedGroup(in);
    if (!pinnedGroupChanged(pinned_, next)) return;
    pinned_ = next;
    Q_EMIT pinnedChanged();
}

QVariantMap QueuePanelController::pinnedHeader() const {
    const auto* r = room();
    if (!pinned_ || !r) return {};
    const auto content = buildPinnedGroupHeader(*r, *pinned_, positionMs_);
    QVariantList actions;
    for (const auto& a : content.actions)
        actions.append(QVariantMap{{QStringLiteral("action"), actionName(a.action)},
                                   {QStringLiteral("icon"), q(a.icon)},
                                   {QStringLiteral("tooltip"), q(a.tooltip)}});
    return {
        {QStringLiteral("kind"), kindName(pinned_->kind)},
        {QStringLiteral("groupId"), q(pinned_->id)},
        {QStringLiteral("key"), QStringLiteral("pin-%1-%2").arg(kindName(pinned_->kind), q(pinned_->id))},
        {QStringLiteral("offset"), pinned_->offset},
        {QStringLiteral("height"), kPinnedHeaderHeight},
        {QStringLiteral("icon"), q(content.icon)},
        {QStringLiteral("title"), q(content.title)},
        {QStringLiteral("subtitle"), q(content.subtitle)},
        {QStringLiteral("progress"), content.progress.value_or(-1.0)},
        {QStringLiteral("collapseTooltip"), q(content.collapseTooltip)},
        {QStringLiteral("actions"), actions},
    };
}

// --- drops -------------------------------------------------------------------

void QueuePanelController::dropEntered(double y, const QStringList& hoverNames) {
    dropHoverNames_ = hoverNames;
    dropEnterNames_ = hoverNames;
    dropMoved(y);
    Q_EMIT stateChanged();
}

void QueuePanelController::dropMoved(double y) {
    geometry_.resize(static_cast<std::size_t>(queueLength()));
    const auto index = insertIndexForY(geometry_, y);
    lastDropIndex_ = index;
    if (dropHoverIndex_ == index) return;
    dropHoverIndex_ = index;
    recomputePinned();
    Q_EMIT stateChanged();
}

void QueuePanelController::dropExited() {
    // The exit comes right before a drop too, so the last index stays.
    dropHoverIndex_.reset();
    dropHoverNames_.clear();
    recomputePinned();
    Q_EMIT stateChanged();
}

std::optional<std::int64_t> QueuePanelController::beginDrop(qsizetype itemCount) {
    const auto insertAt = lastDropIndex_;
    lastDropIndex_.reset();
    qCDebug(lcQueuePanel).noquote() << QStringLiteral("[queue-drop] released at insertAt=%1 files=%2")
                                           .arg(insertAt ? QString::number(*insertAt)
                                                         : QStringLiteral("null"))
                                           .arg(itemCount);
    if (insertAt) {
        ++dropGeneration_;
        std::vector<std::string> names;
        for (const auto& n : dropEnterNames_) names.push_back(n.toStdString());
        tracker_.setPendingDrop(PendingDrop{*insertAt, std::move(names)});
    }
    dropEnterNames_.clear();
    dropHoverIndex_.reset();
    dropHoverNames_.clear();
    Q_EMIT stateChanged();
    return insertAt;
}

void QueuePanelController::dropPaths(const QStringList& paths) {
    const auto insertAt = beginDrop(paths.size());
    DropExpander expand =
        expand_ ? expand_ : DropExpander([](QStringList p) { return expandDrop(std::move(p)); });
    expandAndUpload(this, std::move(expand), paths, insertAt, dropGeneration_);
}

QCoro::Task<> QueuePanelController::expandAndUpload(QPointer<QueuePanelController> self, DropExpander expand,
                                                    QStringList paths, std::optional<std::int64_t> insertAt,
                                                    int generation) {
    std::vector<DroppedFile> jobs;
    try {
        jobs = co_await expand(std::move(paths));
    } catch (const std::exception& e) {
        if (self) self->expansionFailed(QString::fromUtf8(e.what()), insertAt, generation);
        co_return;
    }
    if (!self) co_return;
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
    if (files.empty()) {
        self->errorText_ = QStringLiteral("Dropped items contain no recognized audio.");
        if (generation == self->dropGeneration_) self->tracker_.setPendingDrop(std::nullopt);
        Q_EMIT self->stateChanged();
        co_return;
    }
    self->uploadFilesOf(std::move(files), insertAt, generation);
}

void QueuePanelController::expansionFailed(const QString& error, std::optional<std::int64_t> insertAt,
                                           int generation) {
    // Without this the drop's placeholders would stand for files that never
    // upload; a later drop's placeholders are not this drop's to clear.
    errorText_ = QStringLiteral("Upload failed: ") + error;
    if (insertAt && generation == dropGeneration_) tracker_.setPendingDrop(std::nullopt);
    Q_EMIT stateChanged();
}

void QueuePanelController::dropReleased(const QStringList& localFiles) {
    const auto insertAt = beginDrop(localFiles.size());

    std::vector<QueueUploadFile> files;
    std::vector<UploadJobKey> keys;
    for (const auto& path : localFiles) {
        if (!looksLikeAudio(path)) continue;
        files.push_back(QueueUploadFile{QFileInfo(path).fileName(), path, {}});
    }
    std::stable_sort(files.begin(), files.end(), [](const QueueUploadFile& a, const QueueUploadFile& b) {
        return uploadJobBefore({{}, std::nullopt, a.name.toStdString()},
                               {{}, std::nullopt, b.name.toStdString()});
    });
    if (files.empty()) {
        errorText_ = QStringLiteral("Dropped items contain no recognized audio.");
        tracker_.setPendingDrop(std::nullopt);
        Q_EMIT stateChanged();
        return;
    }
    uploadFiles(std::move(files), insertAt);
}

void QueuePanelController::filesPicked(const QStringList& localFiles) {
    if (localFiles.isEmpty()) return;
    // A pick appends: no index, no placeholders.
    lastDropIndex_.reset();
    dropEnterNames_.clear();
    dropReleased(localFiles);
}

void QueuePanelController::filesPickedAt(const QVariantList& files) {
    QStringList paths;
    for (const auto& file : files) {
        const QUrl url = file.toUrl();
        paths << (url.isLocalFile() ? url.toLocalFile() : file.toString());
    }
    filesPicked(paths);
}

void QueuePanelController::uploadFiles(std::vector<QueueUploadFile> files,
                                       std::optional<std::int64_t> insertAt) {
    uploadFilesOf(std::move(files), insertAt, dropGeneration_);
}

void QueuePanelController::uploadFilesOf(std::vector<QueueUploadFile> files,
                                         std::optional<std::int64_t> insertAt, int generation) {
    // A drop whose folders took a while to walk may have been overtaken by a
    // later one: the placeholders then belong to the later drop.
    const bool current = generation == dropGeneration_;
    const auto* r = room();
    if (!uploads_ || !uploads_->canUpload() || !r) {
        // Signed out or no room: nothing is uploaded and nothing is said.
        if (current && tracker_.pendingDrop()) {
            tracker_.setPendingDrop(std::nullopt);
            Q_EMIT stateChanged();
        }
        return;
    }
    qCDebug(lcQueuePanel).noquote() << QStringLiteral("[queue-drop] expanded to %1 jobs, insertAt=%2")
                                           .arg(files.size())
                                           .arg(insertAt ? QString::number(*insertAt)
                                                         : QStringLiteral("null"));
    uploadsRunning_ += static_cast<int>(files.size());
    errorText_.clear();
    if (insertAt && current) {
        std::vector<std::string> names;
        for (const auto& f : files) names.push_back(placeholderName(f.name.toStdString()));
        tracker_.setPendingDrop(PendingDrop{*insertAt, std::move(names)});
    }
    Q_EMIT stateChanged();
    uploads_->start(std::move(files), insertAt, q(r->id), this, generation);
}

void QueuePanelController::queueUploadFailed(const QString& error, int generation, bool placed) {
    errorText_ = QStringLiteral("Upload failed: ") + error;
    if (placed && generation == dropGeneration_ && tracker_.pendingDrop())
        tracker_.setPendingDrop(withoutFirstPlaceholder(*tracker_.pendingDrop()));
    Q_EMIT stateChanged();
}

void QueuePanelController::queueUploadSettled() {
    uploadsRunning_ = std::max(0, uploadsRunning_ - 1);
    Q_EMIT stateChanged();
}

void QueuePanelController::queueUploadRunEnded(int generation, bool placed) {
    if (!placed) return;
    // Placeholders never outlive their drop by more than a few seconds, and a
    // later drop's placeholders are not this drop's to clear.
    placeholderExpiry_.push_back(
        std::make_unique<TimerHandle>(clock_.singleShot(kPlaceholderExpiryMs, [this, generation] {
            if (!tracker_.pendingDrop() || generation != dropGeneration_) return;
            tracker_.setPendingDrop(std::nullopt);
            Q_EMIT stateChanged();
        })));
}

void QueuePanelController::dismissError() {
    errorText_.clear();
    Q_EMIT stateChanged();
}

// --- toolbar -------------------------------------------------------------------

// --- workspace -----------------------------------------------------------------

int QueuePanelController::sidePanelWidth(double availableWidth) const {
    return workspaceSidePanelWidth(workspaceMode_, availableWidth, queueEmpty());
}

QVariantList QueuePanelController::workspaceMetrics() const {
    QVariantList out;
    if (!room()) return out;
    for (const auto& m : queue::workspaceMetrics(summarizeQueueWorkspace(room()->queue)))
        out.append(QVariantMap{{QStringLiteral("icon"), q(m.icon)}, {QStringLiteral("text"), q(m.text)}});
    return out;
}

QVariantMap QueuePanelController::workspaceCards() const {
    const auto* r = room();
    if (!r) return {};
    const int active = activeIndex();
    const protocol::QueueItem* now = active >= 0 ? &r->queue[static_cast<std::size_t>(active)]
                                                 : (r->queue.empty() ? nullptr : &r->queue.front());
    const protocol::QueueItem* next = nextQueueItem(r->queue, active);
    return {
        {QStringLiteral("nowLabel"), active >= 0 ? QStringLiteral("Now") : QStringLiteral("Ready")},
        {QStringLiteral("nowHighlighted"), active >= 0},
        {QStringLiteral("nowTitle"), q(workspaceItemTitle(now))},
        {QStringLiteral("nowSubtitle"), q(workspaceItemSubtitle(now).value_or(""))},
        {QStringLiteral("nextTitle"), q(workspaceItemTitle(next))},
        {QStringLiteral("nextSubtitle"), q(workspaceItemSubtitle(next).value_or(""))},
        {QStringLiteral("canJump"), active >= 0},
    };
}

QVariantList QueuePanelController::workspaceGroups() const {
    QVariantList out;
    const auto* r = room();
    if (!r) return out;
    const auto groups = queueWorkspaceGroups(r->queue, r->activeItemId, positionMs_);
    for (std::size_t i = 0; i < groups.size() && i < kWorkspaceGroupsShown; ++i)
        out.append(QVariantMap{{QStringLiteral("heat"), groups[i].heat},
                               {QStringLiteral("title"), q(groups[i].title)},
                               {QStringLiteral("detail"), q(groups[i].detail)},
                               {QStringLiteral("active"), groups[i].active}});
    return out;
}

QString QueuePanelController::workspaceMoreText() const {
    const auto* r = room();
    if (!r) return {};
    const auto count = queueWorkspaceGroups(r->queue, r->activeItemId, positionMs_).size();
    if (count <= kWorkspaceGroupsShown) return {};
    return QStringLiteral("+ %1 more").arg(count - kWorkspaceGroupsShown);
}

QStringList QueuePanelController::playModeLabels() {
    QStringList labels;
    for (int mode = 0; mode <= static_cast<int>(protocol::PlaybackMode::repeatRandom); ++mode)
        labels << q(playbackModeLabel(static_cast<protocol::PlaybackMode>(mode)));
    return labels;
}

QString QueuePanelController::playModeLabel() const {
    return room() ? q(playbackModeLabel(room()->playbackMode)) : QString();
}

int QueuePanelController::playMode() const {
    return room() ? static_cast<int>(room()->playbackMode) : 0;
}

bool QueuePanelController::fadeOn() const {
    return room() && room()->queueDefaults.fadeDurationMs > 0;
}

QString QueuePanelController::faderLabel() const {
    return room() ? q(queue::faderLabel(room()->queueDefaults)) : QString();
}

QString QueuePanelController::faderTooltip() const {
    return room() ? q(queue::faderTooltip(room()->queueDefaults)) : QString();
}

QString QueuePanelController::breakTooltip() const {
    return room() ? q(breakButtonTooltip(room()->queueDefaults)) : QString();
}

QString QueuePanelController::breakSettingsText() const {
    return room() ? q(breakSettingsMenuText(room()->queueDefaults)) : QString();
}

void QueuePanelController::choosePlaybackMode(int mode) {
    if (mode < 0 || mode > static_cast<int>(protocol::PlaybackMode::repeatRandom)) return;
    commands_.setPlaybackMode(static_cast<protocol::PlaybackMode>(mode));
}

void QueuePanelController::toggleFade() {
    const auto* r = room();
    if (!r) return;
    QueueCommands::QueueDefaultsChange change;
    if (r->queueDefaults.fadeDurationMs > 0) {
        lastFade_.remember(r->queueDefaults.fadeDurationMs);
        change.fadeDurationMs = 0;
    } else {
        change.fadeDurationMs = lastFade_.value();
    }
    commands_.setQueueDefaults(std::move(change));
}

void QueuePanelController::addBreak() {
    commands_.addSpacerToQueue();
}

void QueuePanelController::addClapBreak() {
    commands_.addSpacerToQueue(0, protocol::SpacerMode::clap);
}

}  // namespace korvanta::queue
